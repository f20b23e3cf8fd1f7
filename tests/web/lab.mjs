// The browser lab: the page served from the folder that scripts/build-web leaves, in one of the
// browsers a user has, started here with a profile of its own and driven from here: Debian's
// Chromium, headless, with WebGL 2 on its software renderer, over its DevTools pipe
// (devtools.mjs, tab.mjs); Debian's Firefox ESR in a window on a private Xvfb, over WebDriver
// BiDi (bidi.mjs). Each browser is a row; QUILLMOSS_BROWSER names the one a test runs on.
import { execFileSync, spawn } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, rmSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder, listen } from "../../scripts/lib/serve-web.mjs";
import { launchChromium } from "./devtools.mjs";
import { launchFirefox } from "./bidi.mjs";
import { Limit, Settling, sleep, waitUntil } from "./wait.mjs";

export { sleep };
export const sourceDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const pageDir = process.env.QUILLMOSS_WEB_PAGE ?? join(sourceDir, "build/web/Quillmoss");
// The program that probes a capture of the canvas with the desktop tests' own probes.
export const canvasProbe = process.env.QUILLMOSS_CANVAS_PROBE;

// The path of a command on the PATH, or the one that the environment variable names.
function executable(variable, command) {
    return process.env[variable] ||
        execFileSync("sh", ["-c", `command -v ${command}`], { encoding: "utf8" }).trim();
}

// Chromium's arguments: a tab that draws as a shown one does, and a closed network. Its flags
// leave it some connections of its own still (the time, component updates, Google's accounts),
// so all of them go to the lab's proxy, which answers none; like Firefox, it sends none for the
// loopback address there.
function chromiumArguments({ profile, proxyPort, withoutWebgl2 }) {
    const args = [
        "--headless", `--user-data-dir=${profile}`,
        // WebGL 2 on SwiftShader, Chromium's own software renderer, whatever GPU is there
        "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
        // fewer connections of Chromium's own
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--disable-quic", "--no-first-run", "--no-default-browser-check",
        `--proxy-server=http://127.0.0.1:${proxyPort}`,
        // the tab counts as visible and in front, so that it draws as a shown page does
        "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows", "--window-size=1000,1000",
    ];
    if (withoutWebgl2) {
        args.push("--disable-webgl2");
    }
    // Chromium will not start as root with its sandbox; as any other user it keeps it.
    if (process.getuid?.() === 0) {
        args.push("--no-sandbox");
    }
    return [...args, "about:blank"];
}

// The browsers, each a row: how the lab starts it, and which of its processes do the page's
// work, whose processor time an idle page must leave alone. Chromium renders a page in its
// renderer process and draws WebGL in its GPU process. Firefox runs a page in a content process
// of its origin's own, whose main thread is named "Isolated Web Content" (cut to 15 characters);
// its parent process draws WebGL too, but goes on with its own start-up, and with saving the
// session after each navigation, for some 20 s, as do its spare content processes, so only the
// page's own counts: a page that drew on would keep that busy as well.
export const browsers = {
    Chromium: {
        launch: options => launchChromium(executable("QUILLMOSS_CHROMIUM", "chromium"),
            chromiumArguments(options)),
        doesPageWork: ({ commandLine }) => /--type=(renderer|gpu-process)/.test(commandLine),
        makesNoConnectionOfItsOwn: false,
        // Its device emulation changes the ratio of device pixels under a page that is open
        // without telling the page: no resize event, no change of a resolution media query.
        tellsRatioChange: false,
        // It tells why a page could not be installed as an application (tab.mjs).
        reportsInstallability: true,
    },
    Firefox: {
        launch: ({ profile, display, proxyPort, withoutWebgl2, screen }) => launchFirefox(
            executable("QUILLMOSS_FIREFOX", "firefox-esr"), {
                profile, display, proxyPort,
                preferences: {
                    "layout.css.devPixelsPerPx": String(screen.ratio),
                    ...(withoutWebgl2 ? { "webgl.enable-webgl2": false } : {}),
                },
            }),
        doesPageWork: ({ name }) => name === "Isolated Web Co",
        makesNoConnectionOfItsOwn: true,
        tellsRatioChange: true,
        reportsInstallability: false,
    },
};
// The screens a page is seen on, each a row: its viewport in CSS pixels and its ratio of device
// pixels to CSS pixels, and whether it is a phone's or a tablet's, whose browser lays a page out
// by its viewport meta tag. Chromium's come from its device emulation, per tab; Firefox's from
// its window's size and, for the whole browser, the layout.css.devPixelsPerPx preference.
export const screens = {
    phone: { width: 390, height: 844, ratio: 3, mobile: true },
    tablet: { width: 768, height: 1024, ratio: 2, mobile: true },
    laptop: { width: 1280, height: 800, ratio: 2, mobile: false },
    desktop: { width: 1280, height: 800, ratio: 1, mobile: false },
};
// The ratios of device pixels that a screen, or browser zoom, gives, each a row.
export const pixelRatios = [1, 1.25, 1.5, 2, 3];
// The viewport of a lab started without a screen of its own.
const labViewport = { width: 1000, height: 1000, ratio: 1, mobile: false };

