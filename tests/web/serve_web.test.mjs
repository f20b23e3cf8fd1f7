// The page's own server: the folder's files and nothing else, each asked about again by the
// browser that keeps it, and it goes on serving whatever a request holds.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serveFolder, listen } from "../../scripts/lib/serve-web.mjs";

let folder;
let server;
let origin;
before(async () => {
    folder = mkdtempSync(join(tmpdir(), "quillmoss-serve-"));
    writeFileSync(join(folder, "index.html"), "the page");
    writeFileSync(join(folder, "quillmoss.html"), "the page's address before");
    server = serveFolder(folder);
    origin = new URL(await listen(server)).origin;
});
after(() => {
    server.close();
    rmSync(folder, { recursive: true, force: true });
});

test("answers each request by what it asks for, and keeps serving", async () => {
    const cases = [
        ["/", 200, "the page"],
        ["/quillmoss.html", 200, "the page's address before"],
        ["/missing.js", 404, ""],
        ["/..%2f..%2f..%2fetc%2fpasswd", 404, ""],
        ["/%E0%A4%A", 400, ""],
        ["/index.html", 200, "the page"],
    ];
    for (const [path, status, body] of cases) {
        const response = await fetch(origin + path);
        assert.equal(response.status, status, path);
        assert.equal(await response.text(), body, path);
    }
});

test("lets a browser keep a file but ask again, and answers 304 while it has not changed",
    async () => {
        const first = await fetch(`${origin}/index.html`);
        assert.equal(first.headers.get("cache-control"), "no-cache");
        const etag = first.headers.get("etag");
        assert.match(etag, /^"[\w-]+"$/);
        const again = await fetch(`${origin}/index.html`, { headers: { "If-None-Match": etag } });
        assert.equal(again.status, 304);
        assert.equal(await again.text(), "");
        writeFileSync(join(folder, "index.html"), "the page, changed");
        const changed = await fetch(`${origin}/index.html`, { headers: { "If-None-Match": etag } });
        assert.equal(changed.status, 200);
        assert.equal(await changed.text(), "the page, changed");
        assert.notEqual(changed.headers.get("etag"), etag);
    });
