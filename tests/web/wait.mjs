// The one way the browser lab waits for something, as the C++ lab's tests/support/wait.h does:
// it asks again and again until the answer comes or the time is up, so that a test takes as long
// as the thing it waits for and never a fixed time more.

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Asks the condition, which may be async, until it gives a true value or the timeout (ms) has
// passed, an interval apart; returns its last answer.
export async function waitUntil(condition, timeout, interval = 50) {
    const deadline = Date.now() + timeout;
    for (;;) {
        const answer = await condition();
        if (answer || Date.now() >= deadline) {
            return answer;
        }
        await sleep(interval);
    }
}

// Tells when a value read again and again has settled: it has stayed the same for the quiet
// time (ms). For a waitUntil whose condition is that something has stopped changing.
export class Settling {
    #quiet;
    #last;
    #since = 0;

    constructor(quiet) {
        this.#quiet = quiet;
    }

    // Takes the latest reading; true once the value has been the same for the quiet time.
    settled(reading) {
        const now = Date.now();
        if (this.#since === 0 || reading !== this.#last) {
            this.#last = reading;
            this.#since = now;
        }
        return now - this.#since >= this.#quiet;
    }
}
