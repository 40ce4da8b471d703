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

    // Checks the card laid out from entries (card_layout.mjs), tavro
    // started in start (its path on the card). The worker takes the
    // entries' bytes. Only the latest check is told of:
    //   on.progress(done, total)  entries laid out so far
    //   on.checking()             the check itself has begun
    //   on.done(result)           { check, fix, checkMs }: the check and
    //                             --fix as report_reading.mjs read them,
    //                             fix null where it did not run; checkMs
    //                             the check's own time
    //   on.failed(message)        it could not run
    function check(entries, start, on) {
        const mine = freeWorker();
        const current = () => mine === worker && busy;
        const files = { check: [], after: [] }; // the lots of files so far
        mine.onmessage = (event) => {
            if (!current())
                return;
            const m = event.data;
            if (m.kind === "progress") {
                on.progress(m.done, m.total);
            } else if (m.kind === "checking") {
                on.checking();
            } else if (m.kind === "files") {
                for (const file of m.files)
                    files[m.part].push(file);
            } else if (m.kind === "done") {
                busy = false;
                const check = { ...m.check, files: files.check };
                const fix = m.fix && m.fix.after ? { ...m.fix, after: { ...m.fix.after, files: files.after } } : m.fix;
                on.done({ check, fix, checkMs: m.checkMs });
            } else {
                on.failed("The check failed in this browser: " + m.message);
            }
        };
        mine.onerror = (event) => {
            if (current())
                on.failed("The check could not run in this browser: " + (event.message || "the worker failed"));
        };
        const transfer = entries.filter((e) => e.bytes).map((e) => e.bytes);
        mine.postMessage({ entries, start }, transfer);
    }

    return { check };
}
