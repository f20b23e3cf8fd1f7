// Figures of the web page in the browser lab, printed, not checked: the time from the start of
// the page's navigation to its first frame, and an idle page's processor time.
import * as lab from "./lab.mjs";

const runs = 5;
const browserLab = await lab.startLab();
try {
    const times = [];
    for (let i = 0; i < runs; ++i) {
        const page = await lab.openPage(browserLab);
        await lab.waitForFirstFrame(page);
        times.push(await page.evaluate(() => window.quillmossFirstDrawAt));
        await page.close();
    }
    times.sort((a, b) => a - b);
    console.log(`first frame: ${times[Math.floor(runs / 2)].toFixed(0)} ms after navigation ` +
        `(median of ${runs}; ${times[0].toFixed(0)} to ${times[runs - 1].toFixed(0)} ms)`);

    const page = await lab.openPage(browserLab);
    await lab.waitForFirstFrame(page);
    await lab.waitUntilQuiet(browserLab.pid);
    const frames = await lab.draws(page);
    const start = lab.rendererAndGpuTicks(browserLab.pid);
    await lab.sleep(3000);
    const ticks = lab.rendererAndGpuTicks(browserLab.pid) - start;
    console.log(`idle page: ${ticks} clock ticks of the renderer and GPU processes in 3 s, ` +
        `${(await lab.draws(page)) - frames} frames drawn`);
} finally {
    await browserLab.close();
}
