// A card of 20,000 files through the page's folder input: the same file
// lines and findings as the command line's, and the page quick and
// answering, each time held to a yardstick measured in the same run, so
// that a loaded machine slows both and decides nothing:
// - the check itself within four times the command line's run (with the
//   page's own arguments) on the same card, the best of three each;
// - the page's thread, from the input's change event until the Screen
//   view has drawn tavro's first screen: no task of its own longer than
//   two and a half times the one a bare page in the same browser takes to
//   go once over the same folder's files from the same input, and no gap
//   between two runs of a 20 ms timer longer than twice the bare page's
//   longest over as long (the browser's own work after an upload shows in
//   both); either may be as long as 100 ms, which no owner sees.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { after, describe, it } from "node:test";
import {
    CHECK, PAGE_URL, VERA_TTF, assertNoRequests, checkBuild, chooseFolder, foreignRequests, makeCard, makeFix, openPage, orderFree,
    pickFolder, readReport, removeCard, runCheck, showFolder, sorted, startBrowser, stopBrowser, waitForReport,
    writeBarePage,
} from "./harness.mjs";
import { checkArguments } from "../../tools/web/report_reading.mjs";

const started = await startBrowser();
after(() => stopBrowser(started));

const FOLDERS = 100;
const PER_FOLDER = 200;
const SUFFIXES = ["gpe", "txt", "ogg", "sh"];
// The bounds, as ratios to the yardsticks. The check's: 1.2 to 3.1 here
// over twenty runs (the JSON report costs the page's wasm more than the
// command line; the plain one's was 0.9 to 2.3).
const CHECK_RATIO = 4;
const TASK_RATIO = 2.5;
const GAP_RATIO = 2;

function bigCard() {
    const files = {
        "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF,
        // A "*" before a suffix, which --fix mends: the page offers to
        // run it, and asked, makes the file.
        "tavro/tavro.conf": "*.gpe *\ntxt /bin/cat\n",
    };
    for (let f = 0; f < FOLDERS; f++)
        for (let i = 0; i < PER_FOLDER; i++)
            files[`games/set ${f}/file ${i}.${SUFFIXES[i % SUFFIXES.length]}`] = null;
    return makeCard(files);
}

// The command line with the page's own arguments, the best of three runs.
function commandLineMs(card, start, status) {
    const times = [];
    for (let i = 0; i < 3; i++) {
        const begun = process.hrtime.bigint();
        const run = spawnSync(CHECK, checkArguments(card, join(card, start)), { maxBuffer: 1 << 28 });
        times.push(Number(process.hrtime.bigint() - begun) / 1e6);
        assert.equal(run.status, status);
    }
    return { ms: Math.min(...times), times };
}

// The page's thread watched from the folder input's change event on: the
// longest gap between two runs of a timer due every 20 ms, and the tasks
// of 50 ms or more that began after it (the Long Tasks API), the change
// event's own handling among them.
async function watchThread(page) {
    await page.evaluate(() => {
        window.watch = { since: null, longestGap: 0, tasks: [] };
        let last = null;
        // The change event's handling, from the first listener to the last
        // (under DevTools it runs inside the task that fills the input).
        window.addEventListener("change", () => {
            watch.since = last = performance.now();
        }, { capture: true });
        window.addEventListener("change", () => watch.tasks.push([watch.since, performance.now() - watch.since]));
        window.watchTimer = setInterval(() => {
            if (last === null)
                return;
            const now = performance.now();
            watch.longestGap = Math.max(watch.longestGap, now - last);
            const progress = document.getElementById("progress-area");
            watch.progressSeen ||= Boolean(progress && !progress.hidden);
            last = now;
        }, 20);
        new PerformanceObserver((list) => {
            for (const task of list.getEntries())
                watch.tasks.push([task.startTime, task.duration]);
        }).observe({ type: "longtask" });
        // When the report was in full, as seen from outside the page's code.
        const report = document.getElementById("report");
        if (report)
            new MutationObserver(() => {
                if ("complete" in report.dataset && watch.since !== null)
                    watch.completeAt ??= performance.now();
            }).observe(report, { attributes: true, attributeFilter: ["data-complete"] });
    });
}

async function threadSeen(page) {
    return page.evaluate(() => {
        clearInterval(window.watchTimer);
        const own = watch.tasks.filter(([start]) => start >= watch.since).map(([, duration]) => duration);
        return { longestGap: watch.longestGap, longestTask: Math.max(0, ...own), progressSeen: watch.progressSeen,
            elapsed: performance.now() - watch.since, toReport: watch.completeAt - watch.since };
    });
}

