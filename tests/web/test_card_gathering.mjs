// The card as the page gathers it (card_gathering.mjs) and lays it out
// (card_layout.mjs), with objects shaped as the browser's: the folder
// input's files, a drop's older entries and its File System Access
// handles, and emscripten's FS over a small tree in memory. Node alone; no
// browser.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { LAYOUT_LOT, asConsoleShows, consolePath, layOutCard, layOutCardInLots } from "../../tools/web/card_layout.mjs";
import { cardFromDrop, cardFromPicker, droppedThings, entriesToLayOut, filesShown, startCandidates, withheldFromDrop }
    from "../../tools/web/card_gathering.mjs";
import { SLICE_MS, inSlices } from "../../tools/web/page_turns.mjs";

// The console's names for its start files, as the page gets them.
const NAMES = { program: "tavro.gpe", rulesFile: "tavro.conf", fontFile: "Vera.ttf" };

// A File as the browser gives it: its name and bytes, and whether it was
// read.
function file(name, text = "") {
    const made = { name, reads: 0 };
    made.arrayBuffer = async () => {
        made.reads++;
        return new TextEncoder().encode(text).buffer;
    };
    return made;
}

// A folder tree: a folder is an object of its entries in the browser's
// order, a file its text.
const TREE = {
    tavro: { "tavro.gpe": "", "TAVRO.CONF": "gpe *\n", "vera.ttf": "font", "readme.txt": "words" },
    empty: {},
    games: { deep: { "a.gpe": "" } },
    "b.gpe": "",
};

// The same tree as the File System Access API's handles.
function handleOf(name, node) {
    if (typeof node === "string") {
        const made = { kind: "file", name, got: 0 };
        made.getFile = async () => {
            made.got++;
            return file(name, node);
        };
        return made;
    }
    return {
        kind: "directory", name,
        async *entries() {
            for (const [child, sub] of Object.entries(node))
                yield [child, handleOf(child, sub)];
        },
    };
}

// And as the older entries API, which reads a folder in batches; refused,
// it fails as Chromium's does on a page opened from a file.
function entryOf(name, node, refused = false) {
    if (typeof node === "string")
        return { isFile: true, isDirectory: false, name, file: (ok) => ok(file(name, node)) };
    const children = Object.entries(node).map(([child, sub]) => entryOf(child, sub, refused));
    return {
        isFile: false, isDirectory: true, name,
        createReader() {
            let at = 0;
            return {
                readEntries(ok, fail) {
                    if (refused) {
                        setTimeout(() => fail(new DOMException("A URI supplied to the API was malformed", "EncodingError")));
                        return;
                    }
                    const some = children.slice(at, at + 2);
                    at += some.length;
                    setTimeout(() => ok(some), 0);
                },
            };
        },
    };
}

// A DataTransferItem of a drop, with either way of reading it; `withheld`
// names are left out of its handles, as Chromium's leave some out.
function item(name, node, { handle = true, entry = true, refused = false, withheld = [] } = {}) {
    const keep = (sub) => (typeof sub === "string" ? sub
        : Object.fromEntries(Object.entries(sub).filter(([n]) => !withheld.includes(n)).map(([n, s]) => [n, keep(s)])));
    return {
        getAsFileSystemHandle: handle ? () => Promise.resolve(handleOf(name, keep(node))) : undefined,
        webkitGetAsEntry: entry ? () => entryOf(name, node, refused) : undefined,
    };
}

const shape = (card) => card.entries.map((e) => (e.folder ? "d " : "f ") + e.path);
const DROPPED_CARD = ["d tavro", "f tavro/tavro.gpe", "f tavro/TAVRO.CONF", "f tavro/vera.ttf", "f tavro/readme.txt",
    "d empty", "d games", "d games/deep", "f games/deep/a.gpe", "f b.gpe"];

