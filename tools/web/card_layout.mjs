// A card laid out in a module's MEMFS at root, where the console mounts
// it: the same in the checker's worker and in the Screen view. root is
// DEVICE.cardRoot (device_facts.mjs), which the callers pass in, so that
// node's tests import this module as it is. entries are
// the card's folders ({path, folder: true}) and files ({path, bytes}) by
// their paths from the card's root, in the order the browser gave them, a
// folder before what it holds; bytes is an ArrayBuffer, or null for a file
// whose content neither reads (it is left empty). Entries are made in that
// order, and memfs_order.js makes MEMFS list each folder so. FS is the
// module's FS object (emscripten's file system API).
import { inSlices } from "./page_turns.mjs";

// Every file on the console's FAT card may run (vfat shows them 0755).
const CARD_FILE_MODE = 0o755;
// Entries laid out between two words of progress.
export const LAYOUT_LOT = 2000;

// A folder's path on the console, from its path on the card ("" for the
// card's root).
export function consolePath(root, path) {
    return path === "" ? root : root + "/" + path;
}

// The entries by the names the console shows, for the Screen view:
// consoleNames(path) gives a path from the card's root as the console
// names it (tavro-check's card view, from the Screen view's module). Two
// entries the console would show by one name keep the first; the later
// one, and all it holds, is left out. Only a card that is not FAT holds
// such a pair (FAT looks names up letters' case aside). Gives { entries,
// left }, left the paths left out as the computer names them. In slices
// (page_turns.mjs), as the layout is: a name is a call into the module.
export async function asConsoleShows(entries, consoleNames) {
    const named = [];
    const left = [];
    const made = new Set();
    const leftFolders = new Set();
    await inSlices(entries, (entry) => {
        const slash = entry.path.lastIndexOf("/");
        if (slash >= 0 && leftFolders.has(entry.path.slice(0, slash))) {
            if (entry.folder)
                leftFolders.add(entry.path);
            return;
        }
        const path = consoleNames(entry.path);
        if (made.has(path)) {
            left.push(entry.path);
            if (entry.folder)
                leftFolders.add(entry.path);
            return;
        }
        made.add(path);
        named.push({ ...entry, path });
    });
    return { entries: named, left };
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

// root made anew and empty, with the folders above it.
function emptyCardRoot(FS, root) {
    folderNodes = new Map();
    FS.chdir("/");
    if (FS.analyzePath(root).exists)
        removeLaidOut(FS, root);
    let above = "";
    for (const name of root.split("/").slice(1, -1)) {
        above += "/" + name;
        if (!FS.analyzePath(above).exists)
            FS.mkdir(above);
    }
    FS.mkdir(root);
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

function makeCardEntry(FS, root, entry) {
    const path = root + "/" + entry.path;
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
export function layOutCard(FS, root, entries, onProgress) {
    emptyCardRoot(FS, root);
    const total = entries.length;
    entries.forEach((entry, i) => {
        makeCardEntry(FS, root, entry);
        if (onProgress && (i + 1) % LAYOUT_LOT === 0)
            onProgress(i + 1, total);
    });
}

// The Screen view's card, each folder's entries made only once tavro
// looks into it (a lookup of a name in it, its listing, its removal): the
// console's tavro opens a few folders of a card, and a whole card laid out
// a second time, beside the check's, held tens of MB of nodes for 100,000
// files. Each folder's entries are made in the order given, as
// layOutCardInLots makes them, so that tavro sees the same card. The
// folders on the way to start (a folder's path from the card's root, as
// the entries name it) are made now, in slices (page_turns.mjs), so that
// tavro's start waits on no folder of many files; a folder opened later is
// made in one go, as tavro opens it.
export async function layOutCardAsOpened(FS, root, entries, start) {
    // What an earlier card left waiting goes unmade.
    const lazy = lazyFolders(FS);
    emptyCardRoot(FS, root);
    const inFolder = new Map(); // a folder's path from the root: its entries
    await inSlices(entries, (entry) => {
        const slash = entry.path.lastIndexOf("/");
        const folder = slash < 0 ? "" : entry.path.slice(0, slash);
        const list = inFolder.get(folder);
        if (list)
            list.push(entry);
        else
            inFolder.set(folder, [entry]);
    });
    const pend = (node, folder) => {
        if (inFolder.has(folder))
            lazy.pending.set(node, inFolder.get(folder));
    };
    lazy.make = (entry) => {
        if (entry.folder)
            pend(FS.mkdir(root + "/" + entry.path, CARD_FILE_MODE), entry.path);
        else
            makeCardEntry(FS, root, entry);
    };
    const rootNode = FS.lookupPath(root).node;
    lazy.watch(rootNode.node_ops);
    pend(rootNode, "");
    let node = rootNode;
    for (const name of ["", ...(start === "" ? [] : start.split("/"))]) {
        if (name !== "") {
            try {
                node = FS.lookupNode(node, name);
            } catch {
                return; // not there: tavro says so itself
            }
        }
        const waiting = lazy.pending.get(node);
        if (waiting) {
            lazy.pending.delete(node);
            await inSlices(waiting, lazy.make);
        }
    }
}

// The folders of one module's card not made yet ({ pending: node -> its
// entries, make(entry) }), made as the file system looks into them, by
// the MEMFS folders' own operations, which all of a module's folders
// share (watch puts the hooks in, once a module).
const lazyOf = new WeakMap(); // a module's FS: its lazy folders
function lazyFolders(FS) {
    let lazy = lazyOf.get(FS);
    if (lazy) {
        lazy.pending.clear();
        return lazy;
    }
    const pending = new Map();
    const makeNow = (node) => {
        const waiting = pending.get(node);
        if (!waiting)
            return;
        pending.delete(node);
        for (const entry of waiting)
            lazy.make(entry);
    };
    // A folder not made yet holds what it will hold, which these ask.
    const madeThere = (parent, name) => {
        let node;
        try {
            node = FS.lookupNode(parent, name);
        } catch {
            return; // not there: MEMFS says so
        }
        makeNow(node);
    };
    let watched = false;
    const watch = (ops) => {
        if (watched)
            return;
        watched = true;
        const { lookup, readdir, rmdir, rename } = ops;
        // MEMFS's own lookup finds nothing: what is made is found before it.
        ops.lookup = (parent, name) => {
            if (!pending.has(parent))
                return lookup(parent, name);
            makeNow(parent);
            return FS.lookupNode(parent, name);
        };
        ops.readdir = (node) => {
            makeNow(node);
            return readdir(node);
        };
        ops.rmdir = (parent, name) => {
            madeThere(parent, name);
            return rmdir(parent, name);
        };
        ops.rename = (node, newParent, newName) => {
            madeThere(newParent, newName);
            return rename(node, newParent, newName);
        };
    };
    lazy = { pending, make: null, watch };
    lazyOf.set(FS, lazy);
    return lazy;
}

// The same on the page's own thread, in slices with a turn for the
// browser between them (page_turns.mjs), so that a card of many files
// never stops the page from answering.
export async function layOutCardInLots(FS, root, entries) {
    emptyCardRoot(FS, root);
    await inSlices(entries, (entry) => makeCardEntry(FS, root, entry));
}
