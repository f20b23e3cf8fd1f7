// Figures of web pages in the browser lab, side by side, printed and not checked: node
// figures.mjs ROUNDS PAGE... with each PAGE a label and the page's HTML file, "label=path", in
// each of the lab's browsers (QUILLMOSS_BROWSERS, "Firefox,Chromium" unless it names others).
// For each page: the sizes of its folder's files, raw and gzip -9 as a web server would send
// them; and for each browser the medians of ROUNDS visits, taken in turns so that a slow moment
// of the machine falls on every page alike: the time from the start of navigation to the first
// frame (the first drawElements); once the page has settled, the clock ticks in 3 s of the whole
// browser, its processes all together, and of the processes that do the page's work (as the
// tests count them), and the frames drawn then; and the whole browser's proportional set size,
// its processes' resident memory with what they share counted once. The last
// column is the first page's figure over the second's.
import { execFileSync } from "node:child_process";
import { statSync, readdirSync } from "node:fs";
import { basename, dirname, join } from "node:path";
import { serveFolder, listen } from "../../scripts/lib/serve-web.mjs";
import * as lab from "./lab.mjs";

const [roundsText, ...pageArguments] = process.argv.slice(2);
const rounds = Number(roundsText);
if (!(rounds >= 1) || pageArguments.length < 2 || pageArguments.some(a => !a.includes("="))) {
    console.error("usage: node figures.mjs ROUNDS LABEL=PAGE.html LABEL=PAGE.html...");
    process.exit(2);
}
const idleTime = 3000; // ms

const pages = pageArguments.map(argument => {
    const [label, html] = [argument.slice(0, argument.indexOf("=")),
        argument.slice(argument.indexOf("=") + 1)];
    const folder = dirname(html);
    // the program's files are named alike, PROGRAM.wasm and PROGRAM.js
    const program = basename(readdirSync(folder).find(file => file.endsWith(".wasm")), ".wasm");
    const size = file => ({
        raw: statSync(join(folder, file)).size,
        gzip: execFileSync("gzip", ["-9", "-n", "-c", join(folder, file)],
            { maxBuffer: 1 << 30 }).length,
    });
    // what a visit fetches: the page, and every file in its folder but other pages
    const files = readdirSync(folder).filter(file => file === basename(html) ||
        !file.endsWith(".html")).map(size);
    const sum = list => ({ raw: list.reduce((s, f) => s + f.raw, 0),
        gzip: list.reduce((s, f) => s + f.gzip, 0) });
    return {
        label, folder, file: basename(html),
        wasm: size(`${program}.wasm`),
        js: size(`${program}.js`),
        whole: sum(files),
        visits: {}, // by browser
    };
});

// One visit: a new tab on the page, measured, and closed. It starts once the browser is quiet,
// so that nothing of the visit before it, such as the last frames of a page that draws every
// frame, falls on it.
async function visit(browserLab, page) {
    await lab.waitUntilQuiet(browserLab);
    // as a user's browser shows it, with no driver reading its console
    const tab = await lab.openPage(browserLab, page.address, { readsConsole: false });
    await tab.waitForFunction(() => window.quillmossDraws > 0, null, { timeout: 60000 });
    const firstFrame = await tab.evaluate(() => window.quillmossFirstDrawAt);
    await lab.waitUntilQuiet(browserLab, tab);
    const framesBefore = await lab.draws(tab);
    const before = lab.processFigures(browserLab);
    await lab.sleep(idleTime);
    const after = lab.processFigures(browserLab);
    const frames = (await lab.draws(tab)) - framesBefore;
    // Each visit is a first one, from the network: a page's service worker, which serves the
    // visits after the first from its cache, goes with the files it kept.
    await tab.evaluate(async () => {
        const registrations = await navigator.serviceWorker?.getRegistrations() ?? [];
        await Promise.all(registrations.map(registration => registration.unregister()));
        await Promise.all((await caches.keys()).map(name => caches.delete(name)));
    });
    await tab.close();
    return {
        firstFrame, frames, ticks: after.ticks - before.ticks,
        pageTicks: after.pageTicks - before.pageTicks, pss: after.pss,
    };
}

const median = values => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const browserNames = (process.env.QUILLMOSS_BROWSERS ?? "Firefox,Chromium").split(",");
for (const name of browserNames) {
    const browserLab = await lab.startLab({ name });
    const servers = [];
    try {
        for (const page of pages) {
            const server = serveFolder(page.folder);
            servers.push(server);
            page.address = new URL(page.file, await listen(server)).href;
            page.visits[name] = [];
            await visit(browserLab, page); // the first visit of each, not counted, warms it up
        }
        for (let round = 0; round < rounds; ++round) {
            for (let i = 0; i < pages.length; ++i) {
                const page = pages[(round + i) % pages.length];
                page.visits[name].push(await visit(browserLab, page));
            }
        }
    } finally {
        await browserLab.close();
        servers.forEach(server => server.close());
    }
}

const figure = (name, browser) => page => median(page.visits[browser].map(visit => visit[name]));
const bytes = n => n.toLocaleString("en-US");
const ratio = (a, b) => {
    if (a === 0 || b === 0) {
        return a === b ? "1" : a === 0 ? "0" : "-";
    }
    return a / b < 0.01 ? (a / b).toPrecision(1) : (a / b).toFixed(2);
};
const pair = s => `${bytes(s.raw)} / ${bytes(s.gzip)}`;
// [figure, browser or "", value of a page, format]: the sizes once, the visits' by browser
const rows = [
    [".wasm raw / gzip -9, bytes", "", page => page.wasm, pair],
    [".js raw / gzip -9, bytes", "", page => page.js, pair],
    [".wasm + .js, gzip -9, bytes", "", page => page.wasm.gzip + page.js.gzip, bytes],
    ["all the page's files, raw / gzip -9, bytes", "", page => page.whole, pair],
];
const perBrowser = [
    ["first frame after navigation (first drawElements), ms", "firstFrame", v => v.toFixed(0)],
    [`idle: the whole browser's clock ticks in ${idleTime / 1000} s`, "ticks", bytes],
    [`idle: the page's processes' clock ticks in ${idleTime / 1000} s`, "pageTicks", bytes],
    [`frames drawn while idle, ${idleTime / 1000} s`, "frames", bytes],
    ["the whole browser's memory (PSS) once idle, MiB", "pss", v => (v / 1048576).toFixed(1)],
];
for (const [name, field, format] of perBrowser) {
    for (const browser of browserNames) {
        rows.push([name, browser, figure(field, browser), format]);
    }
}
console.log(`medians of ${rounds} visits of each page, in turns, in each browser`);
console.log(`| figure | browser | ${pages.map(p => p.label).join(" | ")} | ${pages[0].label} / ` +
    `${pages[1].label} |`);
console.log(`|---|---|${pages.map(() => "---|").join("")}---|`);
for (const [name, browser, value, format] of rows) {
    const values = pages.map(value);
    const quotient = (a, b) => typeof a === "number" ? ratio(a, b) :
        `${ratio(a.raw, b.raw)} / ${ratio(a.gzip, b.gzip)}`;
    console.log(`| ${name} | ${browser} | ${values.map(format).join(" | ")} | ` +
        `${quotient(values[0], values[1])} |`);
}
