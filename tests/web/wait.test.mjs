// A limit of the browser lab gives a thing the idle machine's time times the tasks per
// processor, where there are more tasks than processors, and says so when it runs out.
import { test } from "node:test";
import assert from "node:assert/strict";
import { Limit, waitUntil } from "./wait.mjs";

test("scales by the tasks per processor and says so when it runs out", () => {
    const cases = [
        [{ tasks: 0, processors: 15 }, 10000],
        [{ tasks: 14, processors: 15 }, 10000],
        [{ tasks: 45, processors: 15 }, 30000],
        [{ tasks: 9, processors: 2 }, 45000],
    ];
    for (const [load, scaled] of cases) {
        const limit = new Limit(10000, load);
        assert.equal(limit.ms, scaled, JSON.stringify(load));
        const said = limit.ranOut("the page");
        for (const part of [`waited ${scaled / 1000} s for the page`, "10 s for an idle machine",
            ` on ${load.processors} processors`, "the machine may be loaded"]) {
            assert.ok(said.includes(part), `no "${part}" in: ${said}`);
        }
    }
});

test("waits until the condition holds, and no longer than its limit", async () => {
    let asked = 0;
    assert.equal(await waitUntil(() => ++asked === 3, new Limit(10000, { tasks: 0, processors: 1 }),
        1), true);
    assert.equal(asked, 3);
    const start = Date.now();
    assert.equal(await waitUntil(() => false, new Limit(50, { tasks: 0, processors: 1 }), 1),
        false);
    assert.ok(Date.now() - start >= 50);
});
