// The checker's worker (worker.mjs), driven from the page. One worker
// checks card after card; it is made at load, with its blob: URL: once
// the browser holds a chosen card's thousands of files, making either
// waits on it for seconds. A check cut short by a new card, or failed,
// costs the worker, and a new one is made.

// source: the worker's text, which the page holds.
export function makeChecker(source) {
    const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
    let worker = new Worker(url);
    let busy = false;
    function freeWorker() {
        if (busy) {
            worker.terminate();
            worker = new Worker(url);
        }
        busy = true;
        return worker;
    }

    // Each job (a check, a fix) is told of only while it is the latest;
    // on(m) takes the worker's messages but "files", gathered here by
    // their part, and failed(message) takes a failure.
    function job(message, transfer, on, failed) {
        const mine = freeWorker();
        const current = () => mine === worker && busy;
        const files = { check: [], after: [] }; // the lots of files so far
        mine.onmessage = (event) => {
            if (!current())
                return;
            const m = event.data;
            if (m.kind === "files") {
                for (const file of m.files)
                    files[m.part].push(file);
                return;
            }
            // A worker that failed is not trusted again.
            if (m.kind === "done" || m.kind === "fixed")
                busy = false;
            if (m.kind === "failed")
                failed("The check failed in this browser: " + m.message);
            else
                on(m, files);
        };
        mine.onerror = (event) => {
            if (current())
                failed("The check could not run in this browser: " + (event.message || "the worker failed"));
        };
        mine.postMessage(message, transfer);
    }

    // Checks the card laid out from entries (card_layout.mjs), tavro
    // started in start (its path on the card). The worker takes the
    // entries' bytes. Only the latest job is told of:
    //   on.progress(done, total)  entries laid out so far
    //   on.checking()             the check itself has begun
    //   on.done(result)           { check, checkMs, layoutMs }: the check
    //                             as report_reading.mjs read it (each
    //                             file's text, folder, console path and rule); checkMs
    //                             the check's own time, layoutMs the
    //                             layout's
    //   on.failed(message)        it could not run
    function check(entries, start, on) {
        const transfer = entries.filter((e) => e.bytes).map((e) => e.bytes);
        job({ kind: "check", entries, start }, transfer, (m, files) => {
            if (m.kind === "progress")
                on.progress(m.done, m.total);
            else if (m.kind === "checking")
                on.checking();
            else if (m.kind === "done")
                on.done({ check: { ...m.check, files: files.check }, checkMs: m.checkMs, layoutMs: m.layoutMs });
        }, on.failed);
    }

    // tavro-check --fix on the card checked last, while no other job came
    // since: on.done(fix) with fix as readFix read it, or on.failed.
    function fix(on) {
        job({ kind: "fix" }, [], (m, files) => {
            if (m.kind === "fixed")
                on.done(m.fix.after ? { ...m.fix, after: { ...m.fix.after, files: files.after } } : m.fix);
        }, on.failed);
    }

    return { check, fix };
}
