// Runs Quillmoss on the page's canvas: with the two files the page comes with, or with files of
// one's own chosen or dropped onto the page, which start the program again.
"use strict";

const quillmossPage = (() => {
    const fileNames = ["Quillmoss.glsl", "RedLeavesTexture.bmp"];
    // The page's side of what it shares with the program, as app/event_wait.h describes it.
    const closeRequestedProperty = "quillmossCloseRequested";
    const wakeProperty = "quillmossWake";
    // The status with which the program ends when it has no window, and so no context.
    const noWindowStatus = -1;

    const output = document.getElementById("output");
    const statusLine = document.getElementById("status");
    const noWebgl2 = document.getElementById("no-webgl2");
    const filesInUse = document.getElementById("files-in-use");
    const pageFiles = document.getElementById("page-files");
    let current = null; // the run on the canvas: its module, and a promise of its end
    let ownFiles = new Map(); // a file name to its bytes, or to null for no such file

    // One line of the program's output, on the page and in the browser's console.
    function show(text, stream) {
        const line = document.createElement("span");
        line.className = stream;
        line.textContent = text + "\n";
        output.append(line);
        (stream === "stderr" ? console.error : console.log)(text);
    }

    // Which files the run reads, the user's or the page's own.
    function showFilesInUse(files) {
        const described = fileNames.map(name => {
            if (!files.has(name)) {
                return `the page's ${name}`;
            }
            const bytes = files.get(name);
            return bytes === null ? `no ${name}` :
                `your ${name} (${bytes.length.toLocaleString("en-US")} bytes)`;
        });
        filesInUse.textContent = `In use: ${described.join(" and ")}.`;
        pageFiles.disabled = files.size === 0;
    }

    // What the canvas shows, in words, for those who do not see it: the picture that the run
    // reads, and whose shaders draw it.
    function canvasLabel(files) {
        const picture = !files.has(fileNames[1]) ?
            "red, orange and yellow maple leaves on dark ground" :
            files.get(fileNames[1]) === null ? "no picture" : `your ${fileNames[1]}`;
        const shaders = files.has(fileNames[0]) ? `, with your ${fileNames[0]}` : "";
        return `A square of ${picture}, on black, as Quillmoss draws it${shaders}`;
    }

    // A canvas of its own for each run, so that nothing of an earlier one stays on it, with the
    // page's role and label for it.
    function freshCanvas(files) {
        const canvas = document.createElement("canvas");
        canvas.id = "canvas";
        canvas.setAttribute("role", "img");
        canvas.setAttribute("aria-label", canvasLabel(files));
        canvas.width = 800;
        canvas.height = 600;
        canvas.tabIndex = -1;
        canvas.addEventListener("contextmenu", event => event.preventDefault());
        document.getElementById("canvas").replaceWith(canvas);
        return canvas;
    }

    // GLFW leaves the canvas 1 by 1 pixel when the program ends, which would move the page's
    // text up. This follows the sizes the run gives the canvas, and returns what gives it back
    // the last of them, blank, once the run has ended.
    function keepShownSize(canvas) {
        let shown = { width: canvas.width, height: canvas.height };
        new MutationObserver(() => {
            if (canvas.width !== 1 || canvas.height !== 1) {
                shown = { width: canvas.width, height: canvas.height };
            }
        }).observe(canvas, { attributes: true, attributeFilter: ["width", "height"] });
        return () => Object.assign(canvas, shown);
    }

    // Without a WebGL 2 context GLFW makes no window; the page then says why, in its own words.
    function explainEnd(status) {
        noWebgl2.hidden = status !== noWindowStatus ||
            document.createElement("canvas").getContext("webgl2") !== null;
    }

    // Asks a running program to end, as a window's close control would, and waits for it.
    async function stop(run) {
        if (run.ended) {
            return;
        }
        run.module[closeRequestedProperty] = true;
        if (run.module[wakeProperty]) {
            run.module[wakeProperty]();
        }
        await run.finished;
    }

    async function start() {
        if (current) {
            const previous = current;
            current = null;
            await stop(previous);
        }
        output.textContent = "";
        statusLine.textContent = "Quillmoss is running.";
        noWebgl2.hidden = true;
        const files = new Map(ownFiles);
        showFilesInUse(files);
        const run = {ended: false};
        const canvas = freshCanvas(files);
        const restoreSize = keepShownSize(canvas);
        run.finished = new Promise(resolve => {
            const end = text => {
                run.ended = true;
                restoreSize();
                statusLine.textContent = text;
                resolve();
            };
            run.module = {
                canvas,
                print: text => show(text, "stdout"),
                printErr: text => show(text, "stderr"),
                // The files of one's own replace the preloaded ones before main starts.
                onRuntimeInitialized() {
                    for (const [name, bytes] of files) {
                        if (bytes === null) {
                            run.module.FS.unlink("/" + name);
                        } else {
                            run.module.FS.writeFile("/" + name, bytes);
                        }
                    }
                },
                onExit: status => {
                    explainEnd(status);
                    end(`Quillmoss ended with status ${status}.`);
                },
                onAbort: reason => end(`Quillmoss stopped: ${reason}`),
            };
        });
        current = run;
        createQuillmoss(run.module);
        run.module.canvas.focus();
        await run.finished;
    }

    // Takes the files whose names the program opens, and starts it again with them.
    async function openOwnFiles(fileList) {
        const taken = [...fileList].filter(file => fileNames.includes(file.name));
        if (taken.length === 0) {
            statusLine.textContent = `Only ${fileNames.join(" and ")} are read; nothing changed.`;
            return;
        }
        for (const file of taken) {
            ownFiles.set(file.name, new Uint8Array(await file.arrayBuffer()));
        }
        start();
    }

    document.getElementById("own-files").addEventListener("change", event => {
        openOwnFiles(event.target.files);
        event.target.value = "";
    });
    pageFiles.addEventListener("click", () => {
        ownFiles = new Map();
        start();
    });
    document.addEventListener("dragover", event => {
        event.preventDefault();
        document.body.classList.add("dropping");
    });
    document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
    document.addEventListener("drop", event => {
        event.preventDefault();
        document.body.classList.remove("dropping");
        openOwnFiles(event.dataTransfer.files);
    });
    // At once, as the page's last script, without waiting for the page's load event: the
    // program's code and files are on their way already, fetched from the page's head.
    start();

    // For the browser lab's tests only, not for the page itself:
    return {
        // Starts the program again with these files: a name to its bytes, or to null to leave
        // that file out.
        restart(files) {
            ownFiles = new Map(Object.entries(files));
            return start();
        },
        // The running program's module, as emscripten made it.
        program: () => (current ? current.module : null),
    };
})();
