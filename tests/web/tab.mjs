// One tab of Chromium, driven over its own DevTools session: navigation, script evaluated in
// the page, waiting for a condition, real key presses, mouse clicks and taps, the screen it is
// shown on, files set on a file input, screenshots, and the console's messages as they come. A
// Firefox tab (bidi.mjs) has the same calls, which the lab names (lab.mjs).
import { resolve } from "node:path";
import { keyDefinition } from "./keys.mjs";
import { Limit, waitUntil } from "./wait.mjs";

// The text of a console message's arguments, as the console shows them.
function consoleText(args) {
    return args.map(arg => arg.value ?? arg.unserializableValue ?? arg.description ?? "")
        .join(" ");
}

export class Tab {
    // The console's messages so far: { type, text }, type "log", "error", "warning", ..., or
    // "exception" for an uncaught exception or an unhandled rejection.
    consoleLines = [];

    #connection;
    #targetId;
    #sessionId;

    constructor(connection, targetId, sessionId) {
        this.#connection = connection;
        this.#targetId = targetId;
        this.#sessionId = sessionId;
        connection.on("Runtime.consoleAPICalled", this.#console);
        connection.on("Runtime.exceptionThrown", this.#exception);
    }

    #console = (event, session) => {
        if (session === this.#sessionId) {
            this.consoleLines.push({ type: event.type, text: consoleText(event.args) });
        }
    };

    #exception = ({ exceptionDetails }, session) => {
        if (session === this.#sessionId) {
            this.consoleLines.push({ type: "exception",
                text: exceptionDetails.exception?.description ?? exceptionDetails.text });
        }
    };

    // A new blank tab that runs initScript in every document before the document's own scripts,
    // and that counts as focused, so that it takes key presses as a tab in front does; the lab
    // reads its console unless told not to.
    static async open(connection, initScript, { readsConsole = true } = {}) {
        const { targetId } = await connection.send("Target.createTarget", { url: "about:blank" });
        const { sessionId } = await connection.send("Target.attachToTarget",
            { targetId, flatten: true });
        const tab = new Tab(connection, targetId, sessionId);
        await tab.#send("Page.enable");
        if (readsConsole) {
            await tab.#send("Runtime.enable");
        }
        await tab.#send("Emulation.setFocusEmulationEnabled", { enabled: true });
        await tab.#send("Page.addScriptToEvaluateOnNewDocument", { source: `(${initScript})();` });
        return tab;
    }