export const browserName = process.env.QUILLMOSS_BROWSER ?? "Chromium";
export const browser = browsers[browserName];
if (!browser) {
    throw new Error(`QUILLMOSS_BROWSER: no browser ${browserName} in the lab`);
}

// A proxy that takes every connection the browser makes of its own and answers none: what it
// was asked for, one "METHOD address" a line, is the lab's ownConnections.
async function recordingProxy() {
    const asked = [];
    const proxy = createServer((request, response) => {
        asked.push(`${request.method} ${request.url}`);
        response.writeHead(502).end();
    });
    proxy.on("connect", (request, socket) => {
        asked.push(`CONNECT ${request.url}`);
        socket.destroy();
    });
    await new Promise(resolve => proxy.listen(0, "127.0.0.1", resolve));
    return { asked, port: proxy.address().port, close: () => proxy.close() };
}

// The X display that Firefox's window goes on: a private Xvfb (scripts/lib/private-xvfb), the
// lab's own until stop(), as the desktop tests have theirs, so that no other test's windows,
// focus or search for a window titled "Quillmoss" meets Firefox's.
// Its screen holds a window of the screen's viewport in device pixels, with the window's frame.
async function privateXDisplay(screen) {
    const size = `${Math.ceil(screen.width * screen.ratio) + 400}x` +
        `${Math.ceil(screen.height * screen.ratio) + 600}`;
    const server = spawn(join(sourceDir, "scripts/lib/private-xvfb"), [size],
        { stdio: ["ignore", "ignore", "inherit", "pipe"] });
    const number = await new Promise((resolve, reject) => {
        let said = "";
        server.stdio[3].setEncoding("utf8");
        server.stdio[3].on("data", text => {
            said += text;
            if (said.endsWith("\n")) {
                resolve(said.trim());
            }
        });
        server.once("exit", code => reject(new Error(`private-xvfb ended (${code})`)));
    });
    return { display: `:${number}`, stop: () => server.kill("SIGTERM") };
}

// The page's server, which can be taken down and brought up again on the same address, with
// the same folder or another: the page's origin, and what the browser keeps for it, stay.
async function pageServer(folder) {
    let server = serveFolder(folder);
    const address = await listen(server);
    const port = new URL(address).port;
    const down = () => {
        server.closeAllConnections();
        return new Promise(resolve => server.close(resolve));
    };
    return {
        address,
        down,
        async up(newFolder = folder) {
            server = serveFolder(newFolder);
            await listen(server, port);
        },
    };
}

