// The page's worker, after tavro-check's module (createTavroCheck) in the
// same blob: lays each card it is given out in its MEMFS at /mnt/sd, as
// the console mounts it, and runs tavro-check's own main on it, with the
// arguments report_reading.mjs gives; where that warns, tavro-check --fix
// the same way on this copy (never the card), whose corrected rules file
// is read back for the page to offer. It reads nothing of what
// tavro-check says but through report_reading.mjs.
// Message in: {entries, start}: entries as layOutCard takes them
// (card_layout.mjs), start START's path from the card's root ("" for the
// root). Messages out: {kind: "progress", done, total} now and then,
// {kind: "checking"}, and last {kind: "done", check, fix, checkMs} (runs
// as report_reading.mjs reads them, fix with the bytes it wrote) or
// {kind: "failed", message}.
import { CARD_ROOT, consolePath, layOutCard } from "./card_layout.mjs";
import { DEVICE } from "./device_facts.mjs";
import { checkArguments, fixArguments, fixWrote, mayFix } from "./report_reading.mjs";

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

// tavro-check --fix on the laid-out copy, with bytes: the rules file it
// wrote (a Uint8Array), or null where it wrote none.
function fixCopy(module, start) {
    const fix = run(module, fixArguments(CARD_ROOT, start));
    fix.bytes = fixWrote(fix) ? module.FS.readFile(start + "/" + DEVICE.rulesFile) : null;
    return fix;
}

self.onmessage = async (event) => {
    const card = event.data;
    try {
        const module = await ready;
        layOutCard(module.FS, card.entries, (done, total) => self.postMessage({ kind: "progress", done, total }));
        self.postMessage({ kind: "checking" });
        const start = consolePath(card.start);
        const check = run(module, checkArguments(CARD_ROOT, start));
        const fix = mayFix(check) ? fixCopy(module, start) : null;
        self.postMessage({ kind: "done", check, fix, checkMs: check.ms }, fix && fix.bytes ? [fix.bytes.buffer] : []);
    } catch (error) {
        self.postMessage({ kind: "failed", message: String((error && error.message) || error) });
    }
};
