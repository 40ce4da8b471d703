// What keeps the card's files on the computer, and how the report looks:
// the page's Content-Security-Policy and that the browser enforces it;
// the report in light and dark colour schemes, wide and narrow, saved as
// screenshots in build/web/ (report.png, report-section.png,
// report-dark-narrow.png).
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, describe, it } from "node:test";
import {
    TOP, VERA_TTF, chooseFolder, foreignRequests, makeCard, openPage, readReport, removeCard, startBrowser,
    stopBrowser,
} from "./harness.mjs";

const started = await startBrowser();
after(() => stopBrowser(started));

const SHOTS = join(TOP, "build/web");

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
        const opened = await openPage(started.browser, { width: 820, height: 900 });
        const dir = makeCard(TYPICAL);
        try {
            await opened.page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
            await chooseFolder(opened.page, dir);
            const shown = await readReport(opened.page);
            assert.ok(shown.warnings.length > 0, "the card has warnings to show");
            await opened.page.screenshot({ path: join(SHOTS, "report.png"), fullPage: true });
            // The report alone, as docs/web-report.png shows it.
            await (await opened.page.$("#report")).screenshot({ path: join(SHOTS, "report-section.png") });
            assert.deepEqual(foreignRequests(opened.requests), []);
            assert.deepEqual(opened.problems, []);
        } finally {
            removeCard(dir);
            await opened.page.close();
        }
    });

    it("in the dark scheme, in a phone-wide window, with nothing wider than it", async () => {
        const opened = await openPage(started.browser, { width: 360, height: 780 });
        const page = opened.page;
        const dir = makeCard({ ...TYPICAL, "games/a name long enough to need breaking somewhere in a narrow window.gpe": null });
        try {
            const background = () => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
            await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
            const light = await background();
            await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
            assert.notEqual(await background(), light, "the dark scheme has its own colours");
            await chooseFolder(page, dir);
            const widths = await page.evaluate(() => ({ page: document.documentElement.scrollWidth, window: innerWidth }));
            assert.ok(widths.page <= widths.window, `the page is ${widths.page} px wide in a ${widths.window} px window`);
            await page.screenshot({ path: join(SHOTS, "report-dark-narrow.png"), fullPage: true });
            assert.deepEqual(foreignRequests(opened.requests), []);
        } finally {
            removeCard(dir);
            await page.close();
        }
    });
});
