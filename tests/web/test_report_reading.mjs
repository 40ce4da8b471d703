// report_reading.mjs on real runs of tavro-check --json (check_output/
// *.json, made by check_output/make.mjs on small cards): every record's
// line lands in one place of the plain data, each file's facts come from
// its record (also where a name holds the report's own words), and
// --fix's diff, remedies, bytes and later check are told apart. Node
// alone; no browser.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { describe, it } from "node:test";
import { bytesOf, checkArguments, fixArguments, mayFix, readCheck, readFix } from "../../tools/web/report_reading.mjs";

const run = (name) => JSON.parse(readFileSync(new URL(`check_output/${name}.json`, import.meta.url), "utf8"));
const records = (output) => output.split("\n").filter((line) => line !== "").map((line) => JSON.parse(line));
// The lines of a run as the plain report prints them, in order.
const textsOf = (list) => list.flatMap((r) => (r.type === "write" ? r.lines : r.type === "end" ? [] : [r.text]));

// Everything a check printed, put back together from the plain data.
function everyLine(check) {
    return [...check.rules.map((rule) => rule.text), ...check.files.map((file) => file.text), ...check.warnings,
        ...check.notes];
}

describe("the page's arguments", () => {
    it("ask for the report as data, --fix on the same card", () => {
        assert.deepEqual(checkArguments("/mnt/sd", "/mnt/sd/tavro"), ["--json", "--sd", "/mnt/sd", "/mnt/sd/tavro", "/mnt/sd"]);
        assert.deepEqual(fixArguments("/mnt/sd", "/mnt/sd"), ["--fix", "--json", "--sd", "/mnt/sd", "/mnt/sd", "/mnt/sd"]);
    });
});