describe("gathering the card", () => {
    it("from the folder input: folders from the paths, each before what it holds", async () => {
        const paths = ["Card/tavro/tavro.gpe", "Card/b.gpe", "Card/games/deep/a.gpe", "Card/tavro/tavro.conf"];
        const card = await cardFromPicker(paths.map((p) => ({ webkitRelativePath: p, name: p.split("/").pop() })));
        assert.equal(card.name, "Card");
        assert.equal(card.via, "picker");
        assert.equal(card.fileCount, 4);
        assert.deepEqual(shape(card), ["d tavro", "f tavro/tavro.gpe", "f b.gpe", "d games", "d games/deep",
            "f games/deep/a.gpe", "f tavro/tavro.conf"]);
    });

    for (const [way, options, via] of [
        ["entries", {}, "entries"],
        ["handles, where the entries are refused", { refused: true }, "handles"],
        ["handles, where there are no entries", { entry: false }, "handles"],
        ["entries, where there are no handles", { handle: false }, "entries"],
    ]) {
        it(`a dropped folder through its ${way}: empty folders too, only the start files read`, async () => {
            const card = await cardFromDrop(droppedThings([item("Card", TREE, options)]), NAMES, () => {});
            assert.equal(card.name, "Card");
            assert.equal(card.via, via);
            assert.deepEqual(shape(card), DROPPED_CARD);
            const read = card.entries.filter((e) => e.file).map((e) => e.path);
            assert.deepEqual(read, ["tavro/TAVRO.CONF", "tavro/vera.ttf"], "found case and all");
        });
    }

    it("several dropped things are the card's top level", async () => {
        const card = await cardFromDrop(droppedThings([item("tavro", TREE.tavro), item("b.gpe", "")]), NAMES, () => {});
        assert.equal(card.name, "");
        assert.deepEqual(shape(card), DROPPED_CARD.filter((line) => / (tavro|b\.gpe)/.test(line)));
    });

    it("takes the entries where a handle is refused, and nothing where nothing reads", async () => {
        const refused = { ...item("Card", TREE, { refused: true }), getAsFileSystemHandle: () => Promise.reject(new Error("no")) };
        await assert.rejects(cardFromDrop(droppedThings([refused]), NAMES, () => {}), /malformed/);
        const noHandle = { ...item("Card", TREE), getAsFileSystemHandle: () => Promise.reject(new Error("no")) };
        assert.deepEqual(shape(await cardFromDrop(droppedThings([noHandle]), NAMES, () => {})), DROPPED_CARD);
        assert.equal(await cardFromDrop(droppedThings([{}]), NAMES, () => {}), null);
    });

    it("says how far a long drop got", async () => {
        const many = { folder: Object.fromEntries(Array.from({ length: 2500 }, (_, i) => [`f${i}`, ""])) };
        const told = [];
        const card = await cardFromDrop(droppedThings([item("Card", many)]), NAMES, (n) => told.push(n));
        assert.equal(card.fileCount, 2500);
        assert.ok(told.includes(1000) && told.includes(2000), told.join(", "));
        assert.ok(told.every((n) => n % 1000 === 0), told.join(", "));
    });
});

describe("the names a drop lacked", () => {
    const pickerCard = async (name, paths) =>
        filesShown(await cardFromPicker(paths.map((p) => ({ webkitRelativePath: name + "/" + p }))));
    const DISK = { tavro: { "tavro.gpe": "", "Thumbs.db": "", "~b.gpe": "" }, "con.gpe": "", "a.gpe": "", empty: {} };
    const ALL = ["tavro/tavro.gpe", "tavro/Thumbs.db", "tavro/~b.gpe", "con.gpe", "a.gpe"];
    const dropOf = (name, options) => cardFromDrop(droppedThings([item(name, DISK, { refused: true, ...options })]), NAMES, () => {});

    it("are the folder input's files of the same folder that the drop's handles left out", async () => {
        const dropped = await dropOf("Card", { withheld: ["Thumbs.db", "~b.gpe", "con.gpe"] });
        assert.equal(dropped.via, "handles");
        assert.deepEqual(withheldFromDrop(dropped, await pickerCard("Card", ALL)), ["tavro/Thumbs.db", "tavro/~b.gpe", "con.gpe"]);
        assert.deepEqual(withheldFromDrop(await dropOf("Card", {}), await pickerCard("Card", ALL)), []);
    });

    for (const [what, drop, picked] of [
        ["no folder chosen with the button", ["Card", {}], null],
        ["another folder's name", ["Card", {}], ["Other", ALL]],
        ["a file in the drop that the button did not show: not the same folder", ["Card", {}], ["Card", ALL.slice(1)]],
    ]) {
        it(`cannot be told with ${what}`, async () => {
            const dropped = await dropOf(...drop);
            assert.equal(withheldFromDrop(dropped, picked && (await pickerCard(...picked))), null);
        });
    }
});describe("where tavro starts", () => {
    const cardOf = (...paths) => cardFromPicker(paths.map((p) => ({ webkitRelativePath: "Card/" + p })));
    for (const [what, paths, starts] of [
        ["the folders holding the program", ["old/tavro/tavro.gpe", "tavro/TAVRO.GPE", "x/tavro.conf"], ["old/tavro", "tavro"]],
        ["else those holding the rules file", ["games/a.gpe", "tavro/tavro.conf"], ["tavro"]],
        ["the top folder's program", ["tavro.gpe", "tavro/tavro.conf"], [""]],
        ["else the top folder", ["games/a.gpe"], [""]],
    ]) {
        it(what, async () => assert.deepEqual(startCandidates(await cardOf(...paths), NAMES), starts));
    }

    it("named on the console", () => {
        assert.equal(consolePath("/mnt/sd", ""), "/mnt/sd");
        assert.equal(consolePath("/mnt/sd", "old/tavro"), "/mnt/sd/old/tavro");
    });
});

