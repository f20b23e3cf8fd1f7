// The page as an application: its manifest and icons, installable where the browser says so; its
// service worker, which keeps its files, so that after one visit it draws its picture with the
// server gone; and a new build, which the next visit after every tab of the old one has closed
// gets whole, never a mix of two builds, nor one that the server gives only in part.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { cpSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import * as lab from "./lab.mjs";
import { Limit, waitUntil } from "./wait.mjs";

const picture = join(lab.sourceDir, "data/RedLeavesTexture.bmp");

let browserLab;
before(async () => {
    browserLab = await lab.startLab();
});
after(async () => {
    await browserLab.close();
});

async function assertPictureDrawn(page, name) {
    const capture = await lab.captureCanvas(page, join(lab.scratchDir(), `${name}.ppm`));
    assert.equal(lab.probe("picture", capture, picture), null, name);
}

// Waits until the page's service worker is active with its files kept; returns its cache's name.
async function waitForWorker(page) {
    return page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        const names = await caches.keys();
        return names.length === 1 ? names[0] : names;
    });
}

// The page's folder as another build of it: its pages marked with the build, its script with a
// line more, and its service worker made for those files as the build makes it; in part, its
// script changes once more after that, as a server's might while a build is copied onto it.
function anotherBuild(build, { inPart = false } = {}) {
    const folder = join(lab.scratchDir(), `build-${build}`);
    cpSync(lab.pageDir, folder, { recursive: true });
    for (const name of ["index.html", "quillmoss.html"]) {
        const html = readFileSync(join(folder, name), "utf8");
        writeFileSync(join(folder, name), html.replace("<html lang=\"en\">",
            `<html lang="en" data-build="${build}">`));
    }
    const script = join(folder, "page.js");
    writeFileSync(script, readFileSync(script, "utf8") + `// build ${build}\n`);
    const worker = readFileSync(join(lab.pageDir, "service-worker.js"), "utf8");
    // the files that the build's worker keeps, but the folder's own address
    const files = [...worker.matchAll(/^ {4}"([^"]+)": "[0-9a-f]{64}",$/gm)].map(m => m[1])
        .filter(file => file !== "./");
    execFileSync("cmake", [`-DFOLDER=${folder}`, `-DFILES=${files.join(",")}`,
        `-DTEMPLATE=${join(lab.sourceDir, "web/service-worker.js.in")}`,
        "-P", join(lab.sourceDir, "web/service-worker.cmake")]);
    if (inPart) {
        writeFileSync(script, readFileSync(script, "utf8") + `// build ${build}, later\n`);
    }
    return folder;
}

// Asks the browser to look for a new service worker, and waits until one it found is installed
// or refused: the new worker's state, "installed" or "redundant", or "none" for none found.
const updateWorker = page => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing;
    if (!worker) {
        return registration.waiting ? "installed" : "none";
    }
    await new Promise(resolve => worker.addEventListener("statechange", () => {
        if (worker.state === "installed" || worker.state === "redundant") {
            resolve();
        }
    }));
    return worker.state;
});

// Which build the page's files are of, as the page gets them: its own, and its script's.
const builds = page => page.evaluate(async () => ({
    page: document.documentElement.dataset.build ?? "first",
    script: /\/\/ build (\S+)\n$/.exec(await (await fetch("page.js")).text())?.[1] ?? "first",
}));