describe("a check", () => {
    for (const [name, verdict, counts] of [
        ["warnings", "warnings", { rules: 3, files: 7, warnings: 2, notes: 1 }],
        ["clean", "clean", { rules: 1, files: 4, warnings: 0, notes: 0 }],
        ["unusable", "unusable", { rules: 0, files: 0, warnings: 0, notes: 0 }],
        // Names that hold "rule 3: ", ": Exec: ", " (on the console: ",
        // "warning: ", "note: ", ": no rule", "fixed: " and "The card as
        // it is now:" make no rule, finding or section of their own.
        ["names", "warnings", { rules: 2, files: 11, warnings: 3, notes: 0 }],
    ]) {
        it(`${name}: the verdict, and each line in one place`, () => {
            const given = run(name);
            const check = readCheck(given);
            assert.equal(check.verdict, verdict);
            assert.equal(check.exitStatus, given.status);
            assert.deepEqual(check.errors, given.errors);
            for (const part of Object.keys(counts))
                assert.equal(check[part].length, counts[part], part);
            assert.deepEqual(everyLine(check), textsOf(records(given.output)));
            assert.deepEqual(check.rules.map((rule) => rule.number), check.rules.map((_, i) => i + 1));
        });
    }

    it("a file: its path, the console's, its folder, its rule and what tavro runs", () => {
        const files = ["warnings", "clean", "names"].flatMap((name) => readCheck(run(name)).files);
        const byPath = Object.fromEntries(files.map((file) => [file.path, file]));
        const cases = [
            ["GAMES/DEMO.GPE", "/mnt/sd/games/demo.gpe", "GAMES/", 1, "./demo.gpe", "demo.gpe"],
            ["music/song.ogg", "/mnt/sd/music/song.ogg", "music/", 3, "/mnt/sd/apps/player.gpe", "song.ogg"],
            ["games/readme.txt", "/mnt/sd/games/readme.txt", "games/", null, null, "readme.txt"],
            ["tavro/Vera.ttf", "/mnt/sd/tavro/Vera.ttf", "tavro/", null, null, "Vera.ttf"],
            ["a.gpe", "/mnt/sd/a.gpe", "./", 1, "./a.gpe", "a.gpe"],
            ["a: Exec: b.gpe", "/mnt/sd/a: Exec: b.gpe", "./", 1, "./a: Exec: b.gpe", "a: Exec: b.gpe"],
            ["c (on the console: d).gpe", "/mnt/sd/c (on the console: d).gpe", "./", 1, "./c (on the console: d).gpe",
                "c (on the console: d).gpe"],
            ["x: no rule/g.gpe", "/mnt/sd/x: no rule/g.gpe", "x: no rule/", 1, "./g.gpe", "g.gpe"],
            ["rule 3: fake.gpe", "/mnt/sd/rule 3: fake.gpe", "./", 1, "./rule 3: fake.gpe", "rule 3: fake.gpe"],
            ["note: f.TXT", "/mnt/sd/note: f.TXT", "./", 2, "./view", "note: f.TXT"],
        ];
        for (const [path, consolePath, folder, rule, command, name] of cases) {
            assert.ok(byPath[path], `${path} among ${Object.keys(byPath).join(", ")}`);
            assert.deepEqual({ ...byPath[path], text: undefined },
                { text: undefined, path, consolePath, folder, rule, command, name });
        }
    });

    it("a rule: its number, suffix and launcher as tavro reads them", () => {
        assert.deepEqual(readCheck(run("warnings")).rules.map(({ number, suffix, launcher }) => [number, suffix, launcher]),
            [[1, "gpe", "*"], [2, "TXT", "/mnt/sd/apps/reader.gpe"], [3, "ogg", "/mnt/sd/apps/player.gpe"]]);
    });

    it("the rules' findings by the rule, through the line of tavro.conf they name, and none of the walk's", () => {
        const check = readCheck(run("warnings"));
        assert.deepEqual(check.rules.map((rule) => rule.line), [1, 2, 3]);
        assert.deepEqual(check.rulesFindings.map(({ kind, rule }) => [kind, rule]),
            [["rules.case", 2], ["rules.launcher_missing", 2], ["rules.launcher_found", 3]]);
        assert.deepEqual(check.rulesFindings.map((f) => f.text), [...check.warnings, ...check.notes]);
        const names = readCheck(run("names"));
        assert.ok(names.warnings.length > 0);
        assert.deepEqual(names.rulesFindings, [], "the walk's warnings are not among them");
    });

    it("warnings and notes by their level, not by their words", () => {
        const check = readCheck(run("warnings"));
        assert.ok(check.warnings.every((w) => w.startsWith('warning: rule 2 "TXT /mnt/sd/apps/reader.gpe"')),
            check.warnings.join("\n"));
        assert.match(check.notes[0], /^note: rule 3 "ogg /);
        // The one finding about the file called "warning: e.txt" is a
        // warning, and the file "note: f.TXT" makes no note.
        const names = readCheck(run("names"));
        assert.equal(names.warnings.filter((w) => w.includes("warning: e.txt")).length, 1);
        assert.deepEqual(names.notes, []);
    });

    it("whether --fix is worth running", () => {
        assert.equal(mayFix(readCheck(run("warnings"))), true);
        assert.equal(mayFix(readCheck(run("clean"))), false);
        assert.equal(mayFix(readCheck(run("unusable"))), false);
    });
});

describe("a --fix", () => {
    it("that wrote the file: its diff, its remedies, its bytes, what it said and the check after", () => {
        const given = run("fix-written");
        const fix = readFix(given);
        assert.equal(fix.written, true);
        assert.equal(fix.unusable, false);
        assert.deepEqual(Buffer.from(fix.bytes), Buffer.from(given.wrote, "base64"), "the bytes --fix wrote");
        assert.deepEqual(fix.diff.map((line) => line.kind),
            ["head", "head", "other", "removed", "removed", "removed", "added", "added"]);
        const printed = textsOf(records(given.output));
        assert.deepEqual(fix.diff.map((line) => line.text), printed.slice(0, 8));
        assert.ok(fix.diff.slice(3).every((line) => line.text.endsWith("\r")), "a CRLF file's lines keep their CR");
        assert.equal(fix.changed.length, 4);
        assert.ok(fix.changed.every((line) => line.startsWith("fixed: tavro.conf: ")), fix.changed.join("\n"));
        assert.deepEqual(fix.unfixed, []);
        assert.deepEqual(fix.said, printed.filter((line) => /^(Backed up|Wrote|Eject)/.test(line)));
        assert.equal(fix.after.verdict, "clean");
        assert.deepEqual(fix.after.warnings, []);
        assert.ok(fix.after.files.some((file) => file.path === "tavro/tavro.conf.bak"));
        assert.deepEqual(everyLine(fix.after), printed.slice(printed.indexOf("The card as it is now:") + 1));
    });

    it("that wrote bytes that are not UTF-8: the same bytes", () => {
        const given = run("fix-bytes");
        const fix = readFix(given);
        assert.equal(fix.written, true);
        const wrote = Buffer.from(given.wrote, "base64");
        assert.ok(wrote.includes(Buffer.from([0xe9])) && wrote.includes(Buffer.from([0xf0, 0x90, 0x82, 0x80, 0x80])));
        assert.deepEqual(Buffer.from(fix.bytes), wrote);
    });

    it("sure of nothing: no diff, no bytes, what is left, and the warning that stays", () => {
        const fix = readFix(run("fix-unsure"));
        assert.equal(fix.written, false);
        assert.equal(fix.bytes, null);
        assert.deepEqual(fix.diff, []);
        assert.deepEqual(fix.changed, []);
        assert.equal(fix.unfixed.length, 1);
        assert.match(fix.unfixed[0], /^not fixed: tavro\.conf: line 1: suffix "ga\?e"/);
        assert.deepEqual(fix.said, ["Nothing in tavro.conf is sure to fix."]);
        assert.equal(fix.after.verdict, "warnings");
        assert.equal(fix.after.warnings.length, 1);
    });

    it("that could not run: unusable, with its errors, and no check after", () => {
        const given = run("unusable");
        const fix = readFix(given);
        assert.deepEqual({ ...fix, errors: undefined }, { written: false, bytes: null, unusable: true, diff: [], changed: [],
            unfixed: [], said: [], after: null, errors: undefined });
        assert.deepEqual(fix.errors, given.errors);
        assert.match(fix.errors[0], /cannot read START/);
    });
});

describe("a JSON string's bytes", () => {
    for (const [what, text, bytes] of [
        ["none", "", []],
        ["ASCII", "gpe *\n", [0x67, 0x70, 0x65, 0x20, 0x2a, 0x0a]],
        ["UTF-8 as it is", "é", [0xc3, 0xa9]],
        ["a byte that is no UTF-8, as U+DC00 and the byte", "caf\udce9", [0x63, 0x61, 0x66, 0xe9]],
        ["the lowest and the highest such byte", "\udc80\udcff", [0x80, 0xff]],
        ["a character outside the BMP whose pair ends in U+DC80", "\u{10080}", [0xf0, 0x90, 0x82, 0x80]],
        ["and a byte right after it", "\u{10080}\udc80", [0xf0, 0x90, 0x82, 0x80, 0x80]],
        ["a NUL", "a\u0000b", [0x61, 0x00, 0x62]],
    ]) {
        it(what, () => assert.deepEqual([...bytesOf(text)], bytes));
    }
});
