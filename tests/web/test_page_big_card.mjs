// A card of 20,000 files through the page's folder input: the same file
// lines and findings as the command line's, the check itself within three
// times the command line's run on the same card and machine, and the
// page answering while it works.
import assert from "node:assert/strict";
import { after, describe, it } from "node:test";
import {
    CHECK, VERA_TTF, assertNoRequests, checkBuild, chooseFolder, makeCard, openPage, orderFree, pickFolder, readReport,
    removeCard, runCheck, showFolder, sorted, startBrowser, stopBrowser, waitForReport,
} from "./harness.mjs";

const started = await startBrowser();
after(() => stopBrowser(started));

const FOLDERS = 100;
const PER_FOLDER = 200;
const SUFFIXES = ["gpe", "txt", "ogg", "sh"];

function bigCard() {
    const files = {
        "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF,
        "tavro/tavro.conf": "gpe *\ntxt /bin/cat\n",
    };
    for (let f = 0; f < FOLDERS; f++)
        for (let i = 0; i < PER_FOLDER; i++)
            files[`games/set ${f}/file ${i}.${SUFFIXES[i % SUFFIXES.length]}`] = null;
    return makeCard(files);
}

describe("a card of 20,000 files", { skip: started.skip }, () => {
    it("gives the command line's report, in comparable time", async () => {
        const dir = bigCard();
        const opened = await openPage(started.browser);
        const page = opened.page;
        try {
            // The command line's time: the best of three runs.
            const runs = [runCheck(dir, "tavro"), runCheck(dir, "tavro"), runCheck(dir, "tavro")];
            const cli = runs[0];
            const cliMs = Math.min(...runs.map((r) => r.ms));

            // A timer every 20 ms on the page's own thread: the longest gap
            // between two of its runs is the longest the page was deaf.
            // Counted from the input's change event: before it the browser
            // itself fills the input, which no page can help.
            await page.evaluate(() => {
                window.gaps = { longest: 0, ticks: 0, progressSeen: false };
                let last = null;
                document.getElementById("folder").addEventListener("change", () => { last = performance.now(); });
                window.gapTimer = setInterval(() => {
                    if (last === null)
                        return;
                    const now = performance.now();
                    gaps.longest = Math.max(gaps.longest, now - last);
                    gaps.ticks++;
                    gaps.progressSeen ||= !document.getElementById("progress-area").hidden;
                    last = now;
                }, 20);
            });
            await pickFolder(page, dir);
            await waitForReport(page, 120000);
            const gaps = await page.evaluate(() => {
                clearInterval(gapTimer);
                return gaps;
            });
            const shown = await readReport(page);

            assert.equal(cli.files.length, FOLDERS * PER_FOLDER + 3);
            assert.deepEqual(sorted(shown.files), sorted(cli.files));
            assert.deepEqual(sorted(shown.warnings.map(orderFree)), sorted(cli.warnings.map(orderFree)));
            assert.equal(shown.status, cli.status);
            assert.match(shown.timing, new RegExp(`^Checked ${FOLDERS * PER_FOLDER + 3} files in \\d+ ms; `));

            // The page's time: the better of two checks.
            await chooseFolder(page, dir, { timeout: 120000 });
            const again = await readReport(page);
            assert.deepEqual(again.files, shown.files);
            const pageMs = Math.min(shown.checkMs, again.checkMs);

            console.log(`tavro-check (${checkBuild()}, ${CHECK}): ${cliMs.toFixed(0)} ms for ` +
                `${cli.files.length} files (best of 3: ${runs.map((r) => r.ms.toFixed(0)).join(", ")} ms)`);
            console.log(`the page in ${started.version}: the check ${pageMs.toFixed(0)} ms (${(pageMs / cliMs).toFixed(1)} x; better of ` +
                `${shown.checkMs.toFixed(0)}, ${again.checkMs.toFixed(0)} ms), from choosing the folder to the ` +
                `full report ${shown.totalMs.toFixed(0)} ms; its thread was busy for ${gaps.longest.toFixed(0)} ms at most`);
            assert.ok(pageMs <= 3 * cliMs, `the page's check took ${pageMs} ms, over 3 x ${cliMs} ms`);
            assert.ok(gaps.progressSeen, "the progress was shown while it worked");
            assert.ok(gaps.longest < 1000, `the page did not answer for ${gaps.longest} ms`);

            // One folder of the 100, through the filter.
            await showFolder(page, "games/set 7/");
            const one = await readReport(page);
            assert.deepEqual(sorted(one.files), sorted(cli.files.filter((l) => l.startsWith("games/set 7/"))));
            assert.equal(one.files.length, PER_FOLDER);
            await assertNoRequests(assert, opened);
            assert.deepEqual(opened.problems, []);
        } finally {
            removeCard(dir);
            await page.close();
        }
    });
});
