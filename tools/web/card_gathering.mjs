// The card as the browser hands it over: from the folder input's files, or
// a dropped folder through the older entries API or the File System
// Access API's handles; where tavro starts on it; the names a drop lost
// that the folder input showed; and the entries the card is laid out from
// (card_layout.mjs), with the bytes of the files the check reads. No DOM:
// node's tests import it as it is, with objects shaped as the browser's.
//
// names is what the card's start files are called: { program, rulesFile,
// fontFile } (the page passes DEVICE, device_facts.mjs).
//
// A card: { name, via, entries, folders, fileCount }. name is the chosen
// folder's own name ("" where several things were dropped), via "picker",
// or for a drop the way it was read: "entries" or "handles". entries are
// in the browser's order, a folder before what it holds: { path, folder:
// true } or { path, file }, path from the card's top folder; file is the
// browser's File, or null where a drop's file was not read (its content
// is not needed).
import { inSlices } from "./page_turns.mjs";

function baseName(path) {
    return path.slice(path.lastIndexOf("/") + 1);
}

function parentOf(path) {
    const slash = path.lastIndexOf("/");
    return slash < 0 ? "" : path.slice(0, slash);
}

// The files whose bytes the check reads; every other file is laid out
// empty. Found case and all, as the console's FAT driver finds them.
function readsBytes(names, name) {
    const lower = name.toLowerCase();
    return lower === names.rulesFile.toLowerCase() || lower === names.fontFile.toLowerCase();
}

function newCard(name, via) {
    return { name, via, entries: [], folders: new Set([""]), fileCount: 0 };
}

function addFolder(card, path) {
    if (card.folders.has(path))
        return;
    addFolder(card, parentOf(path));
    card.folders.add(path);
    card.entries.push({ path, folder: true });
}

function addFile(card, path, file) {
    addFolder(card, parentOf(path));
    card.entries.push({ path, file });
    card.fileCount++;
}

// The folder input gives the files under the folder, each with its path
// from the folder's parent (webkitRelativePath); folders only through
// those paths. files is an array of them, taken in slices of the page's
// thread (page_turns.mjs).
export async function cardFromPicker(files) {
    const first = files[0].webkitRelativePath;
    const card = newCard(first.slice(0, first.indexOf("/")), "picker");
    await inSlices(files, (file) => {
        const path = file.webkitRelativePath;
        addFile(card, path.slice(path.indexOf("/") + 1), file);
    });
    return card;
}

// How often a drop's reading says how far it got.
const FILES_BETWEEN_WORDS = 1000;

// A dropped folder through the older entries API, where it reads (not in
// Chromium on a page opened from a file): it hands over every name.
function readAll(reader) {
    return new Promise((resolve, reject) => {
        const all = [];
        const next = () =>
            reader.readEntries((some) => {
                if (some.length === 0) {
                    resolve(all);
                } else {
                    all.push(...some);
                    next();
                }
            }, reject);
        next();
    });
}

const ENTRIES = {
    via: "entries",
    isFolder: (entry) => entry.isDirectory,
    async children(entry) {
        return (await readAll(entry.createReader())).map((child) => [child.name, child]);
    },
    file: (entry) => new Promise((ok, fail) => entry.file(ok, fail)),
};

// Else through the handles of the File System Access API. Chromium's
// withhold some names legal on the card (Thumbs.db, con.gpe, ~b.gpe, ...:
// docs/web.md) without a word.
const HANDLES = {
    via: "handles",
    isFolder: (handle) => handle.kind === "directory",
    async children(handle) {
        const all = [];
        for await (const pair of handle.entries())
            all.push(pair);
        return all;
    },
    file: (handle) => handle.getFile(),
};

async function walkDropped(walk, item, path) {
    if (walk.way.isFolder(item)) {
        if (path !== "")
            addFolder(walk.card, path);
        for (const [name, child] of await walk.way.children(item)) {
            await walkDropped(walk, child, path === "" ? name : path + "/" + name);
            walk.tell();
        }
    } else if (walk.way === HANDLES || item.isFile) {
        addFile(walk.card, path, readsBytes(walk.names, baseName(path)) ? await walk.way.file(item) : null);
    }
}

