// What the lab's two drivers share: numbered JSON commands, each answered once by the browser,
// and events. The DevTools pipe (devtools.mjs) and the BiDi WebSocket (bidi.mjs) differ only in
// how a message travels and in how an answer says that it failed.
import { EventEmitter } from "node:events";

export class CommandChannel extends EventEmitter {
    #nextId = 1;
    #waiting = new Map();
    #failure = null;

    // Sends a command, which write(id) puts on its way, and returns a promise of its result.
    command(method, write) {
        if (this.#failure) {
            return Promise.reject(this.#failure);
        }
        const id = this.#nextId++;
        write(id);
        return new Promise((resolve, reject) => this.#waiting.set(id, { method, resolve, reject }));
    }

    // Rejects every command still waiting, and all later ones, with this error.
    fail(error) {
        this.#failure ??= error;
        for (const { reject } of this.#waiting.values()) {
            reject(this.#failure);
        }
        this.#waiting.clear();
    }

    // Settles the command with this id, rejected if there is an error's text; false if no
    // command waits for that id, as for an event.
    answer(id, errorText, result) {
        const command = this.#waiting.get(id);
        if (!command) {
            return false;
        }
        this.#waiting.delete(id);
        if (errorText === undefined) {
            command.resolve(result);
        } else {
            command.reject(new Error(`${command.method}: ${errorText}`));
        }
        return true;
    }
}

// Asks the browser to close with this command, and waits until its process has ended (the
// promise `ended`), killed after 5 s if it has not.
export async function closeBrowser(connection, method, child, ended) {
    connection.send(method).catch(() => {});
    const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
    await ended;
    clearTimeout(timer);
}
