// The browser lab: Debian's Chromium, headless, with WebGL 2 on its software renderer, started
// here and driven over its DevTools protocol (devtools.mjs, tab.mjs), on the page served from
// the folder that scripts/build-web leaves.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serveFolder, listen } from "../../scripts/lib/serve-web.mjs";
import { launchBrowser } from "./devtools.mjs";
import { Tab } from "./tab.mjs";

export const sourceDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const pageDir = process.env.QUILLMOSS_WEB_PAGE ?? join(sourceDir, "build/web/Quillmoss");
// The program that probes a capture of the canvas with the desktop tests' own probes.
export const canvasProbe = process.env.QUILLMOSS_CANVAS_PROBE;

// The browser: QUILLMOSS_CHROMIUM, or chromium on the PATH.
function chromiumPath() {
    if (process.env.QUILLMOSS_CHROMIUM) {
        return process.env.QUILLMOSS_CHROMIUM;
    }
    return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

function chromiumArguments(profile) {
    const args = [
        "--headless", `--user-data-dir=${profile}`,
        // WebGL 2 on SwiftShader, Chromium's own software renderer, whatever GPU is there
        "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
        // a closed network: no connections of Chromium's own
        "--disable-background-networking", "--disable-component-update", "--disable-sync",
        "--disable-quic", "--no-first-run", "--no-default-browser-check",
        // the tab counts as visible and in front, so that it draws as a shown page does
        "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows", "--window-size=1000,1000",
    ];
    // Chromium will not start as root with its sandbox; as any other user it keeps it.
    if (process.getuid?.() === 0) {
        args.push("--no-sandbox");
    }
    return args;
}

// Starts Chromium, with these arguments besides the lab's own, and the page's server. Returns
// the lab: the browser, the page's address, the browser's process id, and close().
export async function startLab(moreArguments = []) {
    const server = serveFolder(pageDir);
    const address = await listen(server);
    const profile = mkdtempSync(join(tmpdir(), "quillmoss-chromium-"));
    const browser = await launchBrowser(chromiumPath(),
        [...chromiumArguments(profile), ...moreArguments, "about:blank"]);
    return {
        browser,
        address,
        pid: browser.pid,
        async close() {
            await browser.close();
            server.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// Counts the frames that the page draws: every draw call of a WebGL 2 context, before any
// script of the page runs.
const countDraws = () => {
    window.quillmossDraws = 0;
    const draw = WebGL2RenderingContext.prototype.drawElements;
    WebGL2RenderingContext.prototype.drawElements = function (...args) {
        window.quillmossDraws += 1;
        window.quillmossFirstDrawAt ??= performance.now();
        return draw.apply(this, args);
    };
};

// A new tab on the page (or on another address), with its draws counted, and the program's
// lines as they come.
export async function openPage(lab, address = lab.address) {
    const page = await Tab.open(lab.browser.connection, countDraws);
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

// Waits until the page shows the Escape hint and then has drawn at least one frame.
export async function waitForFirstFrame(page, timeout = 60000) {
    await page.waitForFunction(() => window.quillmossDraws > 0 &&
        [...document.querySelectorAll("#output span")].some(s => s.textContent === "Press ESCAPE to exit.\n"),
        null, { timeout });
}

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

// The browser's renderer and GPU processes: { pid, type, ticks, rss }, type "renderer" or
// "gpu-process", ticks the processor time in clock ticks, rss the resident size in bytes.
export function rendererAndGpuProcesses(browserPid) {
    const found = [];
    for (const entry of readdirSync("/proc")) {
        if (!/^\d+$/.test(entry)) {
            continue;
        }
        let commandLine, stat, status;
        try {
            commandLine = readFileSync(`/proc/${entry}/cmdline`, "utf8");
            stat = readFileSync(`/proc/${entry}/stat`, "utf8");
            status = readFileSync(`/proc/${entry}/status`, "utf8");
        } catch {
            continue; // gone meanwhile
        }
        const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
        const parent = Number(fields[1]);
        const ours = parent === browserPid || Number(entry) === browserPid ||
            isDescendant(Number(entry), browserPid);
        const type = /--type=(renderer|gpu-process)/.exec(commandLine);
        if (ours && type) {
            found.push({
                pid: Number(entry),
                type: type[1],
                ticks: Number(fields[11]) + Number(fields[12]), // utime, stime
                rss: Number(/^VmRSS:\s*(\d+) kB/m.exec(status)?.[1] ?? 0) * 1024,
            });
        }
    }
    return found;
}

// The processor time, in clock ticks, of the browser's renderer and GPU processes.
export function rendererAndGpuTicks(browserPid) {
    return rendererAndGpuProcesses(browserPid).reduce((sum, { ticks }) => sum + ticks, 0);
}

// Waits until the renderer and GPU processes have used no clock tick for half a second, at
// most 10 s. The page's first draw calls are done before the GPU process has rendered them:
// SwiftShader then works for another 100 to 200 ms on its threads, longer on a loaded machine.
// Given a page that draws frame after frame, it waits only until that page has drawn a second's
// frames more: drawing on is then as quiet as that page gets.
export async function waitUntilQuiet(browserPid, page = null) {
    const end = Date.now() + 10000;
    const drawnBefore = page ? await draws(page) : 0;
    let ticks = rendererAndGpuTicks(browserPid);
    for (let quietSince = Date.now(); Date.now() - quietSince < 500 && Date.now() < end;) {
        await sleep(100);
        if (page && (await draws(page)) - drawnBefore >= 60) {
            return;
        }
        const now = rendererAndGpuTicks(browserPid);
        if (now !== ticks) {
            ticks = now;
            quietSince = Date.now();
        }
    }
}

function isDescendant(pid, ancestor) {
    for (let current = pid, steps = 0; current > 1 && steps < 64; ++steps) {
        let stat;
        try {
            stat = readFileSync(`/proc/${current}/stat`, "utf8");
        } catch {
            return false;
        }
        current = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
        if (current === ancestor) {
            return true;
        }
    }
    return false;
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

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// Waits until the page's program has ended and shows it.
export async function waitForEnd(page, timeout = 10000) {
    await page.waitForFunction(() => /ended/.test(document.getElementById("status").textContent),
        null, { timeout });
}

// Does what starts the page's program again, and waits until the new run has drawn.
async function restarted(page, action) {
    const before = await draws(page);
    await action();
    await page.waitForFunction(count => window.quillmossDraws > count &&
        [...document.querySelectorAll("#output span")].some(s => s.textContent === "Press ESCAPE to exit.\n"),
        before, { timeout: 30000 });
}

// Starts the page's program again with these files, through the page's own-files path.
export async function chooseFiles(page, files) {
    await restarted(page, () => page.setInputFiles("#own-files", files));
}

// Clicks the page's button for its own files, with the mouse, and waits for the new run.
export async function backToPageFiles(page) {
    const { x, y } = await page.evaluate(() => {
        const button = document.getElementById("page-files");
        button.scrollIntoView({ block: "nearest" });
        const box = button.getBoundingClientRect();
        return { x: box.left + box.width / 2, y: box.top + box.height / 2 };
    });
    await restarted(page, () => page.mouse.click(x, y));
}

// The page's line on the files that the program reads, and whether its button is enabled.
export async function filesInUse(page) {
    return page.evaluate(() => ({
        text: document.getElementById("files-in-use").textContent,
        button: !document.getElementById("page-files").disabled,
    }));
}
