// Firefox driven over WebDriver BiDi: Firefox has no DevTools pipe, so the lab starts it with
// --remote-debugging-port, reads the WebSocket address that it prints on standard error, and
// speaks BiDi's JSON commands over that, with the WebSocket client of Debian's node-ws (the same
// path on Debian 12 and 13).
import { spawn } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { CommandChannel, closeBrowser } from "./commands.mjs";
import { keyDefinition } from "./keys.mjs";
import { Limit, waitUntil } from "./wait.mjs";
import WebSocket from "/usr/share/nodejs/ws/wrapper.mjs";

// One BiDi session. send() returns a command's result; every event is emitted by its method
// name, with its parameters.
class Connection extends CommandChannel {
    #socket;

    constructor(socket) {
        super();
        this.#socket = socket;
        socket.on("message", json => this.#read(JSON.parse(json)));
        socket.on("error", error => this.fail(error));
        socket.on("close", () => this.fail(new Error("the BiDi session was closed")));
    }

    send(method, params = {}) {
        return this.command(method,
            id => this.#socket.send(JSON.stringify({ id, method, params })));
    }

    close() {
        this.#socket.close();
    }

    #read(message) {
        const failed = message.type === "error" ?
            `${message.error}: ${message.message}` : undefined;
        if (!this.answer(message.id, failed, message.result) && message.type === "event") {
            this.emit(message.method, message.params);
        }
    }
}

// A WebSocket open to the address, once it is open.
function connect(address) {
    const socket = new WebSocket(address);
    return new Promise((resolve, reject) => {
        socket.once("open", () => resolve(socket));
        socket.once("error", reject);
    });
}

// A profile of its own makes a new user's Firefox: user.js keeps it from opening its first-run
// tab and notices, and sends every connection of its own, to anywhere but the loopback address
// (which Firefox never sends to a proxy), to the proxy given; more preferences come after.
function writeProfile(profile, proxyPort, more) {
    const preferences = {
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.aboutwelcome.enabled": false,
        "datareporting.policy.dataSubmissionPolicyBypassNotification": true,
        // the page it asks for to find a captive portal (Firefox 140 did in the lab)
        "network.captive-portal-service.enabled": false,
        "network.connectivity-service.enabled": false,
        "network.proxy.type": 1,
        "network.proxy.http": "127.0.0.1",
        "network.proxy.http_port": proxyPort,
        "network.proxy.share_proxy_settings": true,
        ...more,
    };
    writeFileSync(join(profile, "user.js"), Object.entries(preferences)
        .map(([name, value]) => `user_pref(${JSON.stringify(name)}, ${JSON.stringify(value)});\n`)
        .join(""));
}

// Starts Firefox in a window on this X display, with a fresh profile in that folder, the
// preferences besides the lab's own, and its own connections sent to the proxy's port. Returns
// the browser: its process id, openTab(initScript, options) and close(), once the session is
// made.
export async function launchFirefox(executable, { profile, display, proxyPort, preferences }) {
    writeProfile(profile, proxyPort, preferences);
    const child = spawn(executable, ["--profile", profile, "--no-remote", "--new-instance",
        "--remote-debugging-port", "0", "about:blank"], {
        stdio: ["ignore", "ignore", "pipe"],
        env: { ...process.env, DISPLAY: display },
    });
    let said = ""; // the end of what Firefox wrote on standard error, for a failure
    child.stderr.setEncoding("utf8");
    const ended = new Promise(resolve => child.once("exit", resolve));
    const address = new Promise((resolve, reject) => {
        child.stderr.on("data", text => {
            said = (said + text).slice(-4000);
            const listening = /WebDriver BiDi listening on (ws:\/\/\S+)/.exec(said);
            if (listening) {
                resolve(listening[1]);
            }
        });
        ended.then(code => reject(new Error(`firefox ended (${code}): ${said}`)));
    });
    const connection = new Connection(await connect(`${await address}/session`));
    ended.then(code => connection.fail(new Error(`firefox ended (${code}): ${said}`)));
    await connection.send("session.new", { capabilities: {} });
    return {
        pid: child.pid,
        openTab: (initScript, options) => FirefoxTab.open(connection, initScript, options),
        async close() {
            await closeBrowser(connection, "browser.close", child, ended);
            connection.close();
        },
    };
}

// One tab of Firefox, with the same calls as a Chromium tab (tab.mjs).
class FirefoxTab {
    // The console's messages so far: { type, text }, type "log", "error", ..., or "exception"
    // for an uncaught exception or an unhandled rejection.
    consoleLines = [];

    #connection;
    #context;

    constructor(connection, context) {
        this.#connection = connection;
        this.#context = context;
        connection.on("log.entryAdded", this.#console);
    }

    #console = entry => {
        if (entry.source?.context === this.#context) {
            this.consoleLines.push({
                type: entry.type === "console" ? entry.method : "exception", text: entry.text,
            });
        }
    };

