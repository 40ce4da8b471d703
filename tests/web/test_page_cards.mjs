// The page against the command line: each card is chosen through the real
// folder input of the page opened from file://, and what the page shows
// must be what `tavro-check --sd CARD START CARD` prints on the same card
// (as sets: the page lists folders in the browser's order, the command
// line in readdir's). One kind of line differs by design, and is held to
// its own expectation: a launcher outside the card is not looked for in a
// browser. The font warning is the command line's word for word: the page
// opens Vera.ttf with tools/ttf, which gives SDL_ttf's own error texts.
import assert from "node:assert/strict";
import { cpSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
    DROP_SKIP, TOP, VERA_TTF, assertNoRequests, chooseFolder, dropFolder, makeCard, openPage, readReport, removeCard,
    runCheck, orderFree, showFolder, sorted, startBrowser, stopBrowser, waitForReport,
} from "./harness.mjs";

const started = await startBrowser();
after(() => stopBrowser(started));

const utf16 = (text) => Buffer.from("\ufeff" + text, "utf16le");
const MACHINE_NOTE = / on this PC|is outside the card, which is all the page reads/;
const FONT_WARNING = /^warning: Vera\.ttf: SDL_ttf cannot open it/;

// Every card: the page's findings and file lines against the command
// line's. `start` is where tavro.gpe is; `font` says whether Vera.ttf
// opens.
const CARDS = [
    {
        name: "a Notepad tavro.conf: UTF-16 with a BOM, CRLF, a # line and *.gpe *",
        start: "tavro",
        files: {
            "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF,
            "tavro/tavro.conf": utf16("# my games\r\n*.gpe *\r\ntxt /mnt/sd/tools/reader\r\n"),
            "games/Zelda.gpe": null, "games/readme.txt": null, "tools/reader": null,
        },
        expect: {
            status: 1, warnings: [/is UTF-16/],
            files: ["games/Zelda.gpe: Exec:  Zelda.gpe; nothing starts: rule 2's launcher is empty"],
        },
    },
    {
        // Named once a folder for what they are, never advised a rename;
        // tavro lists them on the console, so they stay in the file lines.
        name: "what macOS and Windows leave on a card: ._ files, .DS_Store, .Trashes, .fseventsd, System Volume Information",
        start: "tavro",
        files: {
            "tavro/tavro.gpe": null, "tavro/._tavro.gpe": "x", "tavro/Vera.ttf": VERA_TTF, "tavro/tavro.conf": "gpe *\n",
            "games/Tetris.gpe": null, "games/._Tetris.gpe": "x", "games/.DS_Store": "x", ".Trashes/501/a": "x",
            ".fseventsd/fseventsd-uuid": "x", "System Volume Information/IndexerVolumeGuid": "x",
        },
        // "gpe *" takes the "._" files, but they are no programs: notes.
        expect: {
            status: 0,
            notes: [/^note: tavro\/\._tavro\.gpe: a macOS leftover: .*"gpe \*" takes it, but it is no program, .*"dot_clean -m"/,
                /^note: games\/\._Tetris\.gpe: a macOS leftover/,
                /^note: games\/\.DS_Store: a macOS leftover: Finder's settings/,
                /^note: the top folder: 2 entries are macOS leftovers: folders macOS makes on every card it mounts .*"\.(Trashes|fseventsd)" "\.(Trashes|fseventsd)"/,
                /^note: System Volume Information\/: a Windows leftover/],
            none: /rename/,
        },
    },
    {
        // The line to write, with "\\" shown as itself.
        name: "launchers written as a PC sees the card: from its top, and as a Windows path",
        start: "tavro",
        files: {
            "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF,
            "tavro/tavro.conf": "gpe *\nnes /fceu/fceu.gpe\ngba E:\\gpsp\\gpsp.gpe\n",
            "fceu/fceu.gpe": null, "gpsp/gpsp.gpe": null, "games/mario.nes": null, "games/zelda.gba": null,
        },
        expect: {
            status: 1,
            warnings: [/^warning: rule 2 "nes \/fceu\/fceu\.gpe": on the console, pressing a file whose name ends in "nes" does nothing: .*write "nes \/mnt\/sd\/fceu\/fceu\.gpe"$/,
                /^warning: rule 3 "gba E:\\gpsp\\gpsp\.gpe": .*"E:\\gpsp\\gpsp\.gpe" is a Windows path; .*write "gba \/mnt\/sd\/gpsp\/gpsp\.gpe"$/],
        },
    },
    {
        name: "accented and Japanese UTF-8 names",
        start: "tavro",
        files: {
            "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF,
            "tavro/tavro.conf": "gpe *\nsh /bin/sh\ntxt ./lire\n",
            "jeux/café crème.gpe": null, "jeux/lire": null, "jeux/Élan.txt": null,
            "ゲーム/遊ぶ.gpe": null, "ゲーム/説明.txt": null, "Ñandú.sh": null, "Ärger/ölig.SH": null,
        },
        expect: { status: 1, files: ["ゲーム/遊ぶ.gpe: Exec: ./遊ぶ.gpe 遊ぶ.gpe", "jeux/café crème.gpe: Exec: ./café crème.gpe café crème.gpe"] },
    },
    {
        name: "a card with names in 8.3 capitals, as cameras write them",
        start: "tavro",
        files: {
            "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF, "tavro/tavro.conf": "gpe *\nJPG /mnt/sd/VIEWER.GPE\n",
            "DCIM/100CAMERA/IMG_0001.JPG": null, "VIEWER.GPE": null, "GAMES/DEMO.GPE": null,
        },
        expect: { status: 1, files: ["GAMES/DEMO.GPE (on the console: games/demo.gpe): Exec: ./demo.gpe demo.gpe"] },
    },
    {
        name: "a Vera.ttf that is no font",
        start: "",
        files: { "tavro.gpe": null, "Vera.ttf": "not a font at all", "tavro.conf": "gpe *\n", "a.gpe": null },
        expect: { status: 1, font: false },
    },
    {
        // What load_rules prints is caught from tavro-check's own standard
        // output (capture_stdout.cpp), through tmpfile and dup2.
        name: "a token longer than 511 bytes, of which tavro prints a line",
        start: "",
        files: { "tavro.gpe": null, "Vera.ttf": VERA_TTF, "tavro.conf": "gpe *\n" + "x".repeat(600) + " y\nzip z\n", "a.gpe": null },
        expect: { status: 1, warnings: [/^warning: tavro prints: Stopped reading 'tavro\.conf' at a token longer than 511 bytes\.$/] },
    },
    {
        // Legal on a PC's copy of the card: names that hold the report's
        // own words make no rule, finding or file line of their own.
        name: "names that hold the report's words (rule 3: , : Exec: , warning: , note: , : no rule)",
        start: "tavro",
        files: {
            "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF, "tavro/tavro.conf": "gpe *\nTXT /mnt/sd/v.gpe\n",
            "v.gpe": null, "doc.TXT": null, "rule 3: fake.gpe": null, "p: Exec: q/r.gpe": null, "k: Exec: m.txt": null, "warning: e.txt": null,
            "note: f.TXT": null, "c (on the console: d).gpe": null, "x: no rule/g.gpe": null, "The card as it is now:": null,
        },
        expect: {
            // The one warning, on the two .txt names, holds ": Exec: ".
            status: 1, rules: 2, warnings: [/^warning: the top folder: 2 files get no rule, .*k: Exec: m\.txt/],
            files: ["rule 3: fake.gpe: Exec: ./rule 3: fake.gpe rule 3: fake.gpe", "p: Exec: q/r.gpe: Exec: ./r.gpe r.gpe"],
            folders: ["p: Exec: q/ (1)", "x: no rule/ (1)", "./ (8)"],
        },
    },
];

