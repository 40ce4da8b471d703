// A card laid out in a module's MEMFS at /mnt/sd, where the console mounts
// it: the same in the checker's worker and in the Screen view. entries are
// the card's folders ({path, folder: true}) and files ({path, bytes}) by
// their paths from the card's root, in the order the browser gave them, a
// folder before what it holds; bytes is an ArrayBuffer, or null for a file
// whose content neither reads (it is left empty). Entries are made in that
// order, and memfs_order.js makes MEMFS list each folder so. FS is the
// module's FS object (emscripten's file system API).
import { inSlices } from "./page_turns.mjs";

export const CARD_ROOT = "/mnt/sd";
// Every file on the console's FAT card may run (vfat shows them 0755).
const CARD_FILE_MODE = 0o755;
// Entries laid out between two words of progress.
export const LAYOUT_LOT = 2000;

// A folder's path on the console, from its path on the card ("" for the
// card's root).
export function consolePath(path) {
    return path === "" ? CARD_ROOT : CARD_ROOT + "/" + path;
}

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

function emptyCardRoot(FS) {
    folderNodes = new Map();
    FS.chdir("/");
    if (FS.analyzePath(CARD_ROOT).exists)
        removeLaidOut(FS, CARD_ROOT);
    if (!FS.analyzePath("/mnt").exists)
        FS.mkdir("/mnt");
    FS.mkdir(CARD_ROOT);
}

// Most of a card's files are made empty, by their folder's own node (the
// folders kept by their paths while a card is laid out), with no lookup
// of the folder, nor of a name not there yet, for each file.
const S_IFREG = 0o100000;
let folderNodes = new Map();
function makeEmptyFile(FS, path) {
    const slash = path.lastIndexOf("/");
    const folder = path.slice(0, slash);
    const name = path.slice(slash + 1);
    let node = folderNodes.get(folder);
    if (!node) {
        node = FS.lookupPath(folder).node;
        folderNodes.set(folder, node);
    }
    if (name in node.contents)
        FS.create(path, CARD_FILE_MODE); // says it is there
    else
        node.node_ops.mknod(node, name, S_IFREG | CARD_FILE_MODE, 0);
}

function makeCardEntry(FS, entry) {
    const path = CARD_ROOT + "/" + entry.path;
    if (entry.folder) {
        FS.mkdir(path, CARD_FILE_MODE);
    } else if (entry.bytes) {
        FS.writeFile(path, new Uint8Array(entry.bytes));
        FS.chmod(path, CARD_FILE_MODE);
    } else {
        makeEmptyFile(FS, path);
    }
}

// onProgress(done, total), where given, is called after every lot.
export function layOutCard(FS, entries, onProgress) {
    emptyCardRoot(FS);
    const total = entries.length;
    entries.forEach((entry, i) => {
        makeCardEntry(FS, entry);
        if (onProgress && (i + 1) % LAYOUT_LOT === 0)
            onProgress(i + 1, total);
    });
}

// The same on the page's own thread, in slices with a turn for the
// browser between them (page_turns.mjs), so that a card of many files
// never stops the page from answering.
export async function layOutCardInLots(FS, entries) {
    emptyCardRoot(FS);
    await inSlices(entries, (entry) => makeCardEntry(FS, entry));
}
