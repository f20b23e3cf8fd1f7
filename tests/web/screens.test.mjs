// The page on the screens that people open it on: the canvas fits the window at 4:3, 800 by 600
// CSS pixels where there is room, with nothing to scroll sideways, and draws in the screen's own
// pixels, the square in the middle 80 % of them; it follows a resize of the window and a change
// of the ratio of device pixels.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import * as lab from "./lab.mjs";

const picture = join(lab.sourceDir, "data/RedLeavesTexture.bmp");
const pictureWidth = readFileSync(picture).readInt32LE(18);

// The canvas fits a viewport of this width: 4:3, within it, 800 wide where that leaves the
// page's margins, and nothing wider than the viewport on the page.
function assertFits(layout, label) {
    const [width, height, right] = layout.box;
    assert.equal(width * 3, height * 4, `${label}: ${width} by ${height} is not 4:3`);
    assert.ok(right <= layout.viewport, `${label}: the canvas ends at ${right}, past the viewport`);
    assert.ok(layout.laidOut <= layout.viewport,
        `${label}: the page is ${layout.laidOut} wide, in a viewport ${layout.viewport} wide`);
    if (layout.viewport >= 832) {
        assert.deepEqual([width, height], [800, 600], label);
    } else {
        assert.ok(width >= layout.viewport - 36, `${label}: ${width} wide, room for more`);
    }
}

// Sharp: the buffer holds a device pixel for each of the canvas's, and the picture drawn in it,
// as the page shows it, is the square in its middle 80 %, probed as on the desktop.
async function assertSharp(page, layout, label) {
    assert.deepEqual(layout.buffer, layout.box.slice(0, 2).map(v => Math.round(v * layout.ratio)),
        `${label}: buffer against the canvas's size at ratio ${layout.ratio}`);
    const capture = await lab.captureCanvas(page, join(lab.scratchDir(), "canvas.ppm"));
    // A square smaller than the picture shows it through the texture's smaller levels, each
    // of whose texels blends several of the picture's.
    const texelsPerPixel = pictureWidth / (0.8 * layout.buffer[0]);
    assert.equal(lab.probe("picture", capture, picture, String(1.5 * Math.max(1, texelsPerPixel))),
        null, label);
}

for (const [name, screen] of Object.entries(lab.screens)) {
    test(`a ${name}, ${screen.width} CSS pixels wide at ratio ${screen.ratio}: the canvas fits ` +
        "and is sharp", async () => {
        const browserLab = await lab.startLab({ screen });
        try {
            const page = await lab.drawnPage(browserLab);
            await lab.waitForFittedFrame(page, 0);
            const layout = await lab.canvasLayout(page);
            assert.equal(layout.ratio, screen.ratio);
            assertFits(layout, name);
            await assertSharp(page, layout, name);
            await page.close();
        } finally {
            await browserLab.close();
        }
    });
}

// Each ratio of device pixels in turn, and then each width of the window: in a browser that
// tells an open page that its ratio changed, as browser zoom and a move to another screen do,
// on one page; where the lab's emulation does not tell it, on a page opened anew at each ratio.
test("the buffer follows the ratio of device pixels and the window's width", async () => {
    const browserLab = await lab.startLab({ screen: lab.screens.desktop });
    try {
        let page = await lab.drawnPage(browserLab);
        const changes = [
            ...lab.pixelRatios.map(ratio => ({ ...lab.screens.desktop, ratio })),
            ...[320, 600, 1280].map(width => ({ ...lab.screens.desktop, width })),
        ];
        for (const screen of changes) {
            const label = `${screen.width} wide at ratio ${screen.ratio}`;
            const before = await lab.canvasLayout(page);
            if (before.ratio !== screen.ratio && !browserLab.row.tellsRatioChange) {
                await page.close();
                page = await lab.openPage({ ...browserLab, screen });
                await lab.waitForFirstFrame(page);
                await lab.waitForFittedFrame(page, 0);
            } else {
                const frames = await lab.draws(page);
                await page.emulateScreen(screen);
                await page.setPixelRatio(screen.ratio);
                const changed = await lab.canvasLayout(page);
                if (changed.box.slice(0, 2).some((size, i) =>
                    Math.round(size * screen.ratio) !== before.buffer[i])) {
                    await lab.waitForFittedFrame(page, frames);
                }
            }
            const fitted = await lab.canvasLayout(page);
            assert.equal(fitted.ratio, screen.ratio, label);
            assertFits(fitted, label);
            await assertSharp(page, fitted, label);
        }
        await page.close();
    } finally {
        await browserLab.close();
    }
});
