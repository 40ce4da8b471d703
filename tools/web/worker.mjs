// The page's worker, after tavro-check's module (createTavroCheck) in the
// same blob: lays each card it is given out in its MEMFS at /mnt/sd, as
// the console mounts it, and runs tavro-check's own main on it, with the
// arguments report_reading.mjs gives; and when the page asks, tavro-check
// --fix the same way on this copy (never the card), whose corrected rules
// file comes in its report. --fix walks the card twice more, so it waits
// until the owner asks for it. It reads what tavro-check says only
// through report_reading.mjs, here, so that the page's thread gets plain
// data.
// Messages in: {kind: "check", entries, start}: entries as layOutCard
// takes them (card_layout.mjs), start START's path from the card's root
// ("" for the root); {kind: "fix"}: --fix on the card checked last.
// Messages out, for a check: {kind: "progress", done, total} now and then,
// {kind: "checking"}, {kind: "files", part: "check", files} for each lot
// of the check's files ({text, folder, consolePath, rule} of each: what
// the report and the Screen view read), and last {kind: "done", check,
// checkMs, layoutMs}
// (check as readCheck reads it, its files left out, as they came in
// lots); for a fix: lots of part "after" (the check after --fix), then
// {kind: "fixed", fix} (as readFix reads it). Or {kind: "failed",
// message}.
import { consolePath, layOutCard } from "./card_layout.mjs";
import { DEVICE } from "./device_facts.mjs";
import { checkArguments, fixArguments, readCheck, readFix } from "./report_reading.mjs";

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
    const output = module.FS.readFile(REPORT, { encoding: "utf8" });
    // Read, its bytes are let go.
    module.FS.truncate(REPORT, 0);
    return { status, output, errors, ms };
}

// The files go to the page in lots, each a message of its own: one message
// of 20,000 files took the page's thread 50 ms to unpack. Each with what
// the page uses of it alone: its line and folder, which the report shows,
// and its console path and rule, by which the Screen view says what a
// file it starts would run (screen_launch.mjs); the rest of what readCheck
// reads of a file doubled the page's copy of a large card's.
const FILES_LOT = 2000;
function postFiles(part, report) {
    for (let from = 0; from < report.files.length; from += FILES_LOT)
        self.postMessage({ kind: "files", part,
            files: report.files.slice(from, from + FILES_LOT).map(({ text, folder, consolePath, rule }) =>
                ({ text, folder, consolePath, rule })) });
    return { ...report, files: [] };
}

let checked = null; // the card checked last: { start }

function check(module, card) {
    const began = performance.now();
    layOutCard(module.FS, DEVICE.cardRoot, card.entries, (done, total) => self.postMessage({ kind: "progress", done, total }));
    const layoutMs = performance.now() - began;
    self.postMessage({ kind: "checking" });
    checked = { start: consolePath(DEVICE.cardRoot, card.start) };
    const ran = run(module, checkArguments(DEVICE.cardRoot, checked.start));
    self.postMessage({ kind: "done", check: postFiles("check", readCheck(ran)), checkMs: ran.ms, layoutMs });
}

function fix(module) {
    if (!checked)
        throw new Error("no card was checked");
    const fixed = readFix(run(module, fixArguments(DEVICE.cardRoot, checked.start)));
    // --fix changed the copy: another fix would start from its file.
    checked = null;
    const done = { kind: "fixed", fix: fixed.after ? { ...fixed, after: postFiles("after", fixed.after) } : fixed };
    self.postMessage(done, fixed.bytes ? [fixed.bytes.buffer] : []);
}

self.onmessage = async (event) => {
    try {
        const module = await ready;
        if (event.data.kind === "fix")
            fix(module);
        else
            check(module, event.data);
    } catch (error) {
        self.postMessage({ kind: "failed", message: String((error && error.message) || error) });
    }
};
