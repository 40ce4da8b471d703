// The page against the command line on realistic cards (scripts/bench-web,
// which scripts/bench calls): the cards of tests/bench/realistic_card.py
// (ten groups of folders, names as cards hold them, ten rules), chosen
// through the page's folder input in one browser (TAVRO_BROWSER), each
// figure a ratio to a yardstick measured in the same round, the three
// runs of a round in turning order, each ratio the median of the rounds'
// own ratios (paired):
//   check      the page's own check (its worker's run of tavro-check's
//              main) to the command line's tavro-check with the page's
//              arguments (--json --sd), on the same card
//   report     from the folder input's change event to the full report,
//              by the page's own figure, to three times the command line
//              plus the time a bare page with the same <input
//              webkitdirectory> takes to receive the files from its
//              change event
//   layout     the worker's layout of the card to its check
//   memory     the renderer's own memory (resident, not of files) once tavro's first screen
//              is drawn, and its peak, to the bare page's with the files
//              received (the worker is in the same process)
//   task       the page's longest main-thread task from the change event
//              to tavro's first screen (the Long Tasks API; Chromium)
// Prints; fails on no figure.
//
//   node tests/web/bench_page.mjs BASE [FILES...]   BASE a folder on a tmpfs
// TAVRO_BENCH_ROUNDS the rounds (5); TAVRO_CHECK, TAVRO_WEB_PAGE as the tests.
import { spawnSync } from "node:child_process";
import { closeSync, copyFileSync, mkdtempSync, openSync, readFileSync, rmSync, unlinkSync } from "node:fs";
import { dirname, join } from "node:path";
import { pathToFileURL } from "node:url";
import { BROWSER, CHECK, TOP, VERA_TTF, checkBuild, contentProcesses, openPage, pickFolder, startBrowser, stopBrowser,
    waitForReport, writeBarePage } from "./harness.mjs";
import { checkArguments } from "../../tools/web/report_reading.mjs";

const [base, ...sizes] = process.argv.slice(2);
if (!base) {
    console.error("usage: bench_page.mjs BASE [FILES...]");
    process.exit(2);
}
const CARDS = (sizes.length ? sizes.map(Number) : [20000, 100000]);
const ROUNDS = Number(process.env.TAVRO_BENCH_ROUNDS || 5);
// What each ratio should stay within.
const TARGETS = { check: 2, report: 1, layout: 1, memory: 1.5, peak: 1.5, task: null };

// A realistic card of `files` files, 200 a folder (as scripts/bench
// --check makes them), with the font copied in: a folder input need not
// follow the generator's symlink.
function makeCard(files) {
    const root = join(mkdtempSync(join(base, "tavro-web-bench-")), "card");
    const made = spawnSync("python3", [join(TOP, "tests/bench/realistic_card.py"), root, String(files),
        String(files / 200), VERA_TTF], { stdio: "inherit" });
    if (made.status !== 0)
        throw new Error("realistic_card.py failed");
    unlinkSync(join(root, "Vera.ttf"));
    copyFileSync(VERA_TTF, join(root, "Vera.ttf"));
    return root;
}

function commandLineMs(card) {
    const out = openSync("/dev/null", "w");
    try {
        const begun = process.hrtime.bigint();
        const run = spawnSync(CHECK, checkArguments(card, card), { stdio: ["ignore", out, "ignore"] });
        const ms = Number(process.hrtime.bigint() - begun) / 1e6;
        if (run.status !== 0 && run.status !== 1)
            throw new Error(`tavro-check exited with ${run.status}`);
        return ms;
    } finally {
        closeSync(out);
    }
}

// The resident memory of the browser's content processes, in MiB, the
// highest seen while `work` ran (sampled every 20 ms) and at its end.
async function watchMemory(started, work) {
    const rss = () => contentProcesses(started).reduce((sum, pid) => {
        try {
            return sum + Number(/RssAnon:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, "utf8"))[1]) / 1024;
        } catch {
            return sum;
        }
    }, 0);
    let peak = rss();
    const timer = setInterval(() => { peak = Math.max(peak, rss()); }, 20);
    try {
        const result = await work();
        const now = rss();
        return { ...result, rssMb: now, peakMb: Math.max(peak, now) };
    } finally {
        clearInterval(timer);
    }
}

// The page's thread from the change event on: its long tasks (50 ms and
// more) and when the report was in full and tavro's first screen drawn.
async function watchThread(page) {
    await page.evaluate(() => {
        window.watch = { since: null, tasks: [] };
        window.addEventListener("change", () => { watch.since ??= performance.now(); }, { capture: true });
        if (PerformanceObserver.supportedEntryTypes.includes("longtask"))
            new PerformanceObserver((list) => {
                for (const task of list.getEntries())
                    watch.tasks.push([task.startTime, task.duration]);
            }).observe({ type: "longtask" });
    });
}

async function pageRound(started, card) {
    const opened = await openPage(started.browser);
    const page = opened.page;
    try {
        return await watchMemory(started, async () => {
            await watchThread(page);
            await pickFolder(page, card);
            await waitForReport(page, 600000);
            await page.waitForFunction(() => Number(document.querySelector("#screen-holder canvas")?.dataset.frames) > 0,
                { timeout: 600000, polling: 50 });
            return page.evaluate(() => {
                const timing = document.getElementById("timing").dataset;
                const own = watch.tasks.filter(([start]) => start >= watch.since - 1).map(([, d]) => d);
                return {
                    checkMs: Number(timing.checkMs), totalMs: Number(timing.totalMs), layoutMs: Number(timing.layoutMs),
                    screenMs: performance.now() - watch.since, longestTask: Math.max(0, ...own),
                    files: document.querySelectorAll("#files [role=listitem]").length,
                };
            });
        });
    } finally {
        await page.close();
    }
}

