// What keeps the card's files on the computer, and how the report looks:
// the page's Content-Security-Policy and that the browser enforces it;
// the report in light and dark colour schemes, wide and narrow, saved as
// screenshots in build/web/ (report.png, report-section.png,
// report-dark-narrow.png; from firefox report-firefox.png and so on).
import assert from "node:assert/strict";
import { after, describe, it } from "node:test";
import {
    VERA_TTF, assertNoRequests, chooseFolder, makeCard, openPage, readReport, removeCard, shotPath, startBrowser, stopBrowser,
} from "./harness.mjs";

// Firefox takes the colour scheme at its start: a browser for each.
const started = await startBrowser({ colorScheme: "light" });
const startedDark = started.skip ? started : await startBrowser({ colorScheme: "dark" });
after(() => Promise.all([stopBrowser(started), startedDark === started ? null : stopBrowser(startedDark)]));

// A card as an owner might bring it: a launcher that is not there, a rule
// in capitals, a file no rule takes.
const TYPICAL = {
    "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF,
    "tavro/tavro.conf": "gpe *\nTXT /mnt/sd/apps/reader.gpe\nogg /mnt/sd/apps/player.gpe\n",
    "apps/player.gpe": null, "games/Quake.gpe": null, "games/readme.txt": null, "music/song.ogg": null,
    "music/cover.jpg": null,
};

describe("the page's policy", { skip: started.skip }, () => {
    it("lets nothing be fetched or sent", async () => {
        const { page } = await openPage(started.browser);
        try {
            const policy = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content);
            const directives = Object.fromEntries(policy.split(/;\s*/).map((d) => {
                const [name, ...sources] = d.trim().split(/\s+/);
                return [name, sources];
            }));
            assert.deepEqual(directives["default-src"], ["'none'"]);
            assert.deepEqual(directives["connect-src"], ["'none'"]);
            assert.deepEqual(directives["worker-src"], ["blob:"]);
            for (const [name, sources] of Object.entries(directives))
                for (const source of sources)
                    assert.match(source, /^('none'|'sha256-[A-Za-z0-9+/=]+'|'wasm-unsafe-eval'|blob:)$/, `${name} ${source}`);
            // The browser holds the page to it: a fetch and an image from
            // elsewhere are refused before they go out.
            const refused = await page.evaluate(() => new Promise((resolve) => {
                const seen = [];
                document.addEventListener("securitypolicyviolation", (e) => {
                    seen.push(e.effectiveDirective);
                    if (seen.length === 2)
                        resolve(seen.sort());
                });
                fetch("http://127.0.0.1:9/card").catch(() => {});
                const img = document.createElement("img");
                img.src = "http://127.0.0.1:9/pixel.png";
                document.body.append(img);
            }));
            assert.deepEqual(refused, ["connect-src", "img-src"]);
        } finally {
            await page.close();
        }
    });
});

describe("the report", { skip: started.skip }, () => {
    it("in the light scheme, wide", async () => {
        const opened = await openPage(started.browser, { width: 820, height: 900, colorScheme: "light" });
        const dir = makeCard(TYPICAL);
        try {
            await chooseFolder(opened.page, dir);
            const shown = await readReport(opened.page);
            assert.ok(shown.warnings.length > 0, "the card has warnings to show");
            await opened.page.screenshot({ path: shotPath("report"), fullPage: true });
            // The report alone, as docs/web-report.png shows it.
            await (await opened.page.$("#report")).screenshot({ path: shotPath("report-section") });
            await assertNoRequests(assert, opened);
            assert.deepEqual(opened.problems, []);
        } finally {
            removeCard(dir);
            await opened.page.close();
        }
    });

    it("in the dark scheme, in a phone-wide window, with nothing wider than it", async () => {
        const background = (page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
        const lightPage = await openPage(started.browser, { width: 360, height: 780, colorScheme: "light" });
        const light = await background(lightPage.page);
        await lightPage.page.close();
        const opened = await openPage(startedDark.browser, { width: 360, height: 780, colorScheme: "dark" });
        const page = opened.page;
        const dir = makeCard({ ...TYPICAL, "games/a name long enough to need breaking somewhere in a narrow window.gpe": null });
        try {
            assert.notEqual(await background(page), light, "the dark scheme has its own colours");
            await chooseFolder(page, dir);
            const widths = await page.evaluate(() => ({ page: document.documentElement.scrollWidth, window: innerWidth }));
            assert.ok(widths.page <= widths.window, `the page is ${widths.page} px wide in a ${widths.window} px window`);
            await page.screenshot({ path: shotPath("report-dark-narrow"), fullPage: true });
            await assertNoRequests(assert, opened);
        } finally {
            removeCard(dir);
            await page.close();
        }
    });
});
