// The card zip as an owner uses it: unzipped onto a FAT card (an image
// made with mkfs.vfat, the folder copied on with mtools' mcopy, mounted
// with fusefat), then checked there by tavro-check (START the card's
// tavro folder, TREE the card, taken as the console's card since it is
// FAT) and by the page on the same card. Neither may warn: the zip's
// tavro.conf, README.txt and the rest are a card that works as it is.
//
//   TAVRO_CARD_ZIP  the zip (scripts/release sets its own; scripts/test
//                   one made the same way from the host build's card
//                   folder)
// Without /dev/fuse or the right to mount it skips, unless
// TAVRO_REQUIRE_FAT_CARD is set.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
    BROWSER, CHECK, PAGE, assertNoRequests, chooseFolder, openPage, readReport, runCheck, sorted, startBrowser, stopBrowser,
} from "./harness.mjs";

const ZIP = process.env.TAVRO_CARD_ZIP;
const MTOOLS_ENV = { ...process.env, LC_ALL: "C.UTF-8", MTOOLS_SKIP_CHECK: "1" };

function run(program, args, options = {}) {
    const out = spawnSync(program, args, { encoding: "utf8", ...options });
    if (out.error)
        throw new Error(`${program}: ${out.error.message}`);
    if (out.status !== 0)
        throw new Error(`${program} ${args.join(" ")} failed (${out.status}): ${out.stderr}${out.stdout}`);
    return out.stdout;
}

// The zip unzipped onto a fresh FAT32 card and mounted: the card's root,
// or the reason it cannot be here.
function cardFromZip(work) {
    if (!existsSync("/dev/fuse"))
        return { trouble: "no /dev/fuse to mount a FAT card with fusefat" };
    const unzipped = join(work, "unzipped");
    run("unzip", ["-q", ZIP, "-d", unzipped]);
    const image = join(work, "card.img");
    run("truncate", ["-s", "64M", image]);
    run("mkfs.vfat", ["-F", "32", image]);
    for (const name of readdirSync(unzipped))
        run("mcopy", ["-s", "-i", image, join(unzipped, name), "::/"], { env: MTOOLS_ENV });
    const mount = join(work, "card");
    mkdirSync(mount);
    const mounted = spawnSync("fusefat", ["-s", "-o", "ro", image, mount], { encoding: "utf8" });
    if (mounted.status !== 0)
        return { trouble: `fusefat could not mount the card: ${mounted.stderr}` };
    return { mount, unzipped };
}

function unmount(mount) {
    for (const tool of ["fusermount3", "fusermount"])
        if (spawnSync(tool, ["-u", mount]).status === 0)
            return;
}

const skip = !ZIP ? "TAVRO_CARD_ZIP names no card zip (scripts/test and scripts/release set it)" : false;
const started = skip ? { skip } : await startBrowser();
after(() => stopBrowser(started));

describe(`the card zip on a FAT card (${BROWSER})`, { skip: started.skip }, () => {
    let work, card;
    before(() => {
        work = mkdtempSync(join(tmpdir(), "tavro-card-zip-"));
        card = cardFromZip(work);
        if (card.trouble && process.env.TAVRO_REQUIRE_FAT_CARD)
            throw new Error(card.trouble);
    });
    after(() => {
        if (card?.mount)
            unmount(card.mount);
        rmSync(work, { recursive: true, force: true });
    });

    // The card's tavro folder as the FAT driver spells it (fusefat shows
    // a bare 8.3 name in capitals).
    const tavro = () => readdirSync(card.mount).find((name) => name.toLowerCase() === "tavro");

    it("holds the tavro folder with the page in it", (t) => {
        if (card.trouble)
            return t.skip(card.trouble);
        assert.deepEqual(readdirSync(card.unzipped), ["tavro"]);
        assert.ok(tavro(), `no tavro folder on the card: ${readdirSync(card.mount).join(", ")}`);
        assert.ok(readFileSync(join(card.unzipped, "tavro/tavro-check.html")).equals(readFileSync(PAGE)),
            "the zip's tavro-check.html is the page under test");
    });

    it("passes tavro-check with no warning", (t) => {
        if (card.trouble)
            return t.skip(card.trouble);
        const start = join(card.mount, tavro());
        const out = spawnSync(CHECK, [start, card.mount], { encoding: "utf8" });
        t.diagnostic(`tavro-check ${start} ${card.mount}:`);
        for (const line of (out.stdout + out.stderr).split("\n").filter((l) => l !== ""))
            t.diagnostic(line);
        assert.equal(out.stderr, "");
        assert.deepEqual(out.stdout.split("\n").filter((line) => line.startsWith("warning: ")), []);
        assert.equal(out.status, 0);
        // It took the console's view of the card.
        assert.match(out.stdout, /^note: the folder checked is on a FAT file system/m);
        assert.match(out.stdout, /^rule 1: gpe \*$/m);
        assert.match(out.stdout, /tavro\.gpe\)?: Exec: \.\/tavro\.gpe tavro\.gpe$/m);
    });

    it("passes the page with no warning, as tavro-check --sd sees it", async (t) => {
        if (card.trouble)
            return t.skip(card.trouble);
        const opened = await openPage(started.browser);
        try {
            await chooseFolder(opened.page, card.mount);
            const shown = await readReport(opened.page);
            const cli = runCheck(card.mount, tavro());
            assert.deepEqual(shown.warnings, []);
            assert.equal(shown.status, 0);
            assert.match(shown.verdict, /^No warnings/);
            assert.match(shown.mapping, new RegExp(`tavro starts in /mnt/sd/${tavro()}\\.$`));
            assert.deepEqual(shown.rules, cli.rules);
            assert.deepEqual(sorted(shown.files), sorted(cli.files));
            assert.deepEqual(cli.warnings, []);
            await assertNoRequests(assert, opened);
            assert.deepEqual(opened.problems, []);
        } finally {
            await opened.page.close();
        }
    });
});
