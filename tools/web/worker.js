// The page's worker, after tavro-check's module (createTavroCheck) in the
// same blob: lays each card it is given out in its MEMFS at /mnt/sd, as
// the console mounts it, and runs tavro-check's own main on it:
//   tavro-check --sd /mnt/sd START /mnt/sd
// Message in: {entries, start, progressEvery}. entries are the card's
// folders ({path, folder: true}) and files ({path, bytes}) by their paths
// from the card's root, in the order the browser gave them, a folder
// before what it holds; bytes is an ArrayBuffer, or null for a file whose
// content the check never reads (it is left empty). start is START's path
// from the root ("" for the root). Messages out: {kind: "progress", done,
// total} now and then, {kind: "checking"}, and last {kind: "done",
// status, lines, errors, checkMs} or {kind: "failed", message}.
"use strict";

const CARD = "/mnt/sd";
// Every file on the console's FAT card may run (vfat shows them 0755).
const FILE_MODE = 0o755;

// What a check before this one laid out, taken away.
function remove(FS, path) {
    if (FS.isDir(FS.lstat(path).mode)) {
        for (const name of FS.readdir(path))
            if (name !== "." && name !== "..")
                remove(FS, path + "/" + name);
        FS.rmdir(path);
    } else {
        FS.unlink(path);
    }
}

// MEMFS lists a folder's entries in the order they were made.
function layOut(FS, entries, progressEvery) {
    FS.chdir("/");
    if (FS.analyzePath(CARD).exists)
        remove(FS, CARD);
    if (!FS.analyzePath("/mnt").exists)
        FS.mkdir("/mnt");
    FS.mkdir(CARD);
    const total = entries.length;
    entries.forEach((entry, i) => {
        const path = CARD + "/" + entry.path;
        if (entry.folder) {
            FS.mkdir(path, FILE_MODE);
        } else {
            FS.writeFile(path, entry.bytes ? new Uint8Array(entry.bytes) : new Uint8Array(0));
            FS.chmod(path, FILE_MODE);
        }
        if ((i + 1) % progressEvery === 0)
            self.postMessage({ kind: "progress", done: i + 1, total });
    });
}

// The report goes to a file, as it would to a pipe or file on the command
// line: written in whole buffers, not a character at a time to a
// terminal's line callback.
const REPORT = "/tmp/report.txt";
function reportToFile(FS) {
    const stdout = FS.getStream(1);
    if (stdout)
        FS.close(stdout);
    const stream = FS.open(REPORT, "w");
    if (stream.fd !== 1)
        throw new Error("the report file did not become standard output");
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
        layOut(FS, card.entries, card.progressEvery || 2000);
        reportToFile(FS);
        self.postMessage({ kind: "checking" });
        const started = performance.now();
        const status = module.callMain(["--sd", CARD, card.start ? CARD + "/" + card.start : CARD, CARD]);
        const checkMs = performance.now() - started;
        const lines = FS.readFile(REPORT, { encoding: "utf8" }).split("\n");
        if (lines[lines.length - 1] === "")
            lines.pop();
        self.postMessage({ kind: "done", status, lines, errors, checkMs });
    } catch (error) {
        self.postMessage({ kind: "failed", message: String((error && error.message) || error) });
    }
};