// emscripten's FS as card_layout.mjs uses it, over a Map of paths.
function memoryFS() {
    const DIR = 0o040000;
    const nodes = new Map([["/", { mode: DIR | 0o777 }]]);
    const parent = (path) => path.slice(0, path.lastIndexOf("/")) || "/";
    const fail = (why, path) => { throw new Error(`${why}: ${path}`); };
    const make = (path, node) => {
        if (nodes.has(path))
            fail("exists", path);
        if (!nodes.has(parent(path)))
            fail("no parent", path);
        nodes.set(path, node);
    };
    const children = (path) => [...nodes.keys()].filter((p) => p !== path && parent(p) === path);
    // A folder's node, as a lookup gives it: its names, and its file
    // system's mknod, which makes the node whether or not the name is
    // there (FS.mknod asks first).
    const folderNode = (path) => (nodes.has(path) && nodes.get(path).mode & DIR ? {
        contents: new Proxy({}, { has: (target, name) => nodes.has(path + "/" + name) }),
        node_ops: { mknod: (node, name, mode) => { nodes.set(path + "/" + name, { mode }); } },
    } : fail("no folder", path));
    return {
        nodes,
        lookupPath: (path) => ({ path, node: folderNode(path) }),
        create: (path, mode) => make(path, { mode: 0o100000 | mode }),
        chdir() {},
        analyzePath: (path) => ({ exists: nodes.has(path) }),
        isDir: (mode) => (mode & DIR) !== 0,
        lstat: (path) => nodes.get(path) || fail("missing", path),
        readdir: (path) => [".", "..", ...children(path).map((p) => p.slice(path.length + 1))],
        mkdir: (path, mode = 0o777) => make(path, { mode: DIR | mode }),
        writeFile: (path, bytes) => make(path, { mode: 0o644, bytes }),
        chmod: (path, mode) => { nodes.get(path).mode = mode; },
        rmdir: (path) => (children(path).length === 0 ? nodes.delete(path) : fail("not empty", path)),
        unlink: (path) => nodes.delete(path),
    };
}

// The card's root the layout is given: the page passes DEVICE.cardRoot
// (/mnt/sd); another one, two folders deep, shows that it takes the one
// it is given and makes the folders above it.
const CARD_ROOT = "/media/card";

// What a tree in memory holds under the card's root.
function laidOut(FS) {
    return [...FS.nodes].filter(([path]) => path.startsWith(CARD_ROOT + "/")).map(([path, node]) =>
        (FS.isDir(node.mode) ? "d " : "f ") + path.slice(CARD_ROOT.length + 1) + " " + (node.mode & 0o777).toString(8) +
        (node.bytes && node.bytes.length > 0 ? " " + new TextDecoder().decode(node.bytes) : ""));
}

// A File of the folder input, `size` bytes that `byteAt` gives, made only
// as they are read, with each read recorded.
function sizedFile(path, size, byteAt = (i) => "gpe *\n".charCodeAt(i % 6)) {
    const made = { webkitRelativePath: path, size, reads: [] };
    const part = (from, to) => ({
        size: to - from,
        arrayBuffer: async () => {
            made.reads.push([from, to]);
            return Uint8Array.from({ length: to - from }, (_, i) => byteAt(from + i)).buffer;
        },
    });
    made.slice = (from = 0, to = size) => part(Math.min(from, size), Math.min(to, size));
    made.arrayBuffer = () => part(0, size).arrayBuffer();
    return made;
}

const RULES_READ_LIMIT = 1 << 20; // tools/check/start/start.h