// The yardstick: a page that only takes the files from the same input.
async function bareRound(started, card) {
    const file = writeBarePage(base);
    const folder = dirname(file);
    const page = await started.browser.newPage();
    try {
        await page.goto(pathToFileURL(file).href, { waitUntil: "load" });
        return await watchMemory(started, async () => {
            await watchThread(page);
            await pickFolder(page, card);
            await page.waitForFunction(() => window.passMs !== undefined, { timeout: 600000, polling: 50 });
            // As long again for the browser's own work after the upload.
            const receiveMs = await page.evaluate(() => window.passMs);
            await new Promise((resolve) => setTimeout(resolve, 1000));
            return page.evaluate(() => ({
                receiveMs: window.passMs, files: window.paths.length,
                longestTask: Math.max(0, ...watch.tasks.filter(([start]) => start >= watch.since - 1).map(([, d]) => d)),
            })).then((seen) => ({ ...seen, receiveMs }));
        });
    } finally {
        await page.close();
        rmSync(folder, { recursive: true, force: true });
    }
}

const median = (values) => {
    const s = [...values].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const range = (values) => `${Math.min(...values).toFixed(2)}-${Math.max(...values).toFixed(2)}`;
const ms = (values) => `${median(values).toFixed(0)} ms`;
function verdict(name, ratio) {
    const most = TARGETS[name];
    return most === null ? "" : `  (target <= ${most}: ${ratio <= most ? "ok" : "OVER"})`;
}

const started = await startBrowser();
if (started.skip) {
    console.log(`the page's figures: skipped, ${started.skip}`);
    process.exit(0);
}
// Only the page measured is open: the first blank one closed.
for (const page of await started.browser.pages())
    await page.close();
console.log(`The page (${started.name} ${started.version}) against tavro-check (${checkBuild()}) on realistic cards ` +
    `(tests/bench/realistic_card.py), ${ROUNDS} rounds, paired medians (range):`);
try {
    for (const files of CARDS) {
        const card = makeCard(files);
        const rounds = [];
        try {
            // One of each first, to warm the caches.
            commandLineMs(card);
            await bareRound(started, card);
            await pageRound(started, card);
            for (let r = 0; r < ROUNDS; r++) {
                const runs = [["cli", () => commandLineMs(card)], ["bare", () => bareRound(started, card)],
                    ["page", () => pageRound(started, card)]];
                const turn = [...runs.slice(r % 3), ...runs.slice(0, r % 3)];
                const round = {};
                for (const [name, run] of turn)
                    round[name] = await run();
                rounds.push(round);
            }
        } finally {
            rmSync(join(card, ".."), { recursive: true, force: true });
        }
        const ratios = {
            check: rounds.map((r) => r.page.checkMs / r.cli),
            report: rounds.map((r) => r.page.totalMs / (3 * r.cli + r.bare.receiveMs)),
            layout: rounds.map((r) => r.page.layoutMs / r.page.checkMs),
            memory: rounds.map((r) => r.page.rssMb / r.bare.rssMb),
            peak: rounds.map((r) => r.page.peakMb / r.bare.peakMb),
        };
        const p = (key) => rounds.map((r) => r.page[key]);
        const b = (key) => rounds.map((r) => r.bare[key]);
        const cli = rounds.map((r) => r.cli);
        const shown = rounds[0].page.files;
        console.log(`${files.toLocaleString("en")} files (${shown} file lines shown):`);
        const line = (name, text) => {
            const ratio = median(ratios[name]);
            console.log(`  ${name.padEnd(7)} ${ratio.toFixed(2)}x (${range(ratios[name])})  ${text}${verdict(name, ratio)}`);
        };
        line("check", `the page's check ${ms(p("checkMs"))}, the command line ${ms(cli)}`);
        line("report", `change to full report ${ms(p("totalMs"))}, against 3 x ${ms(cli)} + the bare page's receipt ` +
            `${ms(b("receiveMs"))}`);
        if (p("layoutMs").every((v) => Number.isFinite(v)))
            line("layout", `the worker's layout ${ms(p("layoutMs"))}, its check ${ms(p("checkMs"))}`);
        line("memory", `the renderer ${median(p("rssMb")).toFixed(0)} MiB at tavro's first screen, the bare page's ` +
            `${median(b("rssMb")).toFixed(0)} MiB`);
        line("peak", `the renderer's peak ${median(p("peakMb")).toFixed(0)} MiB, the bare page's ` +
            `${median(b("peakMb")).toFixed(0)} MiB`);
        console.log(`  task    the page's longest task ${ms(p("longestTask"))} (most ${Math.max(...p("longestTask")).toFixed(0)} ` +
            `ms), the bare page's ${ms(b("longestTask"))}; to tavro's first screen ${ms(p("screenMs"))}` +
            `  (target <= 100 ms: ${Math.max(...p("longestTask")) <= 100 ? "ok" : "OVER"})`);
    }
} finally {
    await stopBrowser(started);
}
