// Files of one's own, through the page's file chooser or dropped onto the page: they replace
// the two files the page comes with and start the program again, and the page says which files
// are in use and has a button back to its own.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import * as lab from "./lab.mjs";

const defaultShaders = readFileSync(join(lab.sourceDir, "data/Quillmoss.glsl"), "utf8");
const defaultPicture = join(lab.sourceDir, "data/RedLeavesTexture.bmp");
// The default shaders with a fault on line 11 of the fragment block.
const call = "texture(theTextureMap, texCoord).rgb";
const brokenShaders = defaultShaders.replace(call, call + "x");

let browserLab;
let scratch;
before(async () => {
    browserLab = await lab.startLab();
    scratch = lab.scratchDir();
});
after(async () => {
    await browserLab.close();
});

// A file of the given name in a folder of its own, as a user's file would be.
function userFile(name, content) {
    const folder = lab.scratchDir();
    writeFileSync(join(folder, name), content);
    return join(folder, name);
}

async function stderrText(page) {
    return (await lab.outputLines(page)).filter(([stream]) => stream === "stderr")
        .map(([, text]) => text).join("\n");
}

async function escapeEndsWithZero(page) {
    await page.keyboard.press("Escape");
    await lab.waitForEnd(page);
    assert.equal(await lab.statusText(page), lab.endedStatus(0));
}

test("a picture of four quadrants, chosen, stands upright and unmirrored, and the canvas's " +
    "label names it", async () => {
    const page = await lab.drawnPage(browserLab);
    const quadrants = join(lab.scratchDir(), "RedLeavesTexture.bmp");
    lab.probe("write-quadrants", quadrants);
    await lab.chooseFiles(page, [quadrants]);
    const capture = await lab.captureCanvas(page, join(scratch, "quadrants.ppm"));
    assert.equal(lab.probe("quadrants", capture), null);
    assert.equal(await page.evaluate(() =>
        document.getElementById("canvas").getAttribute("aria-label")),
        "A square of your RedLeavesTexture.bmp, on black, as Quillmoss draws it");
    // the run before it was ended, and this one starts with the six lines again
    assert.equal((await lab.outputLines(page)).length, 6);
    await escapeEndsWithZero(page);
    await page.close();
});

test("the README's example, dropped onto the page, paints the square orange", async () => {
    const readme = readFileSync(join(lab.sourceDir, "README.md"), "utf8");
    const example = /<!-- shader example -->\n```\n([^]*?)```\n/.exec(readme);
    assert.ok(example, "no example in the README");
    const page = await lab.drawnPage(browserLab);
    const frames = await lab.draws(page);
    await page.evaluate(text => {
        const files = new DataTransfer();
        files.items.add(new File([text], "Quillmoss.glsl"));
        document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: files, bubbles: true }));
    }, example[1]);
    await page.waitForFunction(count => window.quillmossDraws > count, frames, { timeout: 30000 });
    const capture = await lab.captureCanvas(page, join(scratch, "orange.ppm"));
    assert.equal(lab.probe("uniform", capture, "255", "128", "0", "1"), null);
    assert.equal(await stderrText(page), "");
    await page.close();
});

test("a broken shader is reported with its block's own line number, the canvas stays black, " +
    "and the page goes on", async () => {
        const page = await lab.drawnPage(browserLab);
        const drawnBefore = await lab.draws(page);
        await lab.chooseFiles(page, [userFile("Quillmoss.glsl", brokenShaders)]);
        const said = await stderrText(page);
        assert.match(said, /^GlShaderMgr compilation::Shader compilation failed!\n/);
        // line 11 of the fragment block, whatever the rewrite for GLSL ES added before it
        assert.match(said, /\b0:11\b[^\n]*rgbx/);
        assert.match(said, /\n {4}Above error from compiling SquareFragment\.$/);
        const capture = await lab.captureCanvas(page, join(scratch, "broken.ppm"));
        assert.equal(lab.probe("black", capture), null);
        // The set-up's own error first, as on the desktop: the sampler set on program 0. Then
        // what WebGL adds, once a frame, as it draws with no program; and in a browser whose
        // context refuses a uniform set at no location with no program in use, once for the
        // set-up's call too. Nothing dropped and nothing more.
        const frames = (await lab.draws(page)) - drawnBefore;
        const refusesUniformWithoutProgram = await page.evaluate(() => {
            const context = document.createElement("canvas").getContext("webgl2");
            context.useProgram(null);
            context.uniform1i(null, 0);
            return context.getError() === context.INVALID_OPERATION;
        });
        const errors = (await lab.outputLines(page)).filter(([stream]) => stream === "stdout")
            .slice(6).map(([, text]) => text);
        assert.ok(frames > 0);
        assert.deepEqual(errors, ["OpenGL ERROR: GL_INVALID_VALUE.",
            ...Array(frames + (refusesUniformWithoutProgram ? 1 : 0))
                .fill("OpenGL ERROR: GL_INVALID_OPERATION.")]);
        await escapeEndsWithZero(page);
        await page.close();
    });

