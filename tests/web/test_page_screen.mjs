// The Screen view against the device program itself: a card is chosen
// through the page's folder input, walked in the page with the keys and
// then with a gamepad, and every frame the canvas shows is held, pixel for
// pixel, to the frame tavro draws natively (tavro_device_frames: the
// console's main on the real SDL 1.2 and SDL_ttf) on the same card, laid
// out in the order the browser gave the files, after the same buttons.
// The card has Latin-1 and other UTF-8 names, a character Vera lacks
// (drawn as its box), names that look like numbers (which MEMFS would
// list first) and a folder of 300 entries (tavro shows 255). Idle, the
// view must take well under 5 % of a core.
import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";
import {
    VERA_TTF, assertNoRequests, chooseFolder, makeCard, openPage, pageThreadBusy, removeCard, shotPath, startBrowser,
    stopBrowser,
} from "./harness.mjs";
import {
    DEVICE_FRAMES, deviceFrames, differingPixels, framesShown, pageOrder, recordScreen, takeFrames, waitForFrames,
    waitForScreen,
} from "./screen_harness.mjs";

const started = await startBrowser();
after(() => stopBrowser(started));

// The GP2X's buttons, as the console numbers them.
const UP = 0, DOWN = 4, START = 8, L = 10, R = 11, X = 14, Y = 15;

// tavro/ is where tavro starts; one subfolder a folder: tavro/games,
// tavro/games/many.
function screenCard() {
    const files = {
        "tavro/tavro.gpe": null, "tavro/Vera.ttf": VERA_TTF,
        // Every name ends in one of these, so that any file the walk
        // lands on starts something.
        "tavro/tavro.conf": "gpe *\ntxt /bin/cat\nttf /bin/true\nconf /bin/true\n0 /bin/echo\n3 /bin/echo\n9 /bin/echo\n",
        "tavro/café crème.txt": "", "tavro/Ünïcödé ßtraße.txt": "", "tavro/Ωμέγα.txt": "",
        "tavro/日本語.txt": "", "tavro/✓ done.txt": "",
        "tavro/123": "", "tavro/9": "", "tavro/10": "", "tavro/0": "",
        "tavro/games/space.gpe": "", "tavro/games/notes.txt": "",
    };
    for (let i = 1; i <= 14; i++)
        files[`tavro/file ${String(i).padStart(2, "0")}.txt`] = "";
    for (let i = 1; i <= 298; i++)
        files[`tavro/games/many/entry ${String(i).padStart(3, "0")}.txt`] = "";
    return makeCard(files);
}

// The walk: the arrow moves, a folder is entered, L goes back, a page
// down, a file is started, a page up, into tavro/games and a file there
// started, then the 300-entry folder to its end, and Start. Each step is
// a press and a release.
const WALK = [DOWN, DOWN, R, L, X, DOWN, DOWN, R, UP, Y, DOWN, DOWN, R, DOWN, DOWN, DOWN, R, UP, R,
    ...Array(17).fill(X), DOWN, DOWN];
const KEYS = { [UP]: "ArrowUp", [DOWN]: "ArrowDown", [X]: "PageDown", [Y]: "PageUp", [L]: "Backspace", [R]: "Enter",
    [START]: "Escape" };
// The standard gamepad's numbers for the same buttons.
const PAD = { [UP]: 12, [DOWN]: 13, [X]: 0, [Y]: 3, [L]: 4, [R]: 5, [START]: 9 };
const STEPS = [...WALK.flatMap((b) => [`+${b}`, `-${b}`]), `+${START}`];

// The frames after each event: the first as tavro starts, then one for
// each press and release (Start draws nothing), each waited for before
// the next event.
async function walk(page, press) {
    await waitForFrames(page, 1);
    for (const button of WALK) {
        for (const down of [true, false]) {
            const shown = await framesShown(page);
            await press(button, down);
            await waitForFrames(page, shown + 1);
        }
    }
    await press(START, true);
    await waitForScreen(page, "ended");
    return takeFrames(page);
}

function compare(t, shown, native, what) {
    let differed = 0;
    let pixels = 0;
    shown.forEach((frame, i) => {
        const n = i < native.length ? differingPixels(frame, native[i]) : frame.length / 3;
        if (n > 0) {
            differed++;
            pixels += n;
        }
    });
    t.diagnostic(`${what}: ${shown.length} canvas frames compared with ${native.length} native ones, ` +
        `${differed} differed (${pixels} pixels)`);
    assert.equal(shown.length, native.length, "as many frames as tavro draws natively");
    assert.equal(differed, 0, "every frame the same, pixel for pixel");
}

async function printedLines(page) {
    return page.evaluate(() => [...document.querySelectorAll("#screen-log li")].map((li) => [li.className, li.textContent]));
}