// The yardstick: a page that only takes the files from the same input, in
// one pass, and does nothing more, watched as long as the page was.
async function barePage(browser, dir, watchMs) {
    const file = writeBarePage();
    const folder = dirname(file);
    const page = await browser.newPage();
    try {
        await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
        await watchThread(page);
        await pickFolder(page, dir);
        await page.waitForFunction((ms) => window.passMs !== undefined && performance.now() - watch.since >= ms,
            { timeout: 120000, polling: 50 }, watchMs);
        const seen = await threadSeen(page);
        return { ...seen, passMs: await page.evaluate(() => window.passMs), files: await page.evaluate(() => window.paths.length) };
    } finally {
        await page.close();
        rmSync(folder, { recursive: true, force: true });
    }
}

describe("a card of 20,000 files", { skip: started.skip }, () => {
    it("gives the command line's report, in comparable time, and the page answers throughout", async () => {
        const dir = bigCard();
        const opened = await openPage(started.browser);
        const page = opened.page;
        try {
            const cli = runCheck(dir, "tavro");
            const cliTime = commandLineMs(dir, "tavro", cli.status);

            await watchThread(page);
            await pickFolder(page, dir);
            await waitForReport(page, 120000);
            // Until tavro's first screen is drawn.
            await page.waitForFunction(() => Number(document.querySelector("#screen-holder canvas")?.dataset.frames) > 0,
                { timeout: 120000, polling: 50 });
            const thread = await threadSeen(page);
            const shown = await readReport(page);
            const bare = await barePage(started.browser, dir, thread.elapsed);

            assert.equal(cli.files.length, FOLDERS * PER_FOLDER + 3);
            assert.equal(bare.files, FOLDERS * PER_FOLDER + 3);
            assert.deepEqual(sorted(shown.files), sorted(cli.files));
            assert.deepEqual(sorted(shown.warnings.map(orderFree)), sorted(cli.warnings.map(orderFree)));
            assert.equal(shown.status, cli.status);
            assert.equal(cli.status, 1);
            // --fix waits for the owner, and then mends the "*".
            assert.equal(await page.$eval("#fix-ask", (ask) => ask.hidden), false, "the corrected file may be asked for");
            await makeFix(page, { timeout: 120000 });
            assert.equal(await page.$eval("#fix-offer", (offer) => offer.hidden), false, "the corrected file is offered");
            assert.match(shown.timing, new RegExp(`^Checked ${FOLDERS * PER_FOLDER + 3} files in \\d+ ms; `));
            // The page's own figure counts from the change event, taking
            // the files and all: no less than an observer saw from its
            // own first sight of the event.
            assert.ok(shown.totalMs >= thread.toReport - 5,
                `the page said ${shown.totalMs} ms to the report, an observer saw ${thread.toReport} ms`);

            // The page's time: the best of three checks, as the command
            // line's.
            const checks = [shown.checkMs];
            for (let i = 0; i < 2; i++) {
                await chooseFolder(page, dir, { timeout: 120000 });
                const again = await readReport(page);
                assert.deepEqual({ ...again, files: again.files.length, timing: 0, checkMs: 0, totalMs: 0, statusText: 0 },
                    { ...shown, files: shown.files.length, timing: 0, checkMs: 0, totalMs: 0, statusText: 0 });
                assert.deepEqual(again.files, shown.files);
                checks.push(again.checkMs);
            }
            const pageMs = Math.min(...checks);

            console.log(`tavro-check (${checkBuild()}, ${CHECK}) with the page's arguments: ${cliTime.ms.toFixed(0)} ms ` +
                `for ${cli.files.length} files (best of 3: ${cliTime.times.map((t) => t.toFixed(0)).join(", ")} ms)`);
            console.log(`the page: the check ${pageMs.toFixed(0)} ms (${(pageMs / cliTime.ms).toFixed(1)} x; best of ` +
                `${checks.map((ms) => ms.toFixed(0)).join(", ")} ms), from choosing the folder to the full report ` +
                `${shown.totalMs.toFixed(0)} ms, to tavro's first screen ${thread.elapsed.toFixed(0)} ms`);
            console.log(`its thread: its longest task ${thread.longestTask.toFixed(0)} ms, the longest gap ` +
                `${thread.longestGap.toFixed(0)} ms; a bare page on the same files: one pass ${bare.passMs.toFixed(0)} ms, ` +
                `its longest task ${bare.longestTask.toFixed(0)} ms, its longest gap ${bare.longestGap.toFixed(0)} ms`);
            assert.ok(pageMs <= CHECK_RATIO * cliTime.ms, `the page's check took ${pageMs} ms, over ${CHECK_RATIO} x ${cliTime.ms} ms`);
            assert.ok(thread.progressSeen, "the progress was shown while it worked");
            // A task or a gap within the 100 ms an owner cannot see passes:
            // a bare page's one pass took 24 to 51 ms here, and on a loaded
            // machine a task of the page's 79 ms once. And a timer's own
            // granularity (Firefox's, about 25 ms here) is no stall.
            const taskBound = Math.max(TASK_RATIO * bare.passMs, 100);
            assert.ok(thread.longestTask <= taskBound,
                `a task of the page's took ${thread.longestTask} ms, over ${taskBound} ms (${TASK_RATIO} x the bare page's pass of ${bare.passMs} ms)`);
            const gapBound = Math.max(GAP_RATIO * bare.longestGap, 100);
            assert.ok(thread.longestGap <= gapBound,
                `the page did not answer for ${thread.longestGap} ms, over ${gapBound} ms (${GAP_RATIO} x the bare page's ${bare.longestGap} ms)`);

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

// A tavro.conf of 50 MB is read from the card only up to the bound that
// tavro-check reads (RULES_READ_LIMIT in tools/check/start/start.h) and a
// byte: the page asks the browser for no more of it, its report is the
// one for the same card with the file cut there, and it takes at most
// three times as long, or 100 ms longer (read whole, it took 0.5 to 1 s
// here, ten times as long).
const RULES_READ_LIMIT = 1 << 20;

describe("a tavro.conf of 50 MB", { skip: started.skip }, () => {
    it("is read up to the bound and a byte, and no further", async () => {
        // Bytes that are no rules file: NULs and long runs of others.
        const huge = Buffer.alloc(50 * 1000 * 1000, 0);
        for (let i = 0; i < huge.length; i += 97)
            huge[i] = 0x61 + (i % 26);
        const base = { "tavro.gpe": null, "Vera.ttf": VERA_TTF, "a.gpe": null };
        const whole = makeCard({ ...base, "tavro.conf": huge });
        const cut = makeCard({ ...base, "tavro.conf": huge.subarray(0, RULES_READ_LIMIT + 1) });
        const page = await started.browser.newPage();
        try {
            // Every Blob whose bytes the page reads, by its size.
            await page.evaluateOnNewDocument(() => {
                window.blobsRead = [];
                const arrayBuffer = Blob.prototype.arrayBuffer;
                Blob.prototype.arrayBuffer = function () {
                    window.blobsRead.push(this.size);
                    return arrayBuffer.call(this);
                };
            });
            const requests = [];
            page.on("request", (request) => requests.push(request.url()));
            await page.goto(PAGE_URL, { waitUntil: "load" });
            const reads = async (dir) => {
                await page.evaluate(() => { window.blobsRead = []; });
                await chooseFolder(page, dir, { timeout: 120000 });
                return { report: await readReport(page), read: await page.evaluate(() => window.blobsRead) };
            };
            const font = readFileSync(VERA_TTF).length;
            const times = { whole: [], cut: [] };
            let seen;
            for (let i = 0; i < 2; i++) {
                for (const [name, dir] of [["whole", whole], ["cut", cut]]) {
                    const got = await reads(dir);
                    assert.deepEqual(sorted(got.read.map(String)), sorted([RULES_READ_LIMIT + 1, font].map(String)),
                        `the bytes read of the ${name} card`);
                    times[name].push(got.report.totalMs);
                    if (seen)
                        assert.deepEqual({ ...got.report, timing: 0, checkMs: 0, totalMs: 0, mapping: 0 },
                            { ...seen, timing: 0, checkMs: 0, totalMs: 0, mapping: 0 }, `the ${name} card's report`);
                    seen ||= got.report;
                }
            }
            assert.ok(seen.warnings.some((line) => line.startsWith("warning: tavro.conf: ")), seen.warnings.join("\n"));
            const [wholeMs, cutMs] = [Math.min(...times.whole), Math.min(...times.cut)];
            console.log(`50 MB of tavro.conf: ${wholeMs.toFixed(0)} ms from choosing the folder to the report, ` +
                `${cutMs.toFixed(0)} ms with it cut at ${RULES_READ_LIMIT + 1} bytes (better of two each)`);
            // Read whole, it took 0.5 to 1 s; now both take tens of ms, so
            // that one slow moment decided the ratio (56 ms against 14 in
            // Firefox once): 100 ms more than the cut card's passes too.
            const most = Math.max(3 * cutMs, cutMs + 100);
            assert.ok(wholeMs <= most, `${wholeMs} ms, over ${most} ms (3 x ${cutMs} ms, or 100 ms more)`);
            assert.deepEqual(foreignRequests(requests), []);
        } finally {
            removeCard(whole);
            removeCard(cut);
            await page.close();
        }
    });
});