describe("laying the card out", () => {
    it("reads the start files' bytes alone, and lays out every entry at the card's root, 0755 as the console's FAT card", async () => {
        const card = await cardFromPicker([
            sizedFile("Card/tavro/TAVRO.CONF", 6),
            sizedFile("Card/tavro/Vera.ttf", 4, (i) => "font".charCodeAt(i)),
            { webkitRelativePath: "Card/games/a.gpe", arrayBuffer: () => assert.fail("a.gpe was read"), slice: () => assert.fail() },
        ]);
        const entries = await entriesToLayOut(card, NAMES, RULES_READ_LIMIT);
        for (const layOut of [(FS) => layOutCard(FS, CARD_ROOT, entries), (FS) => layOutCardInLots(FS, CARD_ROOT, entries)]) {
            const FS = memoryFS();
            await layOut(FS);
            assert.deepEqual(laidOut(FS), ["d tavro 755", "f tavro/TAVRO.CONF 755 gpe *\n", "f tavro/Vera.ttf 755 font",
                "d games 755", "f games/a.gpe 755"]);
        }
    });

    it("reads a rules file up to the bound and a byte, whatever its size, and the font whole", async () => {
        for (const size of [RULES_READ_LIMIT - 1, RULES_READ_LIMIT, RULES_READ_LIMIT + 1, 50 * 1000 * 1000]) {
            const rules = sizedFile("Card/tavro.conf", size);
            const font = sizedFile("Card/Vera.ttf", 2 * RULES_READ_LIMIT, () => 0);
            const entries = await entriesToLayOut(await cardFromPicker([rules, font]), NAMES, RULES_READ_LIMIT);
            const kept = Math.min(size, RULES_READ_LIMIT + 1);
            assert.deepEqual(rules.reads, [[0, kept]], `a rules file of ${size} bytes`);
            assert.equal(entries[0].bytes.byteLength, kept);
            assert.deepEqual(new Uint8Array(entries[0].bytes, kept - 6, 6), new Uint8Array(await rules.slice(kept - 6, kept).arrayBuffer()));
            assert.deepEqual(font.reads, [[0, font.size]]);
        }
    });

    it("takes away what the card before left, and tells its progress lot by lot", async () => {
        const FS = memoryFS();
        layOutCard(FS, CARD_ROOT, [{ path: "old", folder: true }, { path: "old/x.gpe", bytes: null }]);
        const many = Array.from({ length: 2 * LAYOUT_LOT + 5 }, (_, i) => ({ path: `f${i}`, bytes: null }));
        const told = [];
        layOutCard(FS, CARD_ROOT, many, (done, total) => told.push([done, total]));
        assert.deepEqual(told, [[LAYOUT_LOT, many.length], [2 * LAYOUT_LOT, many.length]]);
        assert.equal(laidOut(FS).length, many.length);
        assert.ok(!FS.nodes.has(CARD_ROOT + "/old"));
        await layOutCardInLots(FS, CARD_ROOT, [{ path: "new.gpe", bytes: null }]);
        assert.deepEqual(laidOut(FS), ["f new.gpe 755"]);
        // A name twice fails as the file system says, not made twice.
        assert.throws(() => layOutCard(FS, CARD_ROOT, [{ path: "a.gpe", bytes: null }, { path: "a.gpe", bytes: null }]),
            /exists: \/media\/card\/a.gpe/);
    });
});

describe("the card by the names the console shows", () => {
    // The Screen view passes tavro-check's own names; any mapping does here.
    const lower = (path) => path.toLowerCase();
    it("renames every entry, bytes kept", async () => {
        const bytes = new ArrayBuffer(3);
        const { entries, left } = await asConsoleShows([{ path: "GAMES", folder: true }, { path: "GAMES/A.GPE", bytes }], lower);
        assert.deepEqual(entries, [{ path: "games", folder: true }, { path: "games/a.gpe", bytes }]);
        assert.deepEqual(left, []);
    });

    it("keeps the first of two entries shown by one name, and leaves the other out with all it holds", async () => {
        const { entries, left } = await asConsoleShows([
            { path: "Games", folder: true }, { path: "Games/a.gpe", bytes: null },
            { path: "GAMES", folder: true }, { path: "GAMES/b.gpe", bytes: null },
            { path: "GAMES/Deep", folder: true }, { path: "GAMES/Deep/c.gpe", bytes: null },
            { path: "x.gpe", bytes: null }, { path: "X.GPE", bytes: null },
        ], lower);
        assert.deepEqual(entries.map((e) => e.path), ["games", "games/a.gpe", "x.gpe"]);
        assert.deepEqual(left, ["GAMES", "X.GPE"]);
    });
});

describe("the page's long work", () => {
    it("goes in order, with turns for the rest between slices", async () => {
        let ticks = 0;
        const timer = setInterval(() => ticks++, 1);
        const done = [];
        const items = Array.from({ length: 12 }, (_, i) => i);
        await inSlices(items, (item, i) => {
            const until = performance.now() + SLICE_MS / 2;
            while (performance.now() < until);
            done.push([item, i]);
        });
        clearInterval(timer);
        assert.deepEqual(done, items.map((i) => [i, i]));
        assert.ok(ticks > 0, "a timer ran while it worked");
    });
});
