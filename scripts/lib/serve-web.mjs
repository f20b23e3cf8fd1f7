// Serves a folder on the loopback address, for the web page: node serve-web.mjs FOLDER [PORT].
// Prints the page's address once it listens; port 0, the default, takes any free port.
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { extname, join, normalize, sep } from "node:path";

const types = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
};

// A server of the folder's files, without listings and without anything outside it. A browser
// may keep what it was sent, but asks again each time whether it has changed: each answer names
// its file's version by its size and time of change (ETag), as common servers do, and a request
// that names the same version gets a 304 without the file.
export function serveFolder(folder) {
    const root = normalize(folder + sep);
    return createServer(async (request, response) => {
        let path;
        try {
            path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
        } catch {
            response.writeHead(400).end(); // a malformed escape, which must not end the server
            return;
        }
        const file = normalize(join(root, path.endsWith("/") ? path + "index.html" : path));
        if (!file.startsWith(root) || request.method !== "GET") {
            response.writeHead(404).end();
            return;
        }
        try {
            const { size, mtimeMs } = await stat(file);
            const etag = `"${size.toString(16)}-${Math.round(mtimeMs * 1000).toString(16)}"`;
            const headers = {
                "Content-Type": types[extname(file)] ?? "application/octet-stream",
                "Cache-Control": "no-cache",
                ETag: etag,
            };
            if (request.headers["if-none-match"] === etag) {
                response.writeHead(304, headers).end();
            } else {
                const body = await readFile(file);
                response.writeHead(200, headers).end(body);
            }
        } catch {
            response.writeHead(404).end();
        }
    });
}

// Listens on 127.0.0.1 and resolves with the page's address, the folder's own.
export function listen(server, port = 0) {
    return new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(port, "127.0.0.1", () =>
            resolve(`http://127.0.0.1:${server.address().port}/`));
    });
}

if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split(sep).pop())) {
    const [folder, port = "0"] = process.argv.slice(2);
    const address = await listen(serveFolder(folder), Number(port));
    console.log(`Quillmoss is served at ${address} (Ctrl+C stops it)`);
}
