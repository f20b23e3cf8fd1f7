// Runs Quillmoss on the page's canvas: with the two files the page comes with, or with files of
// one's own chosen or dropped onto the page, which start the program again.
"use strict";

const quillmossPage = (() => {
    const fileNames = ["Quillmoss.glsl", "RedLeavesTexture.bmp"];
    const output = document.getElementById("output");
    const statusLine = document.getElementById("status");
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

    // A canvas of its own for each run, so that nothing of an earlier one stays on it.
    function freshCanvas() {
        const canvas = document.createElement("canvas");
        canvas.id = "canvas";
        canvas.width = 800;
        canvas.height = 600;
        canvas.tabIndex = -1;
        canvas.addEventListener("contextmenu", event => event.preventDefault());
        document.getElementById("canvas").replaceWith(canvas);
        return canvas;
    }

    // Asks a running program to end, as a window's close control would, and waits for it.
    async function stop(run) {
        if (run.ended) {
            return;
        }
        run.module.quillmossCloseRequested = true;
        if (run.module.quillmossWake) {
            run.module.quillmossWake();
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
        const files = new Map(ownFiles);
        const run = {ended: false};
        run.finished = new Promise(resolve => {
            const end = text => {
                run.ended = true;
                statusLine.textContent = text;
                resolve();
            };
            run.module = {
                canvas: freshCanvas(),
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
                onExit: status => end(`Quillmoss ended with status ${status}.`),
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
    window.addEventListener("load", start);

    return {
        // Starts the program again with these files: a name to its bytes, or to null to leave
        // that file out.
        restart(files) {
            ownFiles = new Map(Object.entries(files));
            return start();
        },
        // The running program's module, as emscripten made it.
        program: () => (current ? current.module : null),
        // Resolves when the program on the canvas has ended.
        finished: () => (current ? current.finished : Promise.resolve()),
    };
})();