    // A new tab in front that runs initScript in every document before the document's own
    // scripts, and whose console the lab reads unless told not to.
    static async open(connection, initScript, { readsConsole = true } = {}) {
        const { context } = await connection.send("browsingContext.create", { type: "tab" });
        if (readsConsole) {
            await connection.send("session.subscribe",
                { events: ["log.entryAdded"], contexts: [context] });
        }
        await connection.send("script.addPreloadScript",
            { functionDeclaration: String(initScript), contexts: [context] });
        return new FirefoxTab(connection, context);
    }

    #send(method, params = {}) {
        return this.#connection.send(method, { context: this.#context, ...params });
    }

    // Opens the address and waits for the page's load event.
    async goto(url) {
        await this.#send("browsingContext.navigate", { url, wait: "complete" });
    }

    // Evaluates the expression in the page, awaited; returns BiDi's remote value of it.
    async #evaluate(expression) {
        const answer = await this.#connection.send("script.evaluate", {
            expression, target: { context: this.#context }, awaitPromise: true,
        });
        if (answer.type === "exception") {
            throw new Error(`in the page: ${answer.exceptionDetails.text}`);
        }
        return answer.result;
    }

    // The value, as JSON carries it, of fn(arg) called in the page, awaited if it is a promise.
    async evaluate(fn, arg) {
        const argument = arg === undefined ? "" : JSON.stringify(arg);
        const result = await this.#evaluate(
            `(async () => JSON.stringify(await (${fn})(${argument})))()`);
        return result.type === "string" ? JSON.parse(result.value) : undefined;
    }

    // Waits until fn(arg) is true in the page.
    async waitForFunction(fn, arg, { timeout = 30000 } = {}) {
        const limit = new Limit(timeout);
        if (!(await waitUntil(() => this.evaluate(fn, arg), limit))) {
            throw new Error(limit.ranOut(`this to be true in the page: ${fn}`));
        }
    }

    // The element that the selector finds, scrolled into view, as BiDi refers to it.
    async #element(selector) {
        const node = await this.#evaluate(`(() => {
            const element = document.querySelector(${JSON.stringify(selector)});
            element?.scrollIntoView({ block: "nearest", inline: "nearest" });
            return element;
        })()`);
        if (node.type !== "node") {
            throw new Error(`no ${selector} on the page`);
        }
        return { sharedId: node.sharedId };
    }

    #perform(source) {
        return this.#send("input.performActions", { actions: [source] });
    }

    keyboard = {
        // Presses and releases a key, "Shift+q" with Shift held.
        press: async combination => {
            const values = combination.split("+").map(name => keyDefinition(name).webdriver);
            const downs = values.map(value => ({ type: "keyDown", value }));
            const ups = values.reverse().map(value => ({ type: "keyUp", value }));
            await this.#perform({ type: "key", id: "keyboard", actions: [...downs, ...ups] });
        },
    };

    #pointer(actions) {
        return this.#perform({
            type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions,
        });
    }

    mouse = {
        move: (x, y) =>
            this.#pointer([{ type: "pointerMove", x: Math.round(x), y: Math.round(y) }]),
        // Moves there and clicks the left button.
        click: (x, y) => this.#pointer([
            { type: "pointerMove", x: Math.round(x), y: Math.round(y) },
            { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 },
        ]),
    };

    touch = {
        // Touches the screen there with one finger, and lifts it: a tap.
        tap: (x, y) => this.#perform({
            type: "pointer", id: "finger", parameters: { pointerType: "touch" }, actions: [
                { type: "pointerMove", x: Math.round(x), y: Math.round(y) },
                { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 },
            ],
        }),
    };

    // Shows the tab in a window whose viewport is the screen's size in CSS pixels. The ratio of
    // device pixels is the whole browser's, its layout.css.devPixelsPerPx preference, which
    // the lab sets for the screen.
    emulateScreen({ width, height }) {
        return this.#send("browsingContext.setViewport", { viewport: { width, height } });
    }

    // Another ratio of device pixels, for this tab, as browser zoom or another screen gives.
    setPixelRatio(ratio) {
        return this.#send("browsingContext.setViewport", { devicePixelRatio: ratio });
    }

    // Chooses these files in the file input that the selector finds, as a user would: the input
    // then fires its input and change events.
    async setInputFiles(selector, files) {
        await this.#send("input.setFiles",
            { element: await this.#element(selector), files: files.map(file => resolve(file)) });
    }

    // A PNG screenshot of the element that the selector finds, as the page shows it.
    async screenshot(selector) {
        const { data } = await this.#send("browsingContext.captureScreenshot",
            { clip: { type: "element", element: await this.#element(selector) } });
        return Buffer.from(data, "base64");
    }

    async close() {
        this.#connection.off("log.entryAdded", this.#console);
        await this.#send("browsingContext.close");
    }
}