describe("the Screen view", { skip: started.skip }, () => {
    let dir;
    before(() => { dir = screenCard(); });
    after(() => removeCard(dir));

    async function openOnCard() {
        const opened = await openPage(started.browser, { width: 900, height: 1200 });
        await recordScreen(opened.page);
        await opened.page.reload({ waitUntil: "load" });
        await chooseFolder(opened.page, dir);
        await waitForScreen(opened.page, "running");
        return opened;
    }

    it("shows tavro's own frames for the keys, pixel for pixel", async (t) => {
        const opened = await openOnCard();
        const page = opened.page;
        try {
            const order = await pageOrder(page);
            const native = deviceFrames(order, dir, "tavro", STEPS);
            await page.focus("canvas.screen");
            const shown = await walk(page, (button, down) =>
                (down ? page.keyboard.down(KEYS[button]) : page.keyboard.up(KEYS[button])));
            compare(t, shown, native.frames, "keys");
            // What tavro printed, and what it would start.
            const lines = await printedLines(page);
            const execs = native.printed.filter((l) => l.startsWith("Exec: "));
            assert.ok(execs.length >= 2, "the walk starts files");
            assert.deepEqual(lines.filter(([kind]) => kind === "printed").map(([, text]) => text), execs);
            const launches = native.printed.filter((l) => l.startsWith("launch: "));
            assert.equal(lines.filter(([kind]) => kind === "launch").length, launches.length);
            assert.match(await page.$eval("#screen-state", (e) => e.textContent), /handed the console back to its menu/);
            // Started again, it is tavro in the start folder once more.
            await page.click("#screen-again");
            await waitForScreen(page, "running");
            await waitForFrames(page, shown.length + 1);
            const [again] = await takeFrames(page, shown.length);
            assert.equal(differingPixels(again, native.frames[0]), 0, "the first frame again");
            await assertNoRequests(assert, opened);
            assert.deepEqual(opened.problems, []);
        } finally {
            await page.close();
        }
    });

    it("shows the same frames for a gamepad, opened when it appears", async (t) => {
        const opened = await openOnCard();
        const page = opened.page;
        try {
            const order = await pageOrder(page);
            const native = deviceFrames(order, dir, "tavro", STEPS);
            await waitForFrames(page, 1);
            await page.evaluate(() => window.testPad.connect());
            const shown = await walk(page, (button, down) =>
                page.evaluate((b, d) => window.testPad.set(b, d), PAD[button], down));
            compare(t, shown, native.frames, "gamepad");
            assert.deepEqual(opened.problems, []);
        } finally {
            await page.close();
        }
    });

    it("says what tavro says when Vera.ttf is no font, and hands over to the menu", async () => {
        const bad = makeCard({ "tavro.gpe": null, "Vera.ttf": "not a font", "tavro.conf": "gpe *\n" });
        const opened = await openPage(started.browser);
        const page = opened.page;
        try {
            await recordScreen(page);
            await page.reload({ waitUntil: "load" });
            await chooseFolder(page, bad);
            await waitForScreen(page, "ended");
            const native = deviceFrames(await pageOrder(page), bad, "", []);
            assert.equal(native.status, 255);
            assert.deepEqual(native.printed, ["Could not load 'Vera.ttf'. Error: Couldn't load font file"]);
            const lines = await printedLines(page);
            assert.deepEqual(lines.map(([, text]) => text), native.printed);
            assert.match(await page.$eval("#screen-state", (e) => e.textContent), /could not start/);
            assert.equal(await framesShown(page), 0, "nothing drawn");
        } finally {
            await page.close();
            removeCard(bad);
        }
    });

    it("is crisp, leaves the keys to the page for Tab, and idles lightly", async (t) => {
        const opened = await openOnCard();
        const page = opened.page;
        try {
            await waitForFrames(page, 1);
            const look = await page.$eval("canvas.screen", (c) => ({
                rendering: getComputedStyle(c).imageRendering, width: c.getBoundingClientRect().width,
                scale: Number(c.dataset.scale), ratio: devicePixelRatio,
            }));
            assert.equal(look.rendering, "pixelated");
            assert.ok(Number.isInteger(look.scale) && look.scale >= 2, `scaled by ${look.scale}`);
            assert.equal(look.width * look.ratio, 320 * look.scale, "a whole number of device pixels a pixel");
            // As docs/web-screen.png shows it.
            await (await page.$("#screen-view")).screenshot({ path: shotPath("screen-view") });
            await page.focus("canvas.screen");
            await page.keyboard.press("Tab");
            assert.notEqual(await page.evaluate(() => document.activeElement.className), "screen", "Tab left the screen");
            // The page's thread over 5 s of an idle screen.
            const busy = await pageThreadBusy(page, started);
            const before = await busy();
            const begun = Date.now();
            await new Promise((resolve) => setTimeout(resolve, 5000));
            const share = (await busy() - before) / ((Date.now() - begun) / 1000);
            t.diagnostic(`idle: the page's thread busy ${(share * 100).toFixed(2)} % of the time`);
            assert.ok(share < 0.05, `idle, the screen takes ${(share * 100).toFixed(1)} % of a core`);
        } finally {
            await page.close();
        }
    });
});

if (!started.skip && !process.env.TAVRO_DEVICE_FRAMES)
    console.log(`# tavro_device_frames: ${DEVICE_FRAMES}`);
