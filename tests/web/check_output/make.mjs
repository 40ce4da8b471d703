// node tests/web/check_output/make.mjs: writes the runs of tavro-check
// that test_report_reading.mjs reads, one NAME.json each, as the page's
// worker hands a run over ({status, output, errors}), with the page's own
// arguments (--json). Each is the command line's tavro-check (TAVRO_CHECK,
// as the browser tests find it) on a small card of its own, the card's
// path on this machine put as the page names it, /mnt/sd; after --fix,
// `wrote` holds what it wrote as START's tavro.conf (base64), or null.
// Run it again where tavro-check's output changes.
import { spawnSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { checkArguments, fixArguments } from "../../../tools/web/report_reading.mjs";
import { CHECK, VERA_TTF, makeCard, removeCard } from "../harness.mjs";

const HERE = dirname(fileURLToPath(import.meta.url));
const utf16 = (text) => Buffer.from("\ufeff" + text, "utf16le");
const TAVRO = { "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF };
const GAMES = { "fceu/fceu.gpe": null, "games/tetris.gpe": null, "games/mario.nes": null };

// name: [the card's files, the page's arguments for it, START]
const RUNS = {
    // Rules, files with and without a rule, a name the console spells
    // otherwise, warnings and notes.
    warnings: [{
        ...TAVRO, "tavro/tavro.conf": "gpe *\nTXT /mnt/sd/apps/reader.gpe\nogg /mnt/sd/apps/player.gpe\n",
        "apps/player.gpe": null, "GAMES/DEMO.GPE": null, "games/readme.txt": null, "music/song.ogg": null,
    }, checkArguments, "tavro"],
    clean: [{ ...TAVRO, "tavro/tavro.conf": "gpe *\n", "a.gpe": null }, checkArguments, "tavro"],
    // START that is not there: tavro-check cannot check (with --fix alike).
    unusable: [{ ...TAVRO, "tavro/tavro.conf": "gpe *\n" }, fixArguments, "nowhere"],
    // --fix mends a Notepad file (UTF-16, CRLF, a # line, *.gpe *, "=").
    "fix-written": [{ ...TAVRO, ...GAMES, "tavro/tavro.conf": utf16("# my games\r\n*.gpe *\r\nnes = /mnt/sd/fceu/fceu.gpe\r\n") },
        fixArguments, "tavro"],
    // --fix is sure of nothing: a ? inside a suffix.
    "fix-unsure": [{ ...TAVRO, ...GAMES, "tavro/tavro.conf": "ga?e *\nnes /mnt/sd/fceu/fceu.gpe\n" }, fixArguments, "tavro"],
    // --fix keeps the bytes that are not UTF-8 (Latin-1, a lone 0x80) as
    // they are, beside a character outside the BMP (U+10080, whose UTF-16
    // pair ends in the unit that stands for the byte 0x80).
    "fix-bytes": [{
        ...TAVRO, "games/x.gpe": null, "tavro/tavro.conf": Buffer.concat([Buffer.from("*.gpe *\ncaf\xe9 /mnt/sd/\x80\xff", "latin1"),
            Buffer.from("\u{10080}", "utf8"), Buffer.from("\x80.gpe\n", "latin1")]),
    }, fixArguments, "tavro"],
    // Names that hold the report's own words: a line of each kind, as the
    // text report would have it.
    names: [{
        ...TAVRO, "tavro/tavro.conf": "gpe *\nTXT ./view\n",
        "rule 3: fake.gpe": null, "a: Exec: b.gpe": null, "c (on the console: d).gpe": null, "warning: e.txt": null,
        "note: f.TXT": null, "x: no rule/g.gpe": null, "fixed: h.gpe": null, "The card as it is now:": null,
    }, checkArguments, "tavro"],
};

for (const [name, [files, args, start]] of Object.entries(RUNS)) {
    const card = makeCard(files);
    try {
        const run = spawnSync(CHECK, args(card, join(card, start)), { encoding: "utf8" });
        if (run.error)
            throw run.error;
        const here = (text) => text.split(card).join("/mnt/sd");
        const errors = here(run.stderr).split("\n").filter((line) => line !== "");
        const out = { status: run.status, output: here(run.stdout), errors };
        if (args === fixArguments) {
            const rules = join(card, start, "tavro.conf");
            out.wrote = existsSync(rules) && existsSync(rules + ".bak") ? readFileSync(rules).toString("base64") : null;
        }
        writeFileSync(join(HERE, name + ".json"), JSON.stringify(out, null, 2) + "\n");
        console.log(`${name}.json: exit ${run.status}, ${run.stdout.split("\n").length - 1} lines`);
    } finally {
        removeCard(card);
    }
}
