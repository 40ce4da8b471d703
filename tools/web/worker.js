// The page's worker, after tavro-check's module (createTavroCheck) and
// card_layout.js in the same blob: lays each card it is given out in its
// MEMFS at /mnt/sd, as the console mounts it, and runs tavro-check's own
// main on it:
//   tavro-check --sd /mnt/sd START /mnt/sd
// and, where that warns, tavro-check --fix the same way on this copy (never
// the card), whose corrected tavro.conf is read back for the page to offer.
// Message in: {entries, start, progressEvery}. entries are as layOutCard
// takes them (card_layout.js). start is START's path
// from the root ("" for the root). Messages out: {kind: "progress", done,
// total} now and then, {kind: "checking"}, and last {kind: "done",
// status, lines, errors, checkMs, fix} or {kind: "failed", message}.
"use strict";

// The report goes to a file, as it would to a pipe or file on the command
// line: written in whole buffers, not a character at a time to a
// terminal's line callback. Appended to: tavro-check catches its own
// output with dup and dup2 now and then, and this emscripten's copies of a
// descriptor keep a position each, so that a plain stream would write the
// lines after a catch over the first ones.
const REPORT = "/tmp/report.txt";
function reportToFile(FS) {
    const stdout = FS.getStream(1);
    if (stdout)
        FS.close(stdout);
    FS.writeFile(REPORT, "");
    const stream = FS.open(REPORT, "a");
    if (stream.fd !== 1)
        throw new Error("the report file did not become standard output");
}

function readReport(FS) {
    const lines = FS.readFile(REPORT, { encoding: "utf8" }).split("\n");
    if (lines[lines.length - 1] === "")
        lines.pop();
    return lines;
}

// tavro-check --fix on the laid-out copy: {status, lines, errors, bytes},
// bytes being the tavro.conf it wrote (a Uint8Array), or null where it
// wrote none. A warning-free card has nothing --fix mends.
function fixCopy(module, start) {
    const FS = module.FS;
    errors = [];
    reportToFile(FS);
    FS.chdir("/");
    const status = module.callMain(["--fix", "--sd", CARD_ROOT, start, CARD_ROOT]);
    const lines = readReport(FS);
    const wrote = lines.includes("Wrote the new tavro.conf.");
    const bytes = wrote ? FS.readFile(start + "/tavro.conf") : null;
    return { status, lines, errors, bytes };
}

// The module is made as the worker starts, before it is given a card, and
// checks one card after another.
let errors = [];
const ready = createTavroCheck({ printErr: (line) => errors.push(line) });

self.onmessage = async (event) => {
    const card = event.data;
    errors = [];
    try {
        const module = await ready;
        const FS = module.FS;
        layOutCard(FS, card.entries, card.progressEvery || 2000,
            (done, total) => self.postMessage({ kind: "progress", done, total }));
        reportToFile(FS);
        self.postMessage({ kind: "checking" });
        const started = performance.now();
        const start = card.start ? CARD_ROOT + "/" + card.start : CARD_ROOT;
        const status = module.callMain(["--sd", CARD_ROOT, start, CARD_ROOT]);
        const checkMs = performance.now() - started;
        const lines = readReport(FS);
        const checkErrors = errors;
        const fix = status === 1 ? fixCopy(module, start) : null;
        self.postMessage({ kind: "done", status, lines, errors: checkErrors, checkMs, fix },
            fix && fix.bytes ? [fix.bytes.buffer] : []);
    } catch (error) {
        self.postMessage({ kind: "failed", message: String((error && error.message) || error) });
    }
};
