// Runs Quillmoss on the page's canvas: with the two files the page comes with, or with files of
// one's own chosen or dropped onto the page, which start the program again. The canvas fits the
// page and draws in the screen's own pixels; a control ends the program and starts it again;
// a lost WebGL context starts it again once the browser gives the context back; and a service
// worker keeps the page's files for visits without a network.
"use strict";

const quillmossPage = (() => {
    const fileNames = ["Quillmoss.glsl", "RedLeavesTexture.bmp"];
    // The page's side of what it shares with the program, as app/event_wait.h describes it.
    const closeRequestedProperty = "quillmossCloseRequested";
    const wakeProperty = "quillmossWake";
    // The status with which the program ends when it has no window, and so no context.
    const noWindowStatus = -1;
    // How long the page waits for a lost context to come back before it says that it has not.
    const contextReturnTime = 5000; // ms

    const output = document.getElementById("output");
    const statusLine = document.getElementById("status");
    const noWebgl2 = document.getElementById("no-webgl2");
    const filesInUse = document.getElementById("files-in-use");
    const pageFiles = document.getElementById("page-files");
    const runControl = document.getElementById("run-control");
    // The program's code, compiled, and its files, as emscripten packed them (the page's head
    // fetches them once), are given to every run, each run a copy of the files. A run then
    // starts within the task that finds them ready, without waiting for a fetch of its own:
    // nothing else that the browser does on the page (its first paint, its load event, the
    // icon) comes between the program's start and its first frame. They are of the page's own
    // version, whatever the server has since. Where they cannot be had, each run fetches its
    // own, as emscripten does, and fails as it does.
    const programParts = window.quillmossParts ?? Promise.resolve(null);
    function withProgramParts(module, { code, files }) {
        module.getPreloadedPackage = () => files.slice(0);
        module.instantiateWasm = (imports, receiveInstance) => {
            WebAssembly.instantiate(code, imports).then(instance =>
                receiveInstance(instance, code), reason => module.onAbort(reason));
            return {};
        };
    }

    let current = null; // the run on the canvas: its module, canvas, and a promise of its end
    let ownFiles = new Map(); // a file name to its bytes, or to null for no such file

    // The browser's console takes the program's lines in a batch once the program gives the
    // page control, after the frame it is drawing: a line costs the console far more than it
    // costs the page (some 40 ms for the six start-up lines in a Firefox under a driver), and
    // would hold the first frame back.
    const forConsole = [];
    function toConsole(text, stream) {
        if (forConsole.push([text, stream]) === 1) {
            queueMicrotask(() => {
                for (const [line, from] of forConsole.splice(0)) {
                    (from === "stderr" ? console.error : console.log)(line);
                }
            });
        }
    }

    // One line of the program's output, on the page and in the browser's console.
    function show(text, stream) {
        const line = document.createElement("span");
        line.className = stream;
        line.textContent = text + "\n";
        output.append(line);
        toConsole(text, stream);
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

    // The canvas's drawing buffer is its size on the page in the screen's own pixels, whatever
    // size GLFW gives it: the program then draws as sharp as the screen shows, and its
    // framebuffer-size callback sets the viewport, as on the desktop. Only while it runs: GLFW
    // leaves the canvas 1 by 1 pixel at the end, and the page's style keeps its place.
    function fitBuffer(canvas) {
        const run = current;
        if (!run || run.canvas !== canvas || run.ended || !run.module.setCanvasSize) {
            return;
        }
        const box = canvas.getBoundingClientRect();
        const width = Math.max(1, Math.round(box.width * devicePixelRatio));
        const height = Math.max(1, Math.round(box.height * devicePixelRatio));
        if (canvas.width !== width || canvas.height !== height) {
            run.module.setCanvasSize(width, height);
        }
    }

    // The buffer follows the canvas's size on the page (a window resized, a page reflowed), a
    // size that GLFW sets, and the screen's ratio of pixels (browser zoom, another screen).
    function followPageSize(canvas) {
        new ResizeObserver(() => fitBuffer(canvas)).observe(canvas);
        new MutationObserver(() => fitBuffer(canvas))
            .observe(canvas, { attributes: true, attributeFilter: ["width", "height"] });
    }
    function followPixelRatio() {
        matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener("change", () => {
            if (current) {
                fitBuffer(current.canvas);
            }
            followPixelRatio();
        }, { once: true });
    }
    followPixelRatio();

    // What the page does with a canvas that a run draws on.
    function takeCanvas(canvas) {
        canvas.addEventListener("contextmenu", event => event.preventDefault());
        canvas.addEventListener("webglcontextlost", event => contextLost(canvas, event));
        canvas.addEventListener("webglcontextrestored", () => contextRestored(canvas));
        followPageSize(canvas);
        return canvas;
    }

    // A canvas of its own for each run after the first, so that nothing of an earlier one stays
    // on it, with the page's role for it, in the tab order. The first run draws on the page's
    // own canvas, which nothing has drawn on yet: a new one in its place would have to be laid
    // out anew before the program starts.
    let pageCanvas = document.getElementById("canvas");
    function freshCanvas() {
        if (pageCanvas) {
            const canvas = pageCanvas;
            pageCanvas = null;
            return takeCanvas(canvas);
        }
        const canvas = document.createElement("canvas");
        canvas.id = "canvas";
        canvas.setAttribute("role", "img");
        canvas.width = 800;
        canvas.height = 600;
        canvas.tabIndex = 0;
        document.getElementById("canvas").replaceWith(canvas);
        return takeCanvas(canvas);
    }

    // GLFW takes keys from the whole window, and Tab and Backspace away from the page. As a
    // desktop window does, the program gets keys only while its canvas has focus, and never
    // Tab, which moves the focus on: Tab, and every key while the canvas has no focus, stops
    // here, on its way to GLFW's listeners on the window, which come after these. The page
    // listens to no key itself, and what a key does by default, in a button or the file
    // chooser, and Tab's move, it still does.
    for (const type of ["keydown", "keypress", "keyup"]) {
        window.addEventListener(type, event => {
            if (event.key === "Tab" || !current || document.activeElement !== current.canvas) {
                event.stopImmediatePropagation();
            }
        }, true);
    }

    // The control beside the canvas: it ends a running program as Escape does, and starts one
    // that has ended again, with the files in use.
    function showRunning(running) {
        runControl.textContent = running ? "End Quillmoss" : "Start Quillmoss again";
        runControl.disabled = false;
    }
    const againHint = 'The button "Start Quillmoss again" runs it again.';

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

    // A context that the browser takes away (a GPU reset, a driver update, a tab in the
    // background of a phone) leaves the canvas blank. The program ends, since whatever it made
    // is gone with the context; the page lets the browser give the context back, and starts the
    // program again on it then.
    function contextLost(canvas, event) {
        event.preventDefault(); // without it, the browser never gives the context back
        const run = current;
        if (!run || run.canvas !== canvas || run.ended) {
            return;
        }
        run.lost = setTimeout(() => {
            statusLine.textContent = 'The WebGL context has not come back. The button "Start ' +
                'Quillmoss again" runs it again on a new one; a reload of the page does too.';
        }, contextReturnTime);
        canvas.setAttribute("aria-label", "A blank canvas: the browser has taken its WebGL " +
            "context away");
        statusLine.textContent = "The browser has taken the canvas's WebGL context away. " +
            "Quillmoss starts again when the browser gives it back.";
        stop(run);
    }

    function contextRestored(canvas) {
        if (current && current.canvas === canvas && current.lost) {
            clearTimeout(current.lost);
            start(canvas);
        }
    }

    // Starts the program with the files in use, on a fresh canvas or on the one given.
    async function start(canvasToReuse = null) {
        // Before anything of the run: a start or a stop that comes meanwhile then finds the
        // run before it on the canvas, as it would without the wait.
        const parts = await programParts;
        if (current) {
            const previous = current;
            current = null;
            clearTimeout(previous.lost);
            await stop(previous);
        }
        output.textContent = "";
        statusLine.textContent = "Quillmoss is running.";
        noWebgl2.hidden = true;
        const files = new Map(ownFiles);
        showFilesInUse(files);
        showRunning(true);
        const canvas = canvasToReuse ?? freshCanvas();
        canvas.setAttribute("aria-label", canvasLabel(files));
        const run = { ended: false, lost: null, canvas };
        run.finished = new Promise(resolve => {
            const end = text => {
                run.ended = true;
                if (current === run) {
                    showRunning(false);
                    if (!run.lost) {
                        canvas.setAttribute("aria-label", "A blank canvas: Quillmoss has ended");
                        statusLine.textContent = `${text} ${againHint}`;
                    }
                }
                resolve();
            };
            run.module = {
                canvas,
                print: text => show(text, "stdout"),
                printErr: text => show(text, "stderr"),
                // The files of one's own replace the preloaded ones before main starts.
                onRuntimeInitialized() {
                    // Once main has drawn the first frame and given the page control, the
                    // buffer is fitted to the canvas on the page, which GLFW has just made
                    // 800 by 600 pixels, maybe as it was, so that neither observer sees it
                    // (and the page's size was seen before the program could take it), and
                    // the canvas takes the focus, so that the program gets keys. Not before:
                    // the page's layout, and a first focus on the page, which costs Firefox
                    // some 5 ms, would hold that frame back.
                    queueMicrotask(() => {
                        fitBuffer(canvas);
                        canvas.focus();
                    });
                    for (const [name, bytes] of files) {
                        if (bytes === null) {
                            run.module.FS.unlink("/" + name);
                        } else {
                            run.module.FS.writeFile("/" + name, bytes);
                        }
                    }
                },
                onExit: status => {
                    if (current === run && !run.lost) {
                        explainEnd(status);
                    }
                    end(`Quillmoss ended with status ${status}.`);
                },
                onAbort: reason => end(`Quillmoss stopped: ${reason}`),
            };
        });
        current = run;
        if (parts) {
            withProgramParts(run.module, parts);
        }
        createQuillmoss(run.module);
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

    runControl.addEventListener("click", () => {
        if (current && !current.ended) {
            stop(current);
        } else {
            start();
        }
    });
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
    // At once, as soon as the program's script has run, without waiting for the page's load
    // event: the program's code and files are on their way already, fetched from the page's
    // head. The two scripts run in the order they come. The load event comes once both have
    // run or failed, so a program's script that did not come, before this one or after, is
    // known by then, and the page says so.
    if (typeof createQuillmoss === "function") {
        start();
    } else {
        document.getElementById("program-script").addEventListener("load", () => start());
    }
    addEventListener("load", () => {
        if (typeof createQuillmoss !== "function") {
            statusLine.textContent = "The program's code did not arrive. A reload of the page " +
                "fetches it again.";
        }
    });
    // The service worker keeps the page's files for the next visits, also without a network.
    // It fetches them all once more when it is installed, so it is registered only once the
    // page has its own, and once the browser is idle, after the program's first frame: its
    // work would otherwise delay that frame. A browser that has no service workers, or refuses
    // this one, still runs the page from the network.
    if ("serviceWorker" in navigator) {
        const whenIdle = window.requestIdleCallback ?? (callback => setTimeout(callback, 0));
        addEventListener("load", () => whenIdle(() => {
            navigator.serviceWorker.register("service-worker.js").catch(() => {});
        }));
    }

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
