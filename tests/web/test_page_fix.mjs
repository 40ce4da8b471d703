// The corrected tavro.conf in the page: the diff, what was changed and
// what was not, and the file offered as a download, all held to the
// command line on the same card. The download must be, byte for byte, the
// file `tavro-check --fix` writes on a copy of the card, and the diff the
// one `tavro-check --diff` prints; where nothing is sure to fix, or the
// card is clean, nothing is offered. --fix runs when the owner asks for
// the file, not with the check. The fix part's picture is
// build/web/fix-section.png (fix-section-firefox.png from firefox).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, it } from "node:test";
import {
    CHECK, VERA_TTF, assertNoRequests, chooseFolder, makeCard, makeFix, openPage, refusedRequests, removeCard, shotPath,
    startBrowser, stopBrowser,
} from "./harness.mjs";

const started = await startBrowser();
after(() => stopBrowser(started));

const utf16 = (text) => Buffer.from("\ufeff" + text, "utf16le");
const TAVRO = { "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF };
const GAMES = { "fceu/fceu.gpe": null, "games/tetris.gpe": null, "games/mario.nes": null };

const CARDS = {
    notepad: { ...TAVRO, ...GAMES, "tavro/tavro.conf": utf16("# my games\r\n*.gpe *\r\nnes = /mnt/sd/fceu/fceu.gpe\r\n") },
    // Warns, but --fix is sure of nothing: a ? inside a suffix.
    unsure: { ...TAVRO, ...GAMES, "tavro/tavro.conf": "ga?e *\nnes /mnt/sd/fceu/fceu.gpe\n" },
    clean: { ...TAVRO, ...GAMES, "tavro/tavro.conf": "gpe *\nnes /mnt/sd/fceu/fceu.gpe\n" },
};

// The command line on the card: its --diff output split as the page
// splits it, and the tavro.conf that --fix writes on a copy (null where it
// writes none).
function commandLine(card) {
    const run = (args, root) => {
        const out = spawnSync(CHECK, [...args, "--sd", root, join(root, "tavro"), root], { encoding: "utf8" });
        if (out.error)
            throw out.error;
        return out;
    };
    const diffRun = run(["--diff"], card);
    const lines = diffRun.stdout.split(card).join("/mnt/sd").split("\n");
    const end = lines.findIndex((line) => line.startsWith("fixed: ") || line.startsWith("not fixed: "));
    const diff = lines[0].startsWith("--- ") ? lines.slice(0, end) : [];
    const remedies = lines.filter((line) => line.startsWith("fixed: ") || line.startsWith("not fixed: "));
    const copy = join(mkdtempSync(join(tmpdir(), "tavro-web-fix-")), "card");
    cpSync(card, copy, { recursive: true });
    const before = readFileSync(join(copy, "tavro/tavro.conf"));
    const fixRun = run(["--fix"], copy);
    const afterFix = readFileSync(join(copy, "tavro/tavro.conf"));
    rmSync(dirname(copy), { recursive: true, force: true });
    return {
        diff, remedies, diffStatus: diffRun.status, fixStatus: fixRun.status,
        written: fixRun.stdout.includes("Wrote the new tavro.conf.") ? afterFix : null, unchanged: before.equals(afterFix),
    };
}

async function readFix(page) {
    return page.evaluate(() => {
        const $ = (id) => document.getElementById(id);
        const link = $("fix-download");
        return {
            shown: !$("fix").hidden,
            diffShown: !$("fix-diff-box").hidden,
            diff: $("fix-diff").textContent,
            removed: [...document.querySelectorAll("#fix-diff del")].map((e) => e.textContent),
            added: [...document.querySelectorAll("#fix-diff ins")].map((e) => e.textContent),
            label: $("fix-diff").getAttribute("aria-labelledby"),
            remedies: [...document.querySelectorAll("#fix-changed li, #fix-unfixed li")].map((e) => e.textContent),
            offered: !$("fix-offer").hidden,
            href: link.getAttribute("href"),
            download: link.getAttribute("download"),
            where: $("fix-where").textContent,
            steps: $("fix-steps").textContent,
            after: $("fix-after").textContent,
            asked: !$("fix-ask").hidden,
            made: "made" in $("fix").dataset,
        };
    });
}

// The files the browser saved in `folder` once a download ends: none
// half-written (Chromium's .crdownload, Firefox's .part) and the same
// for a while. Both drivers save downloads into a folder of the test's
// (a browser context's download behaviour); neither says alike when one
// ends, so the folder is watched.
async function downloaded(folder, timeout = 20000) {
    const deadline = Date.now() + timeout;
    let last = null;
    for (;;) {
        const files = readdirSync(folder).sort();
        const now = JSON.stringify(files.map((name) => [name, statSync(join(folder, name)).size]));
        const partial = files.some((name) => /\.(crdownload|part)$/.test(name));
        if (files.length > 0 && !partial && now === last)
            return files;
        if (Date.now() > deadline)
            throw new Error(`no download finished in ${folder}: ${files.join(", ")}`);
        last = partial ? null : now;
        await new Promise((resolve) => setTimeout(resolve, 200));
    }
}

describe("the corrected tavro.conf", { skip: started.skip }, () => {
    let opened, context, saved;
    const made = {};
    before(async () => {
        for (const [name, files] of Object.entries(CARDS))
            made[name] = makeCard(files);
        saved = mkdtempSync(join(tmpdir(), "tavro-web-saved-"));
        context = await started.browser.createBrowserContext({ downloadBehavior: { policy: "allow", downloadPath: saved } });
        opened = await openPage(context);
    });
    after(async () => {
        await context?.close();
        for (const card of Object.values(made))
            removeCard(card);
        if (saved)
            rmSync(saved, { recursive: true, force: true });
    });

    it("a Notepad card: the diff is --diff's, the download the file --fix writes", async () => {
        const native = commandLine(made.notepad);
        assert.equal(native.fixStatus, 0, "the fixed Notepad card checks clean on the command line");
        assert.ok(native.written && !native.unchanged, "--fix wrote a new tavro.conf");
        const { page } = opened;
        await chooseFolder(page, made.notepad);
        // Until the owner asks, the fix part offers to make the file and
        // --fix has not run.
        const offered = await readFix(page);
        assert.ok(offered.shown && offered.asked && !offered.made);
        assert.equal(offered.diffShown || offered.offered, false);
        assert.deepEqual([offered.diff, offered.remedies, offered.after], ["", [], ""]);
        await makeFix(page);
        const shown = await readFix(page);
        assert.ok(shown.shown && shown.diffShown && shown.offered && !shown.asked);
        assert.equal(shown.diff, native.diff.join("\n"));
        assert.ok(native.diff.some((line) => line.endsWith("\r")), "the diff's lines keep the file's CR");
        const body = native.diff.filter((line) => !line.startsWith("--- ") && !line.startsWith("+++ "));
        assert.deepEqual(shown.removed, body.filter((line) => line.startsWith("-")));
        assert.deepEqual(shown.added, body.filter((line) => line.startsWith("+")));
        assert.ok(shown.removed.length > 0 && shown.added.length > 0);
        assert.equal(shown.label, "fix-diff-label");
        assert.deepEqual(shown.remedies, native.remedies);
        assert.equal(shown.download, "tavro.conf");
        // The blob: URL is made when the owner asks for the file.
        assert.equal(shown.href, "#fix-download");
        assert.match(shown.where, /the folder tavro\/ on the card/);
        assert.match(shown.where, /\/mnt\/sd\/tavro on the console/);
        assert.match(shown.steps, /exactly tavro\.conf/);
        assert.match(shown.steps, /tavro \(1\)\.conf/);
        assert.match(shown.steps, /Eject the card/);
        assert.match(shown.after, /no warnings/);
        // Its picture, for a look (build/web/fix-section.png).
        await (await page.$("#fix")).screenshot({ path: shotPath("fix-section") });

        await page.click("#fix-download");
        assert.deepEqual(await downloaded(saved), ["tavro.conf"]);
        assert.match(await page.$eval("#fix-download", (a) => a.getAttribute("href")), /^blob:/);
        assert.ok(readFileSync(join(saved, "tavro.conf")).equals(native.written),
            "the download is byte for byte what tavro-check --fix writes");
        rmSync(join(saved, "tavro.conf"));
        assert.deepEqual(await refusedRequests(opened), [], "nothing refused by the page's policy meanwhile");
    });

    it("warnings with nothing sure to fix: the reasons, no diff and no download", async () => {
        const native = commandLine(made.unsure);
        assert.equal(native.written, null);
        assert.ok(native.unchanged && native.remedies.length > 0);
        await chooseFolder(opened.page, made.unsure);
        await makeFix(opened.page);
        const shown = await readFix(opened.page);
        assert.ok(shown.shown, "the reasons are shown");
        assert.equal(shown.diffShown, false);
        assert.deepEqual(shown.remedies, native.remedies);
        assert.equal(shown.offered, false);
        assert.equal(shown.href, "#fix-download");
    });

    it("a clean card after a fixed one: no fix part and no download", async () => {
        const { page } = opened;
        await chooseFolder(page, made.notepad);
        await makeFix(page);
        // The link's menu asks for the file too.
        await page.$eval("#fix-download", (a) => a.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true })));
        assert.match((await readFix(page)).href, /^blob:/);
        await chooseFolder(page, made.clean);
        const shown = await readFix(page);
        assert.equal(await page.$eval("#report", (r) => r.dataset.status), "0");
        assert.equal(shown.shown, false);
        assert.equal(shown.offered, false);
        assert.equal(shown.asked, false);
        assert.equal(shown.href, "#fix-download");
        assert.equal(existsSync(join(saved, "tavro.conf")), false);
    });

    it("every request was the page's own, or in memory", async () => {
        await assertNoRequests(assert, opened);
        assert.deepEqual(opened.problems, []);
    });
});