test("a missing picture is reported, and the page goes on", async () => {
    const page = await lab.drawnPage(browserLab);
    await page.evaluate(() => quillmossPage.restart({ "RedLeavesTexture.bmp": null }) && null);
    await page.waitForFunction(() => /Unable to open file/.test(document.getElementById("output").textContent));
    assert.equal(await stderrText(page), "Unable to open file: RedLeavesTexture.bmp");
    assert.equal(await lab.statusText(page), "Quillmoss is running.");
    assert.equal((await lab.filesInUse(page)).text,
        "In use: the page's Quillmoss.glsl and no RedLeavesTexture.bmp.");
    await escapeEndsWithZero(page);
    await page.close();
});

test("a geometry block is refused in the shader manager's words, and the page goes on",
    async () => {
        const geometry = "#beginglsl geometryshader SquareGeometry\n#version 150\n" +
            "layout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n" +
            "void main() {}\n#endglsl\n";
        const page = await lab.drawnPage(browserLab);
        await lab.chooseFiles(page, [userFile("Quillmoss.glsl", defaultShaders + geometry),
            defaultPicture]);
        assert.equal(await stderrText(page),
            "GlShaderMgr::CompileAndLinkAll: Cannot compile SquareGeometry: " +
            "WebGL 2 has no geometry shaders.");
        await escapeEndsWithZero(page);
        await page.close();
    });

test("a file of another name changes nothing", async () => {
    const page = await lab.drawnPage(browserLab);
    const frames = await lab.draws(page);
    await page.setInputFiles("#own-files", [userFile("notes.txt", "hello")]);
    assert.match(await lab.statusText(page), /^Only Quillmoss\.glsl and RedLeavesTexture\.bmp/);
    await lab.afterTwoAnimationFrames(page);
    assert.equal(await lab.draws(page), frames);
    await page.close();
});

test("the page names the files in use, the choices add up, its button brings back its own, " +
    "and no end on the way leaves anything uncaught", async () => {
        const pageFiles = {
            text: "In use: the page's Quillmoss.glsl and the page's RedLeavesTexture.bmp.",
            button: false,
        };
        const page = await lab.drawnPage(browserLab);
        assert.deepEqual(await lab.filesInUse(page), pageFiles);

        const yourShaders = `your Quillmoss.glsl (${Buffer.byteLength(brokenShaders)
            .toLocaleString("en-US")} bytes)`;
        await lab.chooseFiles(page, [userFile("Quillmoss.glsl", brokenShaders)]);
        assert.deepEqual(await lab.filesInUse(page), {
            text: `In use: ${yourShaders} and the page's RedLeavesTexture.bmp.`, button: true,
        });

        // a picture chosen later keeps the shaders chosen before
        const quadrants = join(lab.scratchDir(), "RedLeavesTexture.bmp");
        lab.probe("write-quadrants", quadrants);
        await lab.chooseFiles(page, [quadrants]);
        assert.deepEqual(await lab.filesInUse(page), {
            text: `In use: ${yourShaders} and your RedLeavesTexture.bmp ` +
                `(${statSync(quadrants).size.toLocaleString("en-US")} bytes).`,
            button: true,
        });
        assert.match(await stderrText(page), /^GlShaderMgr compilation::Shader compilation failed!/);

        await lab.backToPageFiles(page);
        assert.deepEqual(await lab.filesInUse(page), pageFiles);
        assert.equal(await stderrText(page), "");
        const capture = await lab.captureCanvas(page, join(scratch, "page-files.ppm"));
        assert.equal(lab.probe("picture", capture, defaultPicture), null);
        await escapeEndsWithZero(page);
        assert.deepEqual(lab.uncaught(page), []);
        await page.close();
    });
