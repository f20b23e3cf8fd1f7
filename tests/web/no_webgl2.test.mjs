// The page in a browser that gives no WebGL 2 context: the program cannot make its window, and
// the page says why and what to do.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import * as lab from "./lab.mjs";

let browserLab;
before(async () => {
    browserLab = await lab.startLab({ withoutWebgl2: true });
});
after(async () => {
    await browserLab.close();
});

test("the program ends with status -1, and the page names the missing WebGL 2 and a way out",
    async () => {
        const page = await lab.openPage(browserLab);
        await lab.waitForEnd(page);
        assert.equal(await lab.statusText(page), lab.endedStatus(-1));
        const stdout = (await lab.outputLines(page)).filter(([stream]) => stream === "stdout");
        assert.deepEqual(stdout, [["stdout", "Failed to create GLFW window!"]]);
        assert.deepEqual(lab.uncaught(page), []);
        assert.deepEqual(await lab.canvasBox(page), [800, 600]);
        const notice = await page.evaluate(() => {
            const shown = document.getElementById("no-webgl2");
            return { hidden: shown.hidden, lines: [...shown.children].map(p => p.textContent) };
        });
        assert.equal(notice.hidden, false);
        assert.equal(notice.lines[0], "This browser gives no WebGL 2 context, which Quillmoss needs.");
        assert.equal(notice.lines[1].replace(/\s+/g, " "), "Turn on hardware acceleration in " +
            "the browser's settings. On a machine without a GPU, start Chromium with " +
            "--use-angle=swiftshader, and run Firefox on an X display: without one, headless " +
            "Firefox has no WebGL 2.");
        await page.close();
    });
