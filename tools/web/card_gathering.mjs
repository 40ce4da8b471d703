// The card as the browser hands it over: from the folder input's files, or
// a dropped folder through the File System Access API's handles or the
// older entries API; where tavro starts on it; and the entries the card is
// laid out from (card_layout.mjs), with the bytes of the files the check
// reads. No DOM: node's tests import it as it is, with objects shaped as
// the browser's.
//
// names is what the card's start files are called: { program, rulesFile,
// fontFile } (the page passes DEVICE, device_facts.mjs).
//
// A card: { name, via, entries, folders, fileCount }. name is the chosen
// folder's own name ("" where several things were dropped), via "picker"
// or "drop". entries are in the browser's order, a folder before what it
// holds: { path, folder: true } or { path, file }, path from the card's top
// folder; file is the browser's File, or null where a drop's file was not
// read (its content is not needed).

function baseName(path) {
    return path.slice(path.lastIndexOf("/") + 1);
}

function parentOf(path) {
    const slash = path.lastIndexOf("/");
    return slash < 0 ? "" : path.slice(0, slash);
}

// The files whose bytes the check reads; every other file is laid out
// empty. Found case and all, as the console's FAT driver finds them.
function readsWhole(names, name) {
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
// those paths.
export function cardFromPicker(files) {
    const first = files[0].webkitRelativePath;
    const card = newCard(first.slice(0, first.indexOf("/")), "picker");
    for (const file of files) {
        const path = file.webkitRelativePath;
        addFile(card, path.slice(path.indexOf("/") + 1), file);
    }
    return card;
}

// How often a drop's reading says how far it got.
const FILES_BETWEEN_WORDS = 1000;

// A dropped folder, through the handles of the File System Access API
// where the browser has them: Chromium will not read a dropped folder's
// entries otherwise on a page opened from a file.
async function walkHandle(walk, handle, path) {
    if (handle.kind === "directory") {
        if (path !== "")
            addFolder(walk.card, path);
        for await (const [name, child] of handle.entries()) {
            await walkHandle(walk, child, path === "" ? name : path + "/" + name);
            walk.tell();
        }
    } else {
        addFile(walk.card, path, readsWhole(walk.names, handle.name) ? await handle.getFile() : null);
    }
}

// The same through the older entries API (Firefox, Safari).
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

async function walkEntry(walk, entry, path) {
    if (entry.isDirectory) {
        if (path !== "")
            addFolder(walk.card, path);
        for (const child of await readAll(entry.createReader())) {
            await walkEntry(walk, child, path === "" ? child.name : path + "/" + child.name);
            walk.tell();
        }
    } else if (entry.isFile) {
        const whole = readsWhole(walk.names, entry.name);
        addFile(walk.card, path, whole ? await new Promise((ok, fail) => entry.file(ok, fail)) : null);
    }
}

// What was dropped, asked for while the drop event lasts (the items are
// gone after it): a handle (a promise of one) or an entry for each item.
export function droppedThings(items) {
    return items.map((item) => ({
        handle: item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null,
        entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null,
    }));
}

// One dropped folder is the card; several dropped things are taken as the
// card's top level. Null where nothing could be read. onFiles(count) is
// called now and then with the files read so far.
export async function cardFromDrop(things, names, onFiles) {
    const handles = await Promise.all(things.map((t) => t.handle && t.handle.catch(() => null)));
    const entries = things.map((t) => t.entry);
    const useHandles = handles.every((h) => h);
    const items = useHandles ? handles : entries.filter((e) => e);
    if (items.length === 0)
        return null;
    const isFolder = (item) => (useHandles ? item.kind === "directory" : item.isDirectory);
    const step = useHandles ? walkHandle : walkEntry;
    const one = items.length === 1 && isFolder(items[0]);
    const card = newCard(one ? items[0].name : "", "drop");
    const walk = {
        card, names,
        tell: () => {
            if (card.fileCount % FILES_BETWEEN_WORDS === 0)
                onFiles(card.fileCount);
        },
    };
    if (one)
        await step(walk, items[0], "");
    else
        for (const item of items)
            await step(walk, item, item.name);
    return card;
}

// Where tavro starts: the folders holding the program, else those holding
// the rules file, else the card's top folder ("").
export function startCandidates(card, names) {
    for (const marker of [names.program, names.rulesFile].map((name) => name.toLowerCase())) {
        const found = [];
        for (const entry of card.entries)
            if (!entry.folder && baseName(entry.path).toLowerCase() === marker)
                found.push(parentOf(entry.path));
        if (found.length > 0)
            return found;
    }
    return [""];
}

// The entries to lay the card out from (card_layout.mjs), with the bytes
// of the files the check reads.
export async function entriesToLayOut(card, names) {
    const entries = [];
    const reads = [];
    for (const entry of card.entries) {
        if (entry.folder) {
            entries.push({ path: entry.path, folder: true });
            continue;
        }
        const laid = { path: entry.path, bytes: null };
        if (entry.file && readsWhole(names, baseName(entry.path)))
            reads.push(entry.file.arrayBuffer().then((bytes) => { laid.bytes = bytes; }));
        entries.push(laid);
    }
    await Promise.all(reads);
    return entries;
}