// How the browser lays out the spaces of each file line.
function fileLineSpaces(page) {
    return page.evaluate(() => [...document.querySelectorAll("#files [role=listitem]")].map((item) => getComputedStyle(item).whiteSpace));
}

function withoutMachineNotes(notes) {
    return notes.filter((line) => !MACHINE_NOTE.test(line));
}

// The rule a note on a launcher outside the card is about.
function launcherOf(line) {
    return line.slice(0, line.indexOf(": ", "note: ".length));
}

function assertSameReport(shown, cli, card) {
    assert.equal(shown.status, cli.status, "the page's verdict and the exit status");
    assert.deepEqual(shown.rules, cli.rules, "the rules, in order");
    assert.deepEqual(sorted(shown.files), sorted(cli.files), "a line for every file");
    const findings = (lines) => sorted(lines.map(orderFree));
    assert.deepEqual(findings(shown.warnings), findings(cli.warnings), "the warnings");
    assert.deepEqual(findings(withoutMachineNotes(shown.notes)), findings(withoutMachineNotes(cli.notes)), "the notes");
    // A launcher outside the card: the command line looks on this PC, the
    // page says it cannot.
    assert.deepEqual(sorted(shown.notes.filter((l) => MACHINE_NOTE.test(l)).map(launcherOf)),
        sorted(cli.notes.filter((l) => MACHINE_NOTE.test(l)).map(launcherOf)));
    for (const line of shown.notes.filter((l) => MACHINE_NOTE.test(l)))
        assert.match(line, /is outside the card, which is all the page reads; not checked \(it may be in the console's firmware\)$/);
    assert.deepEqual(shown.counts, [`(${cli.warnings.length})`, `(${cli.notes.length})`, `(${cli.files.length})`,
        `(${cli.rules.length})`]);
    assert.match(shown.mapping, new RegExp(`is /mnt/sd on the console; tavro starts in /mnt/sd${card.start ? "/" + card.start : ""}\\.$`));
}

async function assertOffline(opened) {
    await assertNoRequests(assert, opened);
    assert.deepEqual(opened.problems, [], "no script errors");
}

describe("the page against tavro-check --sd CARD START CARD", { skip: started.skip }, () => {
    let opened;
    before(async () => { opened = await openPage(started.browser); });
    after(async () => { await opened.page.close(); });

    for (const card of CARDS) {
        it(card.name, async () => {
            const dir = makeCard(card.files);
            try {
                await chooseFolder(opened.page, dir);
                const shown = await readReport(opened.page);
                const cli = runCheck(dir, card.start);
                assertSameReport(shown, cli, card);
                assert.equal(shown.status, card.expect.status);
                for (const pattern of card.expect.warnings || [])
                    assert.ok(shown.warnings.some((l) => pattern.test(l)), `a warning matching ${pattern}`);
                for (const pattern of card.expect.notes || [])
                    assert.ok(shown.notes.some((l) => pattern.test(l)), `a note matching ${pattern}`);
                if (card.expect.none)
                    assert.ok(![...shown.warnings, ...shown.notes].some((l) => card.expect.none.test(l)),
                        `no finding matching ${card.expect.none}`);
                // Every space of a line as the command line prints it:
                // "Exec:  name" (an empty launcher) must not read as a start.
                for (const spaces of await fileLineSpaces(opened.page))
                    assert.match(spaces, /^(pre|pre-wrap|break-spaces)$/, "a file line keeps its spaces");
                for (const line of card.expect.files || [])
                    assert.ok(shown.files.includes(line), `${line} in\n${shown.files.join("\n")}`);
                if (card.expect.rules)
                    assert.equal(shown.rules.length, card.expect.rules);
                const folders = await opened.page.$$eval("#folder-filter option", (all) => all.map((o) => o.textContent));
                for (const folder of card.expect.folders || [])
                    assert.ok(folders.includes(folder), `${folder} among ${folders.join(", ")}`);
                assert.equal(shown.warnings.some((l) => FONT_WARNING.test(l)), card.expect.font === false);
                assert.ok(shown.seen.some((line) => /empty folders are not shown/.test(line)), shown.seen.join("\n"));
            } finally {
                removeCard(dir);
            }
        });
    }

    it("the demo tree, whose tavro.conf is at the top", async () => {
        const dir = makeCard({ "Vera.ttf": VERA_TTF });
        try {
            cpSync(join(TOP, "demo"), dir, { recursive: true });
            await chooseFolder(opened.page, dir);
            const shown = await readReport(opened.page);
            assertSameReport(shown, runCheck(dir, ""), { start: "" });
            assert.equal(shown.status, 0);
            assert.match(shown.verdict, /^No warnings/);
        } finally {
            removeCard(dir);
        }
    });

    it("shows one folder's files when asked", async () => {
        const dir = makeCard({
            "tavro.gpe": null, "Vera.ttf": VERA_TTF, "tavro.conf": "gpe *\n",
            "a/one.gpe": null, "a/two.gpe": null, "b/three.gpe": null,
        });
        try {
            await chooseFolder(opened.page, dir);
            await showFolder(opened.page, "a/");
            const shown = await readReport(opened.page);
            assert.deepEqual(sorted(shown.files), sorted(runCheck(dir, "").files.filter((l) => l.startsWith("a/"))));
            await showFolder(opened.page, "");
            assert.equal((await readReport(opened.page)).files.length, runCheck(dir, "").files.length);
        } finally {
            removeCard(dir);
        }
    });

    it("makes no request but for itself and its worker", () => assertOffline(opened));
});

describe("a card with tavro in two folders", { skip: started.skip }, () => {
    it("asks which one, by keyboard, and checks that one", async () => {
        const opened = await openPage(started.browser);
        const dir = makeCard({
            "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF, "tavro/tavro.conf": "gpe *\n",
            "old/tavro/tavro.gpe": null, "old/tavro/Vera.ttf": VERA_TTF, "old/tavro/tavro.conf": "txt /bin/cat\nlone\n",
            "readme.txt": null,
        });
        try {
            await chooseFolder(opened.page, dir);
            const page = opened.page;
            assert.equal(await page.$eval("#starts", (e) => e.hidden), false, "the choice is offered");
            const labels = await page.$$eval("#start-choices label", (ls) => ls.map((l) => l.textContent));
            // Nearest the card's top first: an old copy lies deeper.
            assert.deepEqual(labels, ["/mnt/sd/tavro", "/mnt/sd/old/tavro"]);
            // The first choice has the focus; arrows move the choice, Tab
            // reaches the button, Enter presses it.
            for (let i = 0; i < labels.length; i++) {
                if (await page.$eval("input[name=start]:checked", (e) => e.value) === "old/tavro")
                    break;
                await page.keyboard.press("ArrowDown");
            }
            await page.keyboard.press("Tab");
            assert.equal(await page.evaluate(() => document.activeElement.id), "check-start");
            await page.keyboard.press("Enter");
            await waitForReport(page);
            const shown = await readReport(page);
            assertSameReport(shown, runCheck(dir, "old/tavro"), { start: "old/tavro" });
            assert.ok(shown.warnings.some((l) => l.includes('"lone" has no partner')), shown.warnings.join("\n"));
            await assertOffline(opened);
        } finally {
            removeCard(dir);
            await opened.page.close();
        }
    });
});

// Names as markup would have them, in every place the page shows a name:
// each is the command line's text exactly, and no element is made from
// one.
describe("names holding <, > and &", { skip: started.skip }, () => {
    it("are shown as written in the START choices, rules, file lines, warnings and notes", async () => {
        const opened = await openPage(started.browser);
        const page = opened.page;
        const dir = makeCard({
            "<b>tavro/tavro.gpe": null, "<b>tavro/Vera.ttf": VERA_TTF,
            "<b>tavro/tavro.conf": "gpe *\n<u>.txt ./<i>&run\nzip /mnt/sd/<s>&.gpe\n<q>& *\n",
            "x&amp;y/tavro.gpe": null, "games/<img src=x onerror=alert(1)>.gpe": null, "games/&lt;i&gt;.GPE": null,
            "docs/a<u>.txt": null, "docs/<i>&run": null, "more/b<u>.txt": null, "x>y.zip": null,
        });
        try {
            await page.evaluate(() => {
                window.violations = [];
                document.addEventListener("securitypolicyviolation", (e) => window.violations.push(e.violatedDirective));
            });
            await chooseFolder(page, dir);
            const choices = await page.$$eval("#start-choices label", (all) => all.map((l) => [l.textContent, l.childElementCount]));
            assert.deepEqual(sorted(choices.map(([text]) => text)), ["/mnt/sd/<b>tavro", "/mnt/sd/x&amp;y"]);
            assert.ok(choices.every(([, elements]) => elements === 0), "a label holds its text alone");
            await page.$eval("input[name=start][value='<b>tavro']", (input) => input.click());
            await page.click("#check-start");
            await waitForReport(page);
            const shown = await readReport(page);
            const cli = runCheck(dir, "<b>tavro");
            assertSameReport(shown, cli, { start: "<b>tavro" });
            assert.ok(cli.rules.some((l) => l.includes("<u>.txt ./<i>&run")) && cli.files.some((l) => l.includes("<img src=x")),
                "names with markup in the rules and the file lines");
            assert.ok(cli.warnings.some((l) => l.includes("<s>&")) && cli.notes.some((l) => l.includes("<q>&")),
                "and in the warnings and notes");
            const places = await page.evaluate(() => {
                const all = document.querySelectorAll("#warnings li, #notes li, #rules li, #files [role=listitem], " +
                    "#folder-filter option, #mapping, #fix-changed li, #fix-unfixed li, #fix-summary, #fix-where, #fix-diff > *");
                return { count: all.length, withElements: [...all].filter((e) => e.childElementCount > 0).map((e) => e.outerHTML),
                    madeFromNames: document.querySelectorAll("b, i, u, s, img, [onerror], [src]").length,
                    folders: [...document.querySelectorAll("#folder-filter option")].map((o) => o.textContent) };
            });
            assert.ok(places.count > cli.files.length);
            assert.deepEqual(places.withElements, []);
            assert.equal(places.madeFromNames, 0, "no element made from a name");
            assert.ok(places.folders.includes("games/ (2)") && places.folders.includes("<b>tavro/ (3)"), places.folders.join(", "));
            assert.match(shown.mapping, /tavro starts in \/mnt\/sd\/<b>tavro\.$/);
            assert.deepEqual(await page.evaluate(() => window.violations), []);
            await assertOffline(opened);
        } finally {
            removeCard(dir);
            await page.close();
        }
    });
});

// Names legal on the card that Chromium's File System Access API leaves
// out of a dropped folder without a word (its folder input keeps them).
describe("names the browser withholds", { skip: started.skip }, () => {
    const WITHHELD = ["box/Thumbs.db", "box/desktop.ini", "box/~b.gpe", "box/con.gpe", "box/ lead.gpe"];
    const files = { "tavro.gpe": null, "Vera.ttf": VERA_TTF, "tavro.conf": "gpe *\ndb *\nini *\n", "box/keep.gpe": null };
    for (const path of WITHHELD)
        files[path] = null;
    const kinds = /may have withheld some names .*Thumbs\.db and desktop\.ini; con, nul, aux, prn, com1 to com9/;
    const withheldLine = (seen) => seen.find((line) => /withheld 5 names of this folder from the drop/.test(line));

    it("chosen with the button, then dropped: the page says which names the drop lacked", { skip: DROP_SKIP || false }, async () => {
        const opened = await openPage(started.browser);
        const dir = makeCard(files);
        try {
            const cli = runCheck(dir, "");
            for (const path of WITHHELD)
                assert.ok(cli.files.some((line) => line.startsWith(path + ": ")), `${path} on the command line`);
            await chooseFolder(opened.page, dir);
            const picked = await readReport(opened.page);
            assertSameReport(picked, cli, { start: "" });
            assert.ok(picked.seen.some((line) => kinds.test(line)), picked.seen.join("\n"));

            await dropFolder(opened.page, dir);
            const dropped = await readReport(opened.page);
            const lacked = (line) => WITHHELD.some((path) => line.startsWith(path + ": "));
            assert.deepEqual(sorted(dropped.files), sorted(cli.files.filter((line) => !lacked(line))));
            const told = withheldLine(dropped.seen);
            assert.ok(told, dropped.seen.join("\n"));
            for (const path of WITHHELD)
                assert.ok(told.includes(path), `${path} in ${told}`);
            assert.match(told, /counts and the 255-entry cut can differ from the console's/);
            assert.ok(!dropped.seen.some((line) => kinds.test(line)), "told, not guessed");
            await assertOffline(opened);
        } finally {
            removeCard(dir);
            await opened.page.close();
        }
    });

    it("dropped alone: the page says which kinds of names may be missing", { skip: DROP_SKIP || false }, async () => {
        const opened = await openPage(started.browser);
        const dir = makeCard(files);
        try {
            await dropFolder(opened.page, dir);
            const shown = await readReport(opened.page);
            assert.equal(shown.files.length, runCheck(dir, "").files.length - WITHHELD.length);
            assert.ok(shown.seen.some((line) => kinds.test(line) && /then drop it again/.test(line)), shown.seen.join("\n"));
            assert.equal(withheldLine(shown.seen), undefined);
            await assertOffline(opened);
        } finally {
            removeCard(dir);
            await opened.page.close();
        }
    });
});

// A folder of 253 entries and an empty folder: 256 with "." and "..", one
// more than tavro shows. A drop brings the empty folder, the folder input
// does not.
describe("an empty folder", { skip: started.skip }, () => {
    const files = { "tavro.gpe": null, "Vera.ttf": VERA_TTF, "tavro.conf": "gpe *\n" };
    for (let i = 0; i < 253; i++)
        files[`full/file${String(i).padStart(3, "0")}.gpe`] = null;
    // The names dropped depend on the listing order, which differs.
    const cut = (line) => line.replace(/(drops \d+: ).*/, "$1...");

    it("is seen in a dropped folder, so the 255-entry cut is the card's", { skip: DROP_SKIP || false }, async () => {
        const opened = await openPage(started.browser);
        const dir = makeCard(files, ["full/empty"]);
        try {
            await dropFolder(opened.page, dir);
            const shown = await readReport(opened.page);
            const cli = runCheck(dir, "");
            assert.ok(cli.warnings.some((l) => l.startsWith("warning: full/: 256 entries")), cli.warnings.join("\n"));
            assert.deepEqual(sorted(shown.warnings.map(cut)), sorted(cli.warnings.map(cut)));
            // Which entry of full/ is cut depends on the order too.
            const outside = (lines) => sorted(lines.filter((l) => !l.startsWith("full/")));
            assert.deepEqual(outside(shown.files), outside(cli.files));
            assert.ok(!shown.seen.some((line) => /empty folders/.test(line)), "a drop shows empty folders");
            await assertOffline(opened);
        } finally {
            removeCard(dir);
            await opened.page.close();
        }
    });

    it("is missing from a folder chosen with the input, and the page says so", async () => {
        const opened = await openPage(started.browser);
        const dir = makeCard(files, ["full/empty"]);
        try {
            await chooseFolder(opened.page, dir);
            const shown = await readReport(opened.page);
            assert.deepEqual(shown.warnings, [], "255 entries: no cut");
            assert.ok(shown.seen.some((line) => /empty folders are not shown to this page/.test(line)), shown.seen.join("\n"));
            await assertOffline(opened);
        } finally {
            removeCard(dir);
            await opened.page.close();
        }
    });
});
