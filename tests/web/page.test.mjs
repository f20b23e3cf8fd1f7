// The page with the files it comes with: what it prints, what it fetches, the picture on its
// canvas, its keys, and an idle page's processor time; screens.test.mjs has its sizes.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import * as lab from "./lab.mjs";

let browserLab;
before(async () => {
    browserLab = await lab.startLab();
});
after(async () => {
    await browserLab.close();
});

test("the six start-up lines on standard output, nothing on standard error", async () => {
    const page = await lab.drawnPage(browserLab);
    const lines = await lab.outputLines(page);
    assert.deepEqual(lines.map(([stream]) => stream), Array(6).fill("stdout"));
    const texts = lines.map(([, text]) => text);
    assert.match(texts[0], /^Renderer: \S/);
    assert.match(texts[1], /^OpenGL version supported OpenGL ES 3\.\d+ \(WebGL 2\.0/);
    assert.match(texts[2], /^Supported GLSL version is OpenGL ES GLSL ES 3\.\d+ .*\.$/);
    assert.match(texts[3], /^Using GLEW version \d+\.\d+\.\d+\.$/);
    assert.deepEqual(texts.slice(4), ["------------------------------", "Press ESCAPE to exit."]);
    // the same lines in the browser's console
    assert.deepEqual(page.consoleLines.filter(line => line.type === "log").map(line => line.text),
        texts);
    assert.equal(await page.evaluate(() => document.getElementById("no-webgl2").hidden), true);
    await page.close();
});

test("the page at the folder's own address and its old one, with its head, one main and one " +
    "heading, and every part named for assistive technology", async () => {
        const page = await lab.drawnPage(browserLab);
        const found = await page.evaluate(async () => {
            const served = async address => (await fetch(address)).text();
            const html = await served("./");
            const asServed = new DOMParser().parseFromString(html, "text/html");
            const icon = await fetch(document.querySelector('link[rel="icon"]').href);
            const canvas = document.getElementById("canvas");
            return {
                sameAtOldAddress: html === await served("quillmoss.html"),
                lang: document.documentElement.lang,
                title: document.title,
                viewport: document.querySelector('meta[name="viewport"]')?.content,
                icon: [icon.status, icon.headers.get("content-type"), await icon.text()],
                noscript: asServed.querySelector("noscript")?.textContent.replace(/\s+/g, " "),
                mains: document.querySelectorAll("main").length,
                headings: [...document.querySelectorAll("h1")].map(h => h.textContent),
                // every part of the page in a landmark: nothing shown outside <main>
                outsideMain: [...document.body.children].map(e => e.tagName)
                    .filter(tag => !["MAIN", "SCRIPT", "NOSCRIPT"].includes(tag)),
                canvas: [canvas.getAttribute("role"), canvas.getAttribute("aria-label")],
                canvasAsServed: asServed.getElementById("canvas").getAttribute("aria-label"),
                status: document.getElementById("status").getAttribute("role"),
                output: [document.getElementById("output").getAttribute("role"),
                    document.getElementById("output").getAttribute("aria-label")],
            };
        });
        const icon = readFileSync(join(lab.sourceDir, "install/quillmoss.svg"), "utf8");
        const pictureLabel = "A square of red, orange and yellow maple leaves on dark ground, " +
            "on black, as Quillmoss draws it";
        assert.deepEqual(found, {
            sameAtOldAddress: true,
            lang: "en",
            title: "Quillmoss",
            viewport: "width=device-width, initial-scale=1",
            icon: [200, "image/svg+xml", icon],
            noscript: "Quillmoss runs on this page as a program, which needs JavaScript: turn it " +
                "on for this page.",
            mains: 1,
            headings: ["Quillmoss"],
            outsideMain: [],
            // page.js makes the canvas anew for each run, with the page's role and label
            canvas: ["img", pictureLabel],
            canvasAsServed: pictureLabel,
            status: "status",
            // a named log, as a <pre> of its own may not be named
            output: ["log", "The program's output: standard output, and standard error in red"],
        });
        await page.close();
    });

test("each of the page's files is fetched once, the program's by the script at its head",
    async () => {
        const page = await lab.drawnPage(browserLab);
        // but the icon and the manifest, which a browser fetches as it sees fit
        const fetched = await page.evaluate(() => performance.getEntriesByType("resource")
            .map(entry => [entry.name.split("/").pop(), entry.initiatorType])
            .filter(([name]) => !["quillmoss.svg", "quillmoss.webmanifest"].includes(name)));
        assert.deepEqual(fetched.sort(), [["page.js", "script"], ["quillmoss.data", "fetch"],
            ["quillmoss.js", "script"], ["quillmoss.wasm", "fetch"]]);
        await page.close();
    });

test("the canvas shows the repository's picture, probed as on the desktop", async () => {
    const page = await lab.drawnPage(browserLab);
    const capture = await lab.captureCanvas(page, join(lab.scratchDir(), "canvas.ppm"));
    assert.equal(lab.probe("picture", capture, join(lab.sourceDir, "data/RedLeavesTexture.bmp")),
        null);
    await page.close();
});

test("Escape ends the program with status 0, no further frame, and nothing uncaught, and the " +
    "canvas keeps its place", async () => {
        const page = await lab.drawnPage(browserLab);
        const frames = await lab.draws(page);
        await page.keyboard.press("Escape");
        await lab.waitForEnd(page);
        assert.equal(await lab.statusText(page), lab.endedStatus(0));
        await lab.afterTwoAnimationFrames(page);
        assert.equal(await lab.draws(page), frames);
        assert.deepEqual(lab.uncaught(page), []);
        assert.deepEqual(await lab.canvasBox(page), [800, 600]);
        await page.close();
    });

test("keys other than Escape, and the mouse, draw nothing and end nothing", async () => {
    const page = await lab.drawnPage(browserLab);
    const frames = await lab.draws(page);
    for (const key of ["a", "Space", "Enter", "ArrowLeft", "Shift+q", "F1"]) {
        await page.keyboard.press(key);
    }
    await page.mouse.move(300, 300);
    await page.mouse.click(400, 300);
    await lab.afterTwoAnimationFrames(page);
    assert.equal(await lab.draws(page), frames);
    assert.equal(await lab.statusText(page), "Quillmoss is running.");
    await page.close();
});

test("the processes that do an idle page's work use at most 3 ticks in 3 s", async (t) => {
    const page = await lab.drawnPage(browserLab);
    await lab.waitUntilQuiet(browserLab); // the first frame rendered
    const frames = await lab.draws(page);
    const start = lab.pageWorkTicks(browserLab);
    await lab.sleep(3000);
    const ticks = lab.pageWorkTicks(browserLab) - start;
    t.diagnostic(`idle page: ${ticks} ticks in 3 s, ${(await lab.draws(page)) - frames} frames`);
    assert.ok(ticks <= 3, `${ticks} ticks in 3 s`);
    assert.equal(await lab.draws(page), frames);
    await page.close();
});

// Last, once the browser has run every test above: nothing was asked of the lab's proxy. Only
// where the browser's profile closes its own connections: Chromium's flags leave some, which
// the proxy keeps from going anywhere.
if (lab.browser.makesNoConnectionOfItsOwn) {
    test("the browser makes no connection of its own", () => {
        assert.deepEqual(browserLab.ownConnections, []);
    });
}