    #send(method, params = {}) {
        return this.#connection.send(method, params, this.#sessionId);
    }

    // The next event of this method in this tab.
    #next(method) {
        return new Promise(done => {
            const listener = (event, session) => {
                if (session === this.#sessionId) {
                    this.#connection.off(method, listener);
                    done(event);
                }
            };
            this.#connection.on(method, listener);
        });
    }

    // Opens the address and waits for the page's load event.
    async goto(url) {
        const loaded = this.#next("Page.loadEventFired");
        const { errorText } = await this.#send("Page.navigate", { url });
        if (errorText) {
            throw new Error(`cannot open ${url}: ${errorText}`);
        }
        await loaded;
    }

    // The value, as JSON carries it, of fn(arg) called in the page, awaited if it is a promise.
    async evaluate(fn, arg) {
        const argument = arg === undefined ? "" : JSON.stringify(arg);
        const { result, exceptionDetails } = await this.#send("Runtime.evaluate", {
            expression: `(${fn})(${argument})`, awaitPromise: true, returnByValue: true,
        });
        if (exceptionDetails) {
            throw new Error(`in the page: ${exceptionDetails.exception?.description ??
                exceptionDetails.text}`);
        }
        return result.value;
    }

    // Waits until fn(arg) is true in the page.
    async waitForFunction(fn, arg, { timeout = 30000 } = {}) {
        const limit = new Limit(timeout);
        if (!(await waitUntil(() => this.evaluate(fn, arg), limit))) {
            throw new Error(limit.ranOut(`this to be true in the page: ${fn}`));
        }
    }

    keyboard = {
        // Presses and releases a key, "Shift+q" with Shift held.
        press: async combination => {
            const names = combination.split("+");
            const held = names.slice(0, -1).map(name => keyDefinition(name));
            let modifiers = 0;
            for (const modifier of held) {
                modifiers |= modifier.modifier;
                await this.#key("rawKeyDown", modifier, modifiers);
            }
            const key = keyDefinition(names.at(-1), (modifiers & 8) !== 0);
            await this.#key(key.text ? "keyDown" : "rawKeyDown", key, modifiers);
            await this.#key("keyUp", key, modifiers);
            for (const modifier of held.reverse()) {
                modifiers &= ~modifier.modifier;
                await this.#key("keyUp", modifier, modifiers);
            }
        },
    };

    #key(type, { key, code, keyCode, text, location = 0 }, modifiers) {
        return this.#send("Input.dispatchKeyEvent", {
            type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode,
            modifiers, location, ...(type === "keyDown" ? { text, unmodifiedText: text } : {}),
        });
    }

    mouse = {
        move: (x, y) => this.#mouse("mouseMoved", x, y, "none", 0),
        // Moves there and clicks the left button.
        click: async (x, y) => {
            await this.#mouse("mouseMoved", x, y, "none", 0);
            await this.#mouse("mousePressed", x, y, "left", 1);
            await this.#mouse("mouseReleased", x, y, "left", 0);
        },
    };

    #mouse(type, x, y, button, buttons) {
        return this.#send("Input.dispatchMouseEvent",
            { type, x, y, button, buttons, clickCount: button === "none" ? 0 : 1 });
    }

    touch = {
        // Touches the screen there with one finger, and lifts it: a tap.
        tap: async (x, y) => {
            await this.#send("Input.dispatchTouchEvent",
                { type: "touchStart", touchPoints: [{ x, y }] });
            await this.#send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
        },
    };

    #screen;

    // Shows the tab as a screen of this size in CSS pixels, and this ratio of device pixels,
    // shows it: a phone's or tablet's lays the page out by its viewport meta tag, and has touch.
    async emulateScreen(screen) {
        this.#screen = screen;
        await this.#send("Emulation.setDeviceMetricsOverride", { width: screen.width,
            height: screen.height, deviceScaleFactor: screen.ratio, mobile: screen.mobile });
        await this.#send("Emulation.setTouchEmulationEnabled", { enabled: true });
    }

    // The same screen at another ratio of device pixels, as browser zoom or another screen gives.
    setPixelRatio(ratio) {
        return this.emulateScreen({ ...this.#screen, ratio });
    }

    // Chooses these files in the file input that the selector finds, as a user would: the input
    // then fires its input and change events.
    async setInputFiles(selector, files) {
        const { root } = await this.#send("DOM.getDocument", { depth: 0 });
        const { nodeId } = await this.#send("DOM.querySelector", { nodeId: root.nodeId, selector });
        if (!nodeId) {
            throw new Error(`no ${selector} on the page`);
        }
        await this.#send("DOM.setFileInputFiles",
            { nodeId, files: files.map(file => resolve(file)) });
    }

    // A PNG screenshot of the element that the selector finds, as the page shows it.
    async screenshot(selector) {
        const clip = await this.evaluate(found => {
            const element = document.querySelector(found);
            element.scrollIntoView({ block: "nearest", inline: "nearest" });
            const box = element.getBoundingClientRect();
            return { x: box.left + scrollX, y: box.top + scrollY, width: box.width, height: box.height };
        }, selector);
        const { data } = await this.#send("Page.captureScreenshot",
            { format: "png", clip: { ...clip, scale: 1 } });
        return Buffer.from(data, "base64");
    }

    // What keeps the page from being installed as an application, as Chromium tells it: the
    // error ids ("no-manifest", ...), none for a page that can be.
    async installabilityErrors() {
        const { installabilityErrors } = await this.#send("Page.getInstallabilityErrors");
        return installabilityErrors.map(error => error.errorId);
    }

    async close() {
        this.#connection.off("Runtime.consoleAPICalled", this.#console);
        this.#connection.off("Runtime.exceptionThrown", this.#exception);
        await this.#connection.send("Target.closeTarget", { targetId: this.#targetId });
    }
}
