// A card laid out in a module's MEMFS at /mnt/sd, where the console mounts
// it: the same in the checker's worker and in the Screen view. entries are
// the card's folders ({path, folder: true}) and files ({path, bytes}) by
// their paths from the card's root, in the order the browser gave them, a
// folder before what it holds; bytes is an ArrayBuffer, or null for a file
// whose content neither reads (it is left empty). Entries are made in that
// order, and memfs_order.js makes MEMFS list each folder so.
"use strict";

const CARD_ROOT = "/mnt/sd";
// Every file on the console's FAT card may run (vfat shows them 0755).
const CARD_FILE_MODE = 0o755;

// What an earlier card left, taken away.
function removeLaidOut(FS, path) {
    if (FS.isDir(FS.lstat(path).mode)) {
        for (const name of FS.readdir(path))
            if (name !== "." && name !== "..")
                removeLaidOut(FS, path + "/" + name);
        FS.rmdir(path);
    } else {
        FS.unlink(path);
    }
}

// onProgress(done, total) is called after every `every` entries.
function layOutCard(FS, entries, every, onProgress) {
    FS.chdir("/");
    if (FS.analyzePath(CARD_ROOT).exists)
        removeLaidOut(FS, CARD_ROOT);
    if (!FS.analyzePath("/mnt").exists)
        FS.mkdir("/mnt");
    FS.mkdir(CARD_ROOT);
    const total = entries.length;
    entries.forEach((entry, i) => {
        makeCardEntry(FS, entry);
        if (onProgress && (i + 1) % every === 0)
            onProgress(i + 1, total);
    });
}

function makeCardEntry(FS, entry) {
    const path = CARD_ROOT + "/" + entry.path;
    if (entry.folder) {
        FS.mkdir(path, CARD_FILE_MODE);
    } else {
        FS.writeFile(path, entry.bytes ? new Uint8Array(entry.bytes) : new Uint8Array(0));
        FS.chmod(path, CARD_FILE_MODE);
    }
}

// The same on the page's own thread, a lot at a time with a turn for the
// browser between lots, so that a card of many files never stops the page
// from answering.
async function layOutCardInLots(FS, entries, lot) {
    layOutCard(FS, [], lot);
    for (let from = 0; from < entries.length; from += lot) {
        for (const entry of entries.slice(from, from + lot))
            makeCardEntry(FS, entry);
        await new Promise((resolve) => setTimeout(resolve, 0));
    }
}
