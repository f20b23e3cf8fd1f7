// Chromium's DevTools protocol over --remote-debugging-pipe, with Node's own modules only: the
// browser reads commands from its file descriptor 3 and writes answers and events to its file
// descriptor 4, each message one JSON text ended by a NUL character.
import { spawn } from "node:child_process";
import { CommandChannel, closeBrowser } from "./commands.mjs";
import { Tab } from "./tab.mjs";

// One pipe to the browser. send() returns a command's result; every event is emitted by its
// method name, with its parameters and the session it belongs to (undefined: the browser's).
export class Connection extends CommandChannel {
    #toBrowser;
    #unread = "";

    constructor(toBrowser, fromBrowser) {
        super();
        this.#toBrowser = toBrowser;
        toBrowser.on("error", error => this.fail(error));
        fromBrowser.setEncoding("utf8");
        fromBrowser.on("data", text => this.#read(text));
        fromBrowser.on("close", () => this.fail(new Error("the browser closed its DevTools pipe")));
    }

    send(method, params = {}, sessionId = undefined) {
        return this.command(method, id =>
            this.#toBrowser.write(JSON.stringify({ id, method, params, sessionId }) + "\0"));
    }

    #read(text) {
        const messages = (this.#unread + text).split("\0");
        this.#unread = messages.pop();
        for (const json of messages) {
            const message = JSON.parse(json);
            if (!this.answer(message.id, message.error?.message, message.result) &&
                message.method) {
                this.emit(message.method, message.params, message.sessionId);
            }
        }
    }
}

// Starts Chromium with these arguments and a DevTools pipe. Returns the browser: its process id,
// openTab(initScript, options) and close(), once it has answered its first command.
export async function launchChromium(executable, args) {
    const child = spawn(executable, [...args, "--remote-debugging-pipe"], {
        stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"],
    });
    const connection = new Connection(child.stdio[3], child.stdio[4]);
    let said = ""; // the end of what the browser wrote on standard error, for a failure
    child.stderr.setEncoding("utf8");
    child.stderr.on("data", text => (said = (said + text).slice(-4000)));
    const ended = new Promise(resolve => child.once("exit", resolve));
    ended.then(code => connection.fail(new Error(`chromium ended (${code}): ${said}`)));
    await connection.send("Browser.getVersion");
    return {
        pid: child.pid,
        openTab: (initScript, options) => Tab.open(connection, initScript, options),
        close: () => closeBrowser(connection, "Browser.close", child, ended),
    };
}