// One dropped folder is the card; several dropped things are taken as the
// card's top level.
async function readDropped(way, items, names, onFiles) {
    const one = items.length === 1 && way.isFolder(items[0]);
    const card = newCard(one ? items[0].name : "", way.via);
    const walk = {
        card, names, way,
        tell: () => {
            if (card.fileCount % FILES_BETWEEN_WORDS === 0)
                onFiles(card.fileCount);
        },
    };
    if (one)
        await walkDropped(walk, items[0], "");
    else
        for (const item of items)
            await walkDropped(walk, item, item.name);
    return card;
}

// What was dropped, asked for while the drop event lasts (the items are
// gone after it): a handle (a promise of one, or of null where it is
// refused) and an entry for each item, where the browser has them.
export function droppedThings(items) {
    return items.map((item) => ({
        handle: item.getAsFileSystemHandle ? item.getAsFileSystemHandle().catch(() => null) : null,
        entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null,
    }));
}

// The card that was dropped, through the entries where they read, else
// the handles. Null where nothing could be read. onFiles(count) is called
// now and then with the files read so far.
export async function cardFromDrop(things, names, onFiles) {
    const entries = things.map((t) => t.entry).filter((e) => e);
    if (entries.length > 0 && entries.length === things.length) {
        try {
            return await readDropped(ENTRIES, entries, names, onFiles);
        } catch {
            // Refused (Chromium on a page from a file): the handles may read.
        }
    }
    const handles = await Promise.all(things.map((t) => t.handle));
    if (handles.length > 0 && handles.every((h) => h))
        return readDropped(HANDLES, handles, names, onFiles);
    return entries.length > 0 ? readDropped(ENTRIES, entries, names, onFiles) : null;
}

// What the folder input showed of a card: its name and its files' paths,
// kept to hold a later drop of the same folder to.
export function filesShown(card) {
    return { name: card.name, files: card.entries.filter((e) => !e.folder).map((e) => e.path) };
}

// The files the folder input showed (filesShown) that a drop of the same
// folder lacks: the names the browser withheld from the drop. Null where
// the page cannot tell: the two are not one folder as far as it sees
// (another name, or a file in the drop that the input did not show).
export function withheldFromDrop(dropped, shown) {
    if (!shown || dropped.name !== shown.name)
        return null;
    const got = dropped.entries.filter((e) => !e.folder).map((e) => e.path);
    const all = new Set(shown.files);
    if (!got.every((path) => all.has(path)))
        return null;
    const seen = new Set(got);
    return shown.files.filter((path) => !seen.has(path));
}

// Where tavro starts: the folders holding the program, else those holding
// the rules file, else the card's top folder ("").
// Each path is only compared at its end, without its name made anew in
// lower case: this runs in one go over a card of 100,000 files.
function namedAs(path, lower) {
    const from = path.length - lower.length;
    return from >= 0 && (from === 0 || path[from - 1] === "/") && path.slice(from).toLowerCase() === lower;
}

export function startCandidates(card, names) {
    for (const marker of [names.program, names.rulesFile].map((name) => name.toLowerCase())) {
        const found = [];
        for (const entry of card.entries)
            if (!entry.folder && namedAs(entry.path, marker))
                found.push(parentOf(entry.path));
        if (found.length > 0)
            return found;
    }
    return [""];
}

// The entries to lay the card out from (card_layout.mjs), with the bytes
// of the files the check reads: the font whole, the rules file up to
// rulesLimit bytes and one more, so that the check still sees that it is
// longer, and nothing past that is read from the card (the check takes a
// longer one for no rules file, and reads no more of it either).
export async function entriesToLayOut(card, names, rulesLimit) {
    const rules = names.rulesFile.toLowerCase();
    const entries = [];
    const reads = [];
    await inSlices(card.entries, (entry) => {
        if (entry.folder) {
            entries.push({ path: entry.path, folder: true });
            return;
        }
        const laid = { path: entry.path, bytes: null };
        const name = baseName(entry.path);
        if (entry.file && readsBytes(names, name)) {
            const part = name.toLowerCase() === rules ? entry.file.slice(0, rulesLimit + 1) : entry.file;
            reads.push(part.arrayBuffer().then((bytes) => { laid.bytes = bytes; }));
        }
        entries.push(laid);
    });
    await Promise.all(reads);
    return entries;
}