// Starts the browser (QUILLMOSS_BROWSER's unless named) with a fresh profile, without WebGL 2 if
// asked, on a screen of the table, and the page's server. Returns the lab: the browser, its row,
// its screen, the page's address and its server, the browser's process id, the connections the
// browser made of its own, and close().
export async function startLab({ withoutWebgl2 = false, name = browserName, screen = null } = {}) {
    const row = browsers[name];
    const server = await pageServer(pageDir);
    const proxy = await recordingProxy();
    const viewport = screen ?? labViewport;
    const x = name === "Firefox" ? await privateXDisplay(viewport) :
        { display: undefined, stop() {} };
    const profile = mkdtempSync(join(tmpdir(), `quillmoss-${name.toLowerCase()}-`));
    const started = await row.launch({ profile, display: x.display, proxyPort: proxy.port,
        withoutWebgl2, screen: viewport });
    return {
        browser: started,
        row,
        screen: viewport,
        address: server.address,
        server,
        pid: started.pid,
        ownConnections: proxy.asked,
        async close() {
            await started.close();
            await server.down();
            proxy.close();
            x.stop();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// The calls that a tab of either browser gives the tests (tab.mjs, bidi.mjs), named once here
// and checked on every tab the lab opens.
const tabCalls = ["goto", "evaluate", "waitForFunction", "keyboard.press", "mouse.move",
    "mouse.click", "touch.tap", "setInputFiles", "screenshot", "emulateScreen", "setPixelRatio",
    "close"];
function checkTabCalls(tab) {
    const missing = tabCalls.filter(call =>
        typeof call.split(".").reduce((part, name) => part?.[name], tab) !== "function");
    if (!Array.isArray(tab.consoleLines)) {
        missing.push("consoleLines");
    }
    if (missing.length > 0) {
        throw new Error(`a tab of the lab's ${browserName} lacks ${missing.join(", ")}`);
    }
}

// Counts the frames that the page draws: every draw call of a WebGL 2 context, before any
// script of the page runs.
const countDraws = () => {
    window.quillmossDraws = 0;
    if (typeof WebGL2RenderingContext === "undefined") {
        return; // Firefox without WebGL 2 has not even the interface
    }
    const draw = WebGL2RenderingContext.prototype.drawElements;
    WebGL2RenderingContext.prototype.drawElements = function (...args) {
        window.quillmossDraws += 1;
        window.quillmossFirstDrawAt ??= performance.now();
        return draw.apply(this, args);
    };
};

// A new tab on the page (or on another address), with its draws counted, and the program's
// lines as they come.
// On the lab's screen, with its console read unless { readsConsole: false }: a driver that reads
// a page's console makes each line it writes cost the page more.
export async function openPage(lab, address = lab.address, options = {}) {
    const page = await lab.browser.openTab(countDraws, options);
    checkTabCalls(page);
    await page.emulateScreen(lab.screen);
    await page.goto(address);
    return page;
}

// The program's lines on the page: [stream, text] pairs, stream "stdout" or "stderr".
export async function outputLines(page) {
    return page.evaluate(() => [...document.querySelectorAll("#output span")].map(span =>
        [span.className, span.textContent.replace(/\n$/, "")]));
}

export async function draws(page) {
    return page.evaluate(() => window.quillmossDraws);
}

// Waits for two of the page's animation frames. The program draws as it handles the event that
// asks for a frame, within the task that delivers the event, so a frame that the events sent
// before this had asked for would be counted by then: what shows that nothing more is drawn.
export const afterTwoAnimationFrames = page => page.evaluate(() => new Promise(resolve =>
    requestAnimationFrame(() => requestAnimationFrame(resolve))));

// Waits until the page shows the Escape hint and then has drawn more than this many frames: a
// run's first frame.
async function waitForRunDrawn(page, drawnBefore, timeout) {
    await page.waitForFunction(count => window.quillmossDraws > count &&
        [...document.querySelectorAll("#output span")]
            .some(span => span.textContent === "Press ESCAPE to exit.\n"),
        drawnBefore, { timeout });
}

// Waits until the page shows the Escape hint and then has drawn at least one frame.
export const waitForFirstFrame = (page, timeout = 60000) => waitForRunDrawn(page, 0, timeout);

// A new tab on the page, once it has drawn its first frame.
export async function drawnPage(browserLab) {
    const page = await openPage(browserLab);
    await waitForFirstFrame(page);
    return page;
}

// What the console said of exceptions that nothing caught and rejections that nothing handled.
export const uncaught = page => page.consoleLines.filter(line => line.type === "exception");

// The canvas's box on the page, in CSS pixels: [width, height].
export async function canvasBox(page) {
    return page.evaluate(() => {
        const box = document.getElementById("canvas").getBoundingClientRect();
        return [box.width, box.height];
    });
}

// The status line that the page shows once the program has ended with this status.
export const endedStatus = status =>
    `Quillmoss ended with status ${status}. The button "Start Quillmoss again" runs it again.`;

export async function statusText(page) {
    return page.evaluate(() => document.getElementById("status").textContent);
}

// The canvas as the page shows it, as a binary PPM file, top row first: a screenshot of the
// canvas's place on the page, decoded by the browser itself.
export async function captureCanvas(page, path) {
    const png = await page.screenshot("#canvas");
    const { width, height, base64 } = await page.evaluate(async pngBase64 => {
        const bytes = Uint8Array.from(atob(pngBase64), c => c.charCodeAt(0));
        const image = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
        const copy = new OffscreenCanvas(image.width, image.height);
        const context = copy.getContext("2d");
        context.drawImage(image, 0, 0);
        const rgba = context.getImageData(0, 0, image.width, image.height).data;
        const rgb = new Uint8Array(image.width * image.height * 3);
        for (let i = 0, j = 0; i < rgba.length; i += 4) {
            rgb[j++] = rgba[i];
            rgb[j++] = rgba[i + 1];
            rgb[j++] = rgba[i + 2];
        }
        let text = "";
        for (let i = 0; i < rgb.length; i += 0x8000) {
            text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
        }
        return { width: image.width, height: image.height, base64: btoa(text) };
    }, png.toString("base64"));
    const header = Buffer.from(`P6\n${width} ${height}\n255\n`);
    writeFileSync(path, Buffer.concat([header, Buffer.from(base64, "base64")]));
    return path;
}

// The browser's processes, itself and all that descend from it: { pid, name, commandLine, ticks },
// name that of its main thread, ticks the processor time in clock ticks.
export function browserProcesses(browserPid) {
    const all = new Map();
    for (const entry of readdirSync("/proc")) {
        if (!/^\d+$/.test(entry)) {
            continue;
        }
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
            const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
            all.set(Number(entry), {
                pid: Number(entry),
                parent: Number(fields[1]),
                name: stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")),
                commandLine: readFileSync(`/proc/${entry}/cmdline`, "utf8"),
                ticks: Number(fields[11]) + Number(fields[12]), // utime, stime
            });
        } catch {
            continue; // gone meanwhile
        }
    }
    const ours = new Set([browserPid]);
    for (let grown = true; grown;) {
        grown = false;
        for (const { pid, parent } of all.values()) {
            if (ours.has(parent) && !ours.has(pid)) {
                ours.add(pid);
                grown = true;
            }
        }
    }
    return [...all.values()].filter(({ pid }) => ours.has(pid));
}

// A process's proportional set size in bytes: its resident pages, each shared one divided among
// the processes that share it, so that the sizes of a browser's processes add up; 0 once gone.
function proportionalSize(pid) {
    try {
        const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
        return Number(/^Pss:\s*(\d+) kB/m.exec(rollup)?.[1] ?? 0) * 1024;
    } catch {
        return 0;
    }
}

const sum = (processes, field) => processes.reduce((total, p) => total + p[field], 0);

// The processor time, in clock ticks, of the lab's browser's processes that do the page's work.
export function pageWorkTicks(browserLab) {
    return sum(browserProcesses(browserLab.pid).filter(browserLab.row.doesPageWork), "ticks");
}

// The processor time, in clock ticks, of the lab's whole browser and of its processes that do
// the page's work, and the whole browser's proportional set size in bytes.
export function processFigures(browserLab) {
    const all = browserProcesses(browserLab.pid);
    return {
        ticks: sum(all, "ticks"),
        pss: all.reduce((total, { pid }) => total + proportionalSize(pid), 0),
        pageTicks: sum(all.filter(browserLab.row.doesPageWork), "ticks"),
    };
}

// Waits until the processes that do the page's work have used no clock tick for a second, at
// most 40 s. The page's first draw calls are done before they are rendered: SwiftShader and
// llvmpipe then work for another 100 to 200 ms on their threads, longer on a loaded machine.
// Given a page that draws frame after frame, it waits only until that page has drawn a second's
// frames more: drawing on is then as quiet as that page gets.
export async function waitUntilQuiet(browserLab, page = null) {
    const drawnBefore = page ? await draws(page) : 0;
    const quiet = new Settling(1000);
    const limit = new Limit(40000);
    if (!(await waitUntil(async () => (page && (await draws(page)) - drawnBefore >= 60) ||
        quiet.settled(pageWorkTicks(browserLab)), limit, 100))) {
        console.error(limit.ranOut("the page's processes to use no clock tick for a second"));
    }
}

export const scratchDir = () => mkdtempSync(join(tmpdir(), "quillmoss-web-"));

// Runs one of the desktop tests' probes (tests/web/canvas_probe.cpp) on a capture: null when it
// passes, or what does not match.
export function probe(kind, ...args) {
    try {
        execFileSync(canvasProbe, [kind, ...args], { encoding: "utf8" });
        return null;
    } catch (error) {
        return (error.stdout || error.message).trim();
    }
}

// Waits until the page's program has ended and shows it.
export async function waitForEnd(page, timeout = 10000) {
    await page.waitForFunction(() => /ended/.test(document.getElementById("status").textContent),
        null, { timeout });
}

// Does what starts the page's program again, and waits until the new run has drawn.
export async function restarted(page, action) {
    const before = await draws(page);
    await action();
    await waitForRunDrawn(page, before, 30000);
}

// Starts the page's program again with these files, through the page's own-files path.
export async function chooseFiles(page, files) {
    await restarted(page, () => page.setInputFiles("#own-files", files));
}

// Clicks the page's button for its own files, with the mouse, and waits for the new run.
export async function backToPageFiles(page) {
    const { x, y } = await centreOf(page, "#page-files");
    await restarted(page, () => page.mouse.click(x, y));
}

// The canvas's size on the page in CSS pixels and its drawing buffer's in device pixels, the
// ratio of the two, and the page's width, its viewport's and what it lays out: { box: [width,
// height, right edge], buffer: [width, height], ratio, viewport, laidOut }.
export async function canvasLayout(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        const box = canvas.getBoundingClientRect();
        return {
            box: [box.width, box.height, box.right], buffer: [canvas.width, canvas.height],
            ratio: devicePixelRatio, viewport: document.documentElement.clientWidth,
            laidOut: document.documentElement.scrollWidth,
        };
    });
}

// Waits until the canvas's buffer is its size on the page in device pixels, and a frame is
// drawn at that size after the given count of frames.
export async function waitForFittedFrame(page, drawnBefore) {
    await page.waitForFunction(count => {
        const canvas = document.getElementById("canvas");
        const box = canvas.getBoundingClientRect();
        return window.quillmossDraws > count &&
            canvas.width === Math.round(box.width * devicePixelRatio) &&
            canvas.height === Math.round(box.height * devicePixelRatio);
    }, drawnBefore);
    await afterTwoAnimationFrames(page);
}

// The centre of the element that the selector finds, scrolled into view, in CSS pixels of the
// viewport: where a click or a tap on it lands.
export async function centreOf(page, selector) {
    return page.evaluate(found => {
        const element = document.querySelector(found);
        element.scrollIntoView({ block: "nearest" });
        const box = element.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    }, selector);
}

// The page's line on the files that the program reads, and whether its button is enabled.
export async function filesInUse(page) {
    return page.evaluate(() => ({
        text: document.getElementById("files-in-use").textContent,
        button: !document.getElementById("page-files").disabled,
    }));
}
