// The page's worker, after tavro-check's module (createTavroCheck) in the
// same blob: lays each card it is given out in its MEMFS at /mnt/sd, as
// the console mounts it, and runs tavro-check's own main on it, with the
// arguments report_reading.mjs gives; where that warns, tavro-check --fix
// the same way on this copy (never the card), whose corrected rules file
// comes in its report. It reads what tavro-check says only through
// report_reading.mjs, here, so that the page's thread gets plain data.
// Message in: {entries, start}: entries as layOutCard takes them
// (card_layout.mjs), start START's path from the card's root ("" for the
// root). Messages out: {kind: "progress", done, total} now and then,
// {kind: "checking"}, {kind: "files", part, files} for each lot of the
// files of the check (part "check") and of the check after --fix
// ("after"), and last {kind: "done", check, fix, checkMs} (check as
// readCheck reads it, fix as readFix does, or null where --fix did not
// run; their files left out, as they came in lots) or {kind: "failed",
// message}.
import { consolePath, layOutCard } from "./card_layout.mjs";
import { DEVICE } from "./device_facts.mjs";
import { checkArguments, fixArguments, mayFix, readCheck, readFix } from "./report_reading.mjs";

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

// The module is made as the worker starts, before it is given a card, and
// checks one card after another.
let errors = [];
const ready = createTavroCheck({ printErr: (line) => errors.push(line) });

// One call of tavro-check's main from the card's root: {status, output,
// errors}, and ms, how long main took.
function run(module, args) {
    errors = [];
    reportToFile(module.FS);
    module.FS.chdir("/");
    const started = performance.now();
    const status = module.callMain(args);
    const ms = performance.now() - started;
    return { status, output: module.FS.readFile(REPORT, { encoding: "utf8" }), errors, ms };
}

// The files go to the page in lots, each a message of its own: one message
// of 20,000 files took the page's thread 50 ms to unpack.
const FILES_LOT = 2000;
function postFiles(part, report) {
    for (let from = 0; from < report.files.length; from += FILES_LOT)
        self.postMessage({ kind: "files", part, files: report.files.slice(from, from + FILES_LOT) });
    return { ...report, files: [] };
}

self.onmessage = async (event) => {
    const card = event.data;
    try {
        const module = await ready;
        layOutCard(module.FS, DEVICE.cardRoot, card.entries,
            (done, total) => self.postMessage({ kind: "progress", done, total }));
        self.postMessage({ kind: "checking" });
        const start = consolePath(DEVICE.cardRoot, card.start);
        const checked = run(module, checkArguments(DEVICE.cardRoot, start));
        const check = readCheck(checked);
        const fix = mayFix(check) ? readFix(run(module, fixArguments(DEVICE.cardRoot, start))) : null;
        const done = { kind: "done", check: postFiles("check", check), fix, checkMs: checked.ms };
        if (fix && fix.after)
            done.fix = { ...fix, after: postFiles("after", fix.after) };
        self.postMessage(done, fix && fix.bytes ? [fix.bytes.buffer] : []);
    } catch (error) {
        self.postMessage({ kind: "failed", message: String((error && error.message) || error) });
    }
};
