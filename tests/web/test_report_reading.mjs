// report_reading.mjs on real runs of tavro-check (check_output/*.json,
// made by check_output/make.mjs on small cards): every line it printed
// lands in one place of the plain data, each file line is split into its
// path, console path, folder and launch, and --fix's diff, remedies and
// later check are told apart. Node alone; no browser.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { describe, it } from "node:test";
import { fixWrote, mayFix, readCheck, readFix } from "../../tools/web/report_reading.mjs";

const run = (name) => JSON.parse(readFileSync(new URL(`check_output/${name}.json`, import.meta.url), "utf8"));
const linesOf = (output) => output.split("\n").filter((line) => line !== "");

// Everything a check printed, put back together from the plain data.
function everyLine(check) {
    return [
        ...check.rules.map((rule) => rule.text), ...check.files.map((file) => file.text),
        ...check.warnings.map((w) => "warning: " + w), ...check.notes.map((n) => "note: " + n),
    ];
}

describe("a check", () => {
    for (const [name, verdict, counts] of [
        ["warnings", "warnings", { rules: 3, files: 7, warnings: 2, notes: 1 }],
        ["clean", "clean", { rules: 1, files: 4, warnings: 0, notes: 0 }],
        ["unusable", "unusable", { rules: 0, files: 0, warnings: 0, notes: 0 }],
    ]) {
        it(`${name}: the verdict, and each line in one place`, () => {
            const given = run(name);
            const check = readCheck(given);
            assert.equal(check.verdict, verdict);
            assert.equal(check.exitStatus, given.status);
            assert.deepEqual(check.errors, given.errors);
            for (const part of Object.keys(counts))
                assert.equal(check[part].length, counts[part], part);
            assert.deepEqual(everyLine(check), linesOf(given.output));
            assert.deepEqual(check.rules.map((rule) => rule.number), check.rules.map((_, i) => i + 1));
        });
    }

    it("a file line: its path, the console's, its folder and what tavro runs", () => {
        const files = readCheck(run("warnings")).files.concat(readCheck(run("clean")).files);
        const byPath = Object.fromEntries(files.map((file) => [file.path, file]));
        const cases = [
            ["GAMES/DEMO.GPE", "games/demo.gpe", "GAMES/", "./demo.gpe demo.gpe"],
            ["music/song.ogg", "music/song.ogg", "music/", "/mnt/sd/apps/player.gpe song.ogg"],
            ["games/readme.txt", "games/readme.txt", "games/", null],
            ["tavro/Vera.ttf", "tavro/Vera.ttf", "tavro/", null],
            ["a.gpe", "a.gpe", "./", "./a.gpe a.gpe"],
        ];
        for (const [path, consolePath, folder, exec] of cases) {
            assert.ok(byPath[path], `${path} among ${Object.keys(byPath).join(", ")}`);
            assert.deepEqual({ ...byPath[path], text: undefined }, { text: undefined, path, consolePath, folder, exec });
        }
    });

    it("warnings and notes without their prefix", () => {
        const check = readCheck(run("warnings"));
        assert.ok(check.warnings.every((w) => w.startsWith('rule 2 "TXT /mnt/sd/apps/reader.gpe"')), check.warnings.join("\n"));
        assert.match(check.notes[0], /^rule 3 "ogg /);
    });

    it("whether --fix is worth running", () => {
        assert.equal(mayFix(run("warnings")), true);
        assert.equal(mayFix(run("clean")), false);
        assert.equal(mayFix(run("unusable")), false);
    });
});

describe("a --fix", () => {
    it("that wrote the file: its diff, its remedies, what it said and the check after", () => {
        const given = run("fix-written");
        assert.equal(fixWrote(given), true);
        const fix = readFix(given);
        assert.equal(fix.written, true);
        assert.equal(fix.unusable, false);
        assert.deepEqual(fix.diff.map((line) => line.kind),
            ["head", "head", "other", "removed", "removed", "removed", "added", "added"]);
        const printed = linesOf(given.output);
        assert.deepEqual(fix.diff.map((line) => line.text), printed.slice(0, 8));
        assert.ok(fix.diff.slice(3).every((line) => line.text.endsWith("\r")), "a CRLF file's lines keep their CR");
        assert.equal(fix.changed.length, 4);
        assert.ok(fix.changed.every((line) => line.startsWith("tavro.conf: ")), fix.changed.join("\n"));
        assert.deepEqual(fix.unfixed, []);
        assert.deepEqual(fix.said, printed.filter((line) => /^(Backed up|Wrote|Eject)/.test(line)));
        assert.equal(fix.after.verdict, "clean");
        assert.deepEqual(fix.after.warnings, []);
        assert.ok(fix.after.files.some((file) => file.path === "tavro/tavro.conf.bak"));
        assert.deepEqual(everyLine(fix.after), printed.slice(printed.indexOf("The card as it is now:") + 1));
    });

    it("sure of nothing: no diff, what is left, and the warning that stays", () => {
        const given = run("fix-unsure");
        assert.equal(fixWrote(given), false);
        const fix = readFix(given);
        assert.equal(fix.written, false);
        assert.deepEqual(fix.diff, []);
        assert.deepEqual(fix.changed, []);
        assert.equal(fix.unfixed.length, 1);
        assert.match(fix.unfixed[0], /^tavro\.conf: line 1: suffix "ga\?e"/);
        assert.deepEqual(fix.said, ["Nothing in tavro.conf is sure to fix."]);
        assert.equal(fix.after.verdict, "warnings");
        assert.equal(fix.after.warnings.length, 1);
    });

    it("that could not run: unusable, with its errors, and no check after", () => {
        const given = run("unusable");
        assert.equal(fixWrote(given), false);
        const fix = readFix(given);
        assert.deepEqual({ ...fix, errors: undefined },
            { written: false, unusable: true, diff: [], changed: [], unfixed: [], said: [], after: null, errors: undefined });
        assert.deepEqual(fix.errors, given.errors);
        assert.match(fix.errors[0], /cannot read START/);
    });
});
