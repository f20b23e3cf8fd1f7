// The one way the browser lab waits for something, as the C++ lab's tests/support/wait.h does:
// it asks again and again until the answer comes or the time is up, so that a test takes as long
// as the thing it waits for and never a fixed time more. The time is a limit that grows with the
// machine's load.
import { readFileSync } from "node:fs";
import { availableParallelism, loadavg } from "node:os";

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// How busy the machine is for this process: the tasks that want a processor, by the load
// average of the last minute or by those runnable now (/proc/loadavg's "runnable/all", this one
// among them), whichever is more, over the processors that this process may run on.
export function machineLoad() {
    const runnable = Number(readFileSync("/proc/loadavg", "utf8").split(" ")[3].split("/")[0]);
    return { tasks: Math.max(loadavg()[0], runnable - 1), processors: availableParallelism() };
}

// A limit on a wait: the time (ms) that it gives a thing on an idle machine, times the tasks per
// processor where there are more than one, as the machine's load was when the limit was made.
export class Limit {
    constructor(idle, load = machineLoad()) {
        this.idle = idle;
        this.load = load;
        this.ms = Math.round(idle * Math.max(1, load.tasks / load.processors));
    }

    // What a wait that ran out says: what it waited for, how long and why that long, and that
    // the machine may be loaded.
    ranOut(waitedFor) {
        return `waited ${this.ms / 1000} s for ${waitedFor} (${this.idle / 1000} s for an idle ` +
            `machine, scaled for ${this.load.tasks.toFixed(1)} tasks on ${this.load.processors} ` +
            "processors); the machine may be loaded";
    }
}

// Asks the condition, which may be async, until it gives a true value or the limit (a Limit, or
// the ms that an idle machine gets) has passed, an interval apart; returns its last answer.
export async function waitUntil(condition, limit, interval = 50) {
    const deadline = Date.now() + (limit instanceof Limit ? limit : new Limit(limit)).ms;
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
