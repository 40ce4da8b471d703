// worker_driving.mjs with a stand-in for the browser's Worker: the page
// hears only of its latest check or fix, one cut short costs its worker,
// a finished one does not, and the entries' bytes go to the worker rather
// than being copied. Node alone; no browser.
import assert from "node:assert/strict";
import { beforeEach, describe, it } from "node:test";
import { makeChecker } from "../../tools/web/worker_driving.mjs";

let workers = [];
class StandInWorker {
    constructor(url) {
        this.url = url;
        this.posted = [];
        this.terminated = false;
        workers.push(this);
    }
    postMessage(message, transfer) {
        this.posted.push({ message, transfer });
    }
    terminate() {
        this.terminated = true;
    }
    // What the worker would send.
    send(data) {
        this.onmessage({ data });
    }
}
globalThis.Worker = StandInWorker;

// What the page hears of one check.
function listener() {
    const heard = [];
    const on = {};
    for (const kind of ["progress", "checking", "done", "failed"])
        on[kind] = (...args) => heard.push([kind, ...args]);
    return { heard, on };
}

describe("driving the checker's worker", () => {
    beforeEach(() => { workers = []; });

    it("made at once from the page's text, and told of a check from start to end", () => {
        const checker = makeChecker("self.onmessage = () => {};");
        assert.equal(workers.length, 1);
        assert.match(workers[0].url, /^blob:/);
        const bytes = new ArrayBuffer(4);
        const entries = [{ path: "tavro", folder: true }, { path: "tavro/tavro.conf", bytes }, { path: "a.gpe", bytes: null }];
        const { heard, on } = listener();
        checker.check(entries, "tavro", on);
        assert.deepEqual(workers[0].posted, [{ message: { kind: "check", entries, start: "tavro" }, transfer: [bytes] }]);
        const result = { check: { verdict: "clean", files: [] }, checkMs: 12, layoutMs: 5 };
        workers[0].send({ kind: "progress", done: 2000, total: 4000 });
        workers[0].send({ kind: "checking" });
        workers[0].send({ kind: "done", ...result });
        assert.deepEqual(heard, [["progress", 2000, 4000], ["checking"], ["done", result]]);
        // Done, the worker checks the next card too.
        checker.check([], "", listener().on);
        assert.equal(workers.length, 1);
        assert.equal(workers[0].terminated, false);
    });

    it("the files, which come in lots, put back in their places in order", () => {
        const checker = makeChecker("");
        const { heard, on } = listener();
        checker.check([], "", on);
        const lot = (part, ...paths) => workers[0].send({ kind: "files", part, files: paths.map((path) => ({ path })) });
        lot("check", "a", "b");
        lot("check", "c");
        workers[0].send({ kind: "done", check: { verdict: "warnings", files: [] }, checkMs: 1, layoutMs: 1 });
        const [[kind, result]] = heard;
        assert.equal(kind, "done");
        assert.deepEqual(result.check, { verdict: "warnings", files: [{ path: "a" }, { path: "b" }, { path: "c" }] });
        // The fix, asked for after it, by the same worker; its check of
        // the card after --fix in lots too.
        const fixed = listener();
        checker.fix(fixed.on);
        assert.equal(workers.length, 1);
        assert.deepEqual(workers[0].posted.at(-1), { message: { kind: "fix" }, transfer: [] });
        lot("after", "a", "b", "a.bak");
        lot("after", "c");
        workers[0].send({ kind: "fixed", fix: { written: true, after: { verdict: "clean", files: [] } } });
        assert.deepEqual(fixed.heard.map(([k]) => k), ["done"]);
        assert.deepEqual(fixed.heard[0][1].after.files.map((f) => f.path), ["a", "b", "a.bak", "c"]);
        assert.equal(fixed.heard[0][1].written, true);
        // The next check starts with no files of the one before.
        const next = listener();
        checker.check([], "", next.on);
        assert.equal(workers.length, 1, "a fix that ended leaves the worker free");
        lot("check", "d");
        workers[0].send({ kind: "done", check: { files: [] }, checkMs: 1, layoutMs: 1 });
        assert.deepEqual(next.heard[0][1].check.files, [{ path: "d" }]);
    });

    it("a fix cut short by a new card is not heard of", () => {
        const checker = makeChecker("");
        checker.check([], "", listener().on);
        workers[0].send({ kind: "done", check: { files: [] }, checkMs: 1, layoutMs: 1 });
        const fixed = listener();
        checker.fix(fixed.on);
        const second = listener();
        checker.check([], "", second.on);
        assert.equal(workers[0].terminated, true);
        workers[0].send({ kind: "fixed", fix: { written: false, after: null } });
        assert.deepEqual(fixed.heard, []);
        workers[1].send({ kind: "done", check: { files: [] }, checkMs: 1, layoutMs: 1 });
        assert.deepEqual(second.heard.map(([k]) => k), ["done"]);
    });

    it("a new card while one is checked: the old worker goes, and its words with it", () => {
        const checker = makeChecker("");
        const first = listener();
        checker.check([], "", first.on);
        const second = listener();
        checker.check([], "", second.on);
        assert.equal(workers.length, 2);
        assert.equal(workers[0].terminated, true);
        workers[0].send({ kind: "done", check: null, checkMs: 1, layoutMs: 1 });
        workers[0].onerror({ message: "late" });
        assert.deepEqual(first.heard, []);
        workers[1].send({ kind: "checking" });
        assert.deepEqual(second.heard, [["checking"]]);
    });

    it("a check that fails says so, and costs its worker", () => {
        const checker = makeChecker("");
        const { heard, on } = listener();
        checker.check([], "", on);
        workers[0].send({ kind: "failed", message: "out of memory" });
        workers[0].onerror({ message: "" });
        assert.deepEqual(heard, [["failed", "The check failed in this browser: out of memory"],
            ["failed", "The check could not run in this browser: the worker failed"]]);
        checker.check([], "", listener().on);
        assert.equal(workers.length, 2, "a worker that failed is not trusted again");
    });
});
