// The page as a keyboard, a pointer and a finger use it: Tab moves through every control, the
// canvas among them with a focus one sees, and the program gets keys only through its canvas;
// the control beside the canvas ends the program as Escape does and starts it again; and a
// WebGL context that the browser takes away, and gives back or not.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import * as lab from "./lab.mjs";

const picture = join(lab.sourceDir, "data/RedLeavesTexture.bmp");
const runningLabel = "A square of red, orange and yellow maple leaves on dark ground, on black, " +
    "as Quillmoss draws it";

let browserLab;
before(async () => {
    browserLab = await lab.startLab();
});
after(async () => {
    await browserLab.close();
});

// What has the focus: the id of the element, or its tag, and whether it shows an outline.
const focused = page => page.evaluate(() => {
    const element = document.activeElement;
    const style = getComputedStyle(element);
    return {
        id: element.id || element.tagName.toLowerCase(),
        outlined: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) > 0,
    };
});

// The state that the page shows of its program: the status line, the control's words, and the
// canvas's label.
const shown = page => page.evaluate(() => ({
    status: document.getElementById("status").textContent,
    control: document.getElementById("run-control").textContent,
    label: document.getElementById("canvas").getAttribute("aria-label"),
}));

const running = { status: "Quillmoss is running.", control: "End Quillmoss", label: runningLabel };
const ended = {
    status: lab.endedStatus(0), control: "Start Quillmoss again",
    label: "A blank canvas: Quillmoss has ended",
};

async function assertPictureDrawn(page, name) {
    const capture = await lab.captureCanvas(page, join(lab.scratchDir(), `${name}.ppm`));
    assert.equal(lab.probe("picture", capture, picture), null, name);
}

test("Tab and Shift+Tab move through the canvas, with its focus outlined, and every control; " +
    "the program gets keys through its canvas alone, Escape elsewhere ending nothing", async () => {
        const page = await lab.drawnPage(browserLab);
        // the program's canvas has the focus from the start, as a new window has
        assert.deepEqual(await focused(page), { id: "canvas", outlined: true });
        const frames = await lab.draws(page);
        const visited = [];
        // Escape, and a key of the program's, on each control that the focus moves to (but
        // not Space or Enter, which would open the file chooser's dialog)
        for (const key of ["Tab", "Tab", "Shift+Tab", "Shift+Tab"]) {
            await page.keyboard.press(key);
            visited.push(await focused(page));
            if (visited.at(-1).id !== "canvas") {
                await page.keyboard.press("Escape");
                await page.keyboard.press("a");
            }
        }
        // the button back to the page's own files is disabled while they are in use
        assert.deepEqual(visited, [{ id: "run-control", outlined: true },
            { id: "own-files", outlined: true }, { id: "run-control", outlined: true },
            { id: "canvas", outlined: true }]);
        await lab.afterTwoAnimationFrames(page);
        assert.equal(await lab.draws(page), frames);
        assert.deepEqual(await shown(page), running);
        await page.keyboard.press("Escape");
        await lab.waitForEnd(page);
        assert.deepEqual(await shown(page), ended);
        await page.close();
    });

// The ways to press the control beside the canvas, each a row.
const presses = {
    // Tab from wherever the focus is until the control has it, then Enter
    keyboard: async page => {
        for (let i = 0; i < 5 && (await focused(page)).id !== "run-control"; ++i) {
            await page.keyboard.press("Tab");
        }
        assert.equal((await focused(page)).id, "run-control");
        await page.keyboard.press("Enter");
    },
    pointer: async page => {
        const { x, y } = await lab.centreOf(page, "#run-control");
        await page.mouse.click(x, y);
    },
    touch: async page => {
        const { x, y } = await lab.centreOf(page, "#run-control");
        await page.touch.tap(x, y);
    },
};

for (const [way, press] of Object.entries(presses)) {
    test(`by ${way}, the control ends the program as Escape does, says how to start it again, ` +
        "and starts it again", async () => {
            const page = await lab.drawnPage(browserLab);
            assert.deepEqual(await shown(page), running);
            const frames = await lab.draws(page);
            await press(page);
            await lab.waitForEnd(page);
            assert.deepEqual(await shown(page), ended);
            await lab.afterTwoAnimationFrames(page);
            assert.equal(await lab.draws(page), frames);
            await lab.restarted(page, () => press(page));
            assert.deepEqual(await shown(page), running);
            await assertPictureDrawn(page, way);
            assert.deepEqual(lab.uncaught(page), []);
            await page.close();
        });
}

test("started again, the program reads the files in use: the user's", async () => {
    const page = await lab.drawnPage(browserLab);
    const quadrants = join(lab.scratchDir(), "RedLeavesTexture.bmp");
    lab.probe("write-quadrants", quadrants);
    await lab.chooseFiles(page, [quadrants]);
    const inUse = await lab.filesInUse(page);
    await presses.pointer(page);
    await lab.waitForEnd(page);
    await lab.restarted(page, () => presses.pointer(page));
    assert.deepEqual(await lab.filesInUse(page), inUse);
    const capture = await lab.captureCanvas(page, join(lab.scratchDir(), "again.ppm"));
    assert.equal(lab.probe("quadrants", capture), null);
    await page.close();
});

// Takes the canvas's WebGL context away as a GPU reset would, keeping the means to give it back.
const loseContext = page => page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    canvas.quillmossLoss = canvas.getContext("webgl2").getExtension("WEBGL_lose_context");
    canvas.quillmossLoss.loseContext();
});

const lost = {
    status: "The browser has taken the canvas's WebGL context away. Quillmoss starts again " +
        "when the browser gives it back.",
    control: "Start Quillmoss again",
    label: "A blank canvas: the browser has taken its WebGL context away",
};

test("a lost context is said so, and once the browser gives it back the picture is drawn " +
    "again in it", async () => {
        const page = await lab.drawnPage(browserLab);
        await loseContext(page);
        await page.waitForFunction(() =>
            /taken/.test(document.getElementById("status").textContent));
        await page.waitForFunction(() =>
            document.getElementById("run-control").textContent === "Start Quillmoss again");
        assert.deepEqual(await shown(page), lost);
        await lab.restarted(page, () => page.evaluate(() =>
            document.getElementById("canvas").quillmossLoss.restoreContext()));
        assert.deepEqual(await shown(page), running);
        // the same canvas, with the context given back
        assert.equal(await page.evaluate(() =>
            document.getElementById("canvas").quillmossLoss !== undefined), true);
        await assertPictureDrawn(page, "restored");
        assert.deepEqual(lab.uncaught(page), []);
        await page.close();
    });

test("a lost context that does not come back is said so plainly, and the control starts the " +
    "program on a new one", async () => {
        const page = await lab.drawnPage(browserLab);
        await loseContext(page);
        await page.waitForFunction(() =>
            /has not come back/.test(document.getElementById("status").textContent));
        assert.deepEqual(await shown(page), {
            ...lost,
            status: 'The WebGL context has not come back. The button "Start Quillmoss again" ' +
                "runs it again on a new one; a reload of the page does too.",
        });
        await lab.restarted(page, () => presses.pointer(page));
        assert.deepEqual(await shown(page), running);
        await assertPictureDrawn(page, "anew");
        await page.close();
    });