test("the manifest names the page as an application, with icons drawn from its SVG, and " +
    "where the browser tells, nothing keeps it from being installed", async () => {
        const page = await lab.drawnPage(browserLab);
        const manifest = await page.evaluate(async () => {
            const link = document.querySelector('link[rel="manifest"]');
            const response = await fetch(link.href);
            const found = await response.json();
            const icons = [];
            for (const icon of found.icons) {
                const image = await fetch(new URL(icon.src, link.href));
                const type = image.headers.get("content-type");
                const bitmap = type === "image/png" ? await createImageBitmap(await image.blob()) :
                    null;
                icons.push([icon.sizes, type, bitmap ? `${bitmap.width}x${bitmap.height}` : "any"]);
            }
            const pageColour = getComputedStyle(document.body).backgroundColor;
            return { type: response.headers.get("content-type"), found, icons, pageColour,
                theme: document.querySelector('meta[name="theme-color"]').content };
        });
        assert.equal(manifest.type, "application/manifest+json");
        const { name, short_name: shortName, start_url: startUrl, display } = manifest.found;
        assert.deepEqual({ name, shortName, startUrl, display },
            { name: "Quillmoss", shortName: "Quillmoss", startUrl: "./", display: "standalone" });
        assert.deepEqual(manifest.icons, [["192x192", "image/png", "192x192"],
            ["512x512", "image/png", "512x512"], ["any", "image/svg+xml", "any"]]);
        // the colours of the page itself
        assert.equal(manifest.pageColour, "rgb(28, 28, 28)");
        assert.equal(manifest.found.background_color, "#1c1c1c");
        assert.equal(manifest.found.theme_color, manifest.theme);
        // the icons, drawn from install/quillmoss.svg, are those that rsvg-convert draws of it
        for (const size of [192, 512]) {
            const drawn = execFileSync("rsvg-convert", [`--width=${size}`, `--height=${size}`,
                join(lab.sourceDir, "install/quillmoss.svg")]);
            assert.ok(drawn.equals(readFileSync(join(lab.pageDir, `quillmoss-${size}.png`))),
                `the ${size} pixel icon`);
        }
        if (browserLab.row.reportsInstallability) {
            assert.deepEqual(await page.installabilityErrors(), []);
        }
        await page.close();
    });

test("after one visit, a reload with the server gone draws the picture from the worker's " +
    "files", async () => {
        const page = await lab.drawnPage(browserLab);
        assert.match(await waitForWorker(page), /^quillmoss-[0-9a-f]{64}$/);
        await browserLab.server.down();
        try {
            await page.goto(browserLab.address);
            await lab.waitForFirstFrame(page);
            assert.equal(await page.evaluate(() => navigator.serviceWorker.controller !== null),
                true);
            await assertPictureDrawn(page, "offline");
            assert.deepEqual(lab.uncaught(page), []);
        } finally {
            await browserLab.server.up();
        }
        await page.close();
    });

test("a first visit where the program's script does not come says so", async () => {
    const ownLab = await lab.startLab();
    try {
        const folder = join(lab.scratchDir(), "without-program-script");
        cpSync(lab.pageDir, folder, { recursive: true });
        rmSync(join(folder, "quillmoss.js"));
        await ownLab.server.down();
        await ownLab.server.up(folder);
        const page = await lab.openPage(ownLab);
        await page.waitForFunction(() => document.getElementById("status").textContent ===
            "The program's code did not arrive. A reload of the page fetches it again.");
        assert.deepEqual(lab.uncaught(page), []);
        await page.close();
    } finally {
        await ownLab.close();
    }
});

test("a new build comes whole on a visit once the last tab of the old has closed, and " +
    "a build that the server has only in part never comes", async () => {
        const first = await lab.drawnPage(browserLab);
        const firstCache = await waitForWorker(first);

        // a server whose files are of another build than its service worker says: the new
        // worker refuses them, and the one before goes on with its own
        await browserLab.server.down();
        await browserLab.server.up(anotherBuild("partial", { inPart: true }));
        const refusing = await lab.openPage(browserLab);
        await lab.waitForFirstFrame(refusing);
        assert.equal(await updateWorker(refusing), "redundant");
        assert.deepEqual(await builds(refusing), { page: "first", script: "first" });
        await refusing.close();

        // a whole new build: its worker, installed with its files, waits for the old one's tabs
        await browserLab.server.down();
        await browserLab.server.up(anotherBuild("second"));
        const during = await lab.openPage(browserLab);
        await lab.waitForFirstFrame(during);
        assert.equal(await updateWorker(during), "installed");
        assert.deepEqual(await builds(during), { page: "first", script: "first" });
        await first.close();
        await during.close();

        // the waiting worker takes over once the browser has seen the old one's last tab go,
        // which it tells no page: until then a visit gets the first build, whole, and then the
        // second
        let next;
        const limit = new Limit(30000);
        const secondCame = await waitUntil(async () => {
            next = await lab.drawnPage(browserLab);
            const seen = await builds(next);
            assert.equal(seen.page, seen.script, "a visit got the files of two builds");
            if (seen.page !== "second") {
                await next.close();
            }
            return seen.page === "second";
        }, limit, 250);
        assert.ok(secondCame, limit.ranOut("a visit that gets the second build"));
        const secondCache = await waitForWorker(next);
        assert.match(secondCache, /^quillmoss-[0-9a-f]{64}$/);
        assert.notEqual(secondCache, firstCache);
        await assertPictureDrawn(next, "second");
        await next.close();
        await browserLab.server.down();
        await browserLab.server.up();
    });
