// The Screen view on a card written as Windows and cameras write FAT: bare
// 8.3 names in capitals (GAMES/TETRIS.GPE), which the console's kernel
// shows in lower case. The view must list and start them as the console
// does: every frame is held, pixel for pixel, to the device program run
// natively on the card as the console shows it (the names below, written
// out by hand, not by the code under test), at /mnt/sd, in the page's
// order; what it says after Enter on a file is the check's verdict on
// that file's launcher, and its state line follows the folder.
import assert from "node:assert/strict";
import { after, describe, it } from "node:test";
import { VERA_TTF, chooseFolder, makeCard, openPage, removeCard, shotPath, startBrowser, stopBrowser } from "./harness.mjs";
import {
    deviceFrames, differingPixels, framesShown, pageOrder, recordScreen, takeFrames, waitForFrames, waitForScreen,
} from "./screen_harness.mjs";

const started = await startBrowser();
after(() => stopBrowser(started));

// The GP2X's buttons, as the console numbers them, and their keys.
const UP = 0, DOWN = 4, START = 8, L = 10, R = 11;
const KEYS = { [UP]: "ArrowUp", [DOWN]: "ArrowDown", [L]: "Backspace", [R]: "Enter", [START]: "Escape" };

// Each file: its path on the card, its path as the console shows it, and
// what it holds.
const RULES = "gpe *\nsmd /mnt/sd/emu/pico.gpe\ngba /mnt/sd/gpsp/gpsp.gpe\n";
const FILES = [
    ["tavro/tavro.gpe", "tavro/tavro.gpe", null],
    ["tavro/Vera.ttf", "tavro/Vera.ttf", VERA_TTF],
    ["tavro/tavro.conf", "tavro/tavro.conf", RULES],
    ["GAMES/TETRIS.GPE", "games/tetris.gpe", null],
    ["GAMES/SONIC.SMD", "games/sonic.smd", null],
    ["GAMES/METROID.GBA", "games/metroid.gba", null],
    ["GAMES/Zelda.gba", "games/Zelda.gba", null],
    ["GAMES/Read Me.TXT", "games/Read Me.TXT", null],
    ["EMU/PICO.GPE", "emu/pico.gpe", null],
];
const CONSOLE = new Map(FILES.map(([card, shown]) => [card, shown]));
for (const [card, shown] of FILES)
    CONSOLE.set(card.slice(0, card.lastIndexOf("/")), shown.slice(0, shown.lastIndexOf("/")));

// The page's order as the console names it.
const asConsole = (order) => order.map((line) => line.slice(0, 2) + CONSOLE.get(line.slice(2)));

// Where `name` is in `folder`'s listing, counted from ".": tavro lists
// ".", "..", then the folder's own folders, then its files, each in the
// order made (the page's).
function listed(order, folder, name) {
    const prefix = folder === "" ? "" : folder + "/";
    const inside = (line) => line.startsWith(prefix, 2) && !line.slice(2 + prefix.length).includes("/");
    const names = [...order.filter((l) => l.startsWith("d ") && inside(l)), ...order.filter((l) => l.startsWith("f ") && inside(l))]
        .map((l) => l.slice(2 + prefix.length));
    const at = names.indexOf(name);
    assert.ok(at >= 0, `${name} in ${folder}: ${names.join(", ")}`);
    return 2 + at;
}

// Up to the card's root (L), down to games and into it, then Enter on
// each file named, the cursor moved from where the last Enter left it.
function walkTo(order, names) {
    const steps = [L, ...Array(listed(order, "", "GAMES")).fill(DOWN), R];
    let at = 0;
    for (const name of names) {
        const to = listed(order, "GAMES", name);
        steps.push(...Array(Math.abs(to - at)).fill(to > at ? DOWN : UP), R);
        at = to;
    }
    return steps;
}

async function logLines(page) {
    return page.evaluate(() => [...document.querySelectorAll("#screen-log li")].map((li) => [li.className, li.textContent]));
}

async function state(page) {
    return page.$eval("#screen-state", (e) => e.textContent);
}

describe("the Screen view on a card of 8.3 names in capitals", { skip: started.skip }, () => {
    it("lists and starts them as the console, frame for frame", async (t) => {
        const card = makeCard(Object.fromEntries(FILES.map(([path, , bytes]) => [path, bytes])));
        const shown = makeCard(Object.fromEntries(FILES.map(([, path, bytes]) => [path, bytes])));
        const opened = await openPage(started.browser, { width: 900, height: 1400 });
        const page = opened.page;
        try {
            await recordScreen(page);
            await page.reload({ waitUntil: "load" });
            await chooseFolder(page, card);
            await waitForScreen(page, "running");
            assert.match(await state(page), /^tavro is running in \/mnt\/sd\/tavro\. /);
            const order = await pageOrder(page);
            // Enter on a file whose launcher is on the card, one that runs
            // itself, and one whose launcher is missing.
            const walk = walkTo(order, ["SONIC.SMD", "TETRIS.GPE", "METROID.GBA"]);
            const steps = [...walk.flatMap((b) => [`+${b}`, `-${b}`]), `+${START}`];
            const native = deviceFrames(asConsole(order), shown, "tavro", steps);
            await page.focus("canvas.screen");
            await waitForFrames(page, 1);
            for (const button of walk) {
                for (const down of [true, false]) {
                    const before = await framesShown(page);
                    await (down ? page.keyboard.down(KEYS[button]) : page.keyboard.up(KEYS[button]));
                    await waitForFrames(page, before + 1);
                }
            }
            assert.match(await state(page), /^tavro is running in \/mnt\/sd\/games\. /, "the state follows the folder");
            // The view after the walk: tavro in /mnt/sd/games and what it said.
            await (await page.$("#screen-view")).screenshot({ path: shotPath("screen-capitals") });
            await page.keyboard.down(KEYS[START]);
            await waitForScreen(page, "ended");
            const all = await takeFrames(page);
            const differed = all.filter((frame, i) => i >= native.frames.length || differingPixels(frame, native.frames[i]) > 0);
            t.diagnostic(`${all.length} canvas frames, ${native.frames.length} native ones, ${differed.length} differed`);
            assert.equal(all.length, native.frames.length, "as many frames as tavro draws natively");
            assert.equal(differed.length, 0, "every frame the same, pixel for pixel");

            const execs = native.printed.filter((l) => l.startsWith("Exec: "));
            assert.deepEqual(execs, ["Exec: /mnt/sd/emu/pico.gpe sonic.smd", "Exec: ./tetris.gpe tetris.gpe",
                "Exec: /mnt/sd/gpsp/gpsp.gpe metroid.gba"]);
            const lines = await logLines(page);
            assert.deepEqual(lines.filter(([kind]) => kind === "printed").map(([, text]) => text), execs);
            const said = lines.filter(([kind]) => kind === "launch" || kind === "nothing");
            t.diagnostic(said.map(([kind, text]) => `${kind}: ${text}`).join("\n"));
            assert.equal(said.length, 3);
            assert.equal(said[0][0], "launch");
            assert.match(said[0][1], /^On the console tavro would now start \/mnt\/sd\/emu\/pico\.gpe with “sonic\.smd” in its place: tavro-check says “note: rule 2 "smd \/mnt\/sd\/emu\/pico\.gpe": \/mnt\/sd\/emu\/pico\.gpe found on the card, at [^”]*”\. Programs do not run in a browser: the preview goes on\.$/);
            assert.equal(said[1][0], "launch");
            assert.equal(said[1][1], "On the console tavro would now start ./tetris.gpe with “tetris.gpe” in its place: " +
                "/mnt/sd/games/tetris.gpe is on the card; tavro-check says “GAMES/TETRIS.GPE (on the console: " +
                "games/tetris.gpe): Exec: ./tetris.gpe tetris.gpe”. Programs do not run in a browser: the preview goes on.");
            assert.equal(said[2][0], "nothing");
            assert.match(said[2][1], /^On the console nothing starts for “metroid\.gba”: tavro-check says “warning: rule 3 "gba \/mnt\/sd\/gpsp\/gpsp\.gpe": \/mnt\/sd\/gpsp\/gpsp\.gpe is missing \(looked for at [^”]*\)”\. tavro stays where it is, as here\.$/);
            assert.deepEqual(opened.problems, []);
        } finally {
            await page.close();
            removeCard(card);
            removeCard(shown);
        }
    });

    it("says nothing starts where the rules file is UTF-16 and its launchers empty", async () => {
        const utf16 = Buffer.from("\ufeffgpe *\r\n", "utf16le");
        const card = makeCard({ "tavro.gpe": null, "Vera.ttf": VERA_TTF, "tavro.conf": utf16 });
        const opened = await openPage(started.browser);
        const page = opened.page;
        try {
            await recordScreen(page);
            await page.reload({ waitUntil: "load" });
            await chooseFolder(page, card);
            await waitForScreen(page, "running");
            const order = await pageOrder(page);
            await page.focus("canvas.screen");
            await waitForFrames(page, 1);
            const at = listed(order, "", "tavro.gpe");
            for (const button of [...Array(at).fill(DOWN), R]) {
                for (const down of [true, false]) {
                    const before = await framesShown(page);
                    await (down ? page.keyboard.down(KEYS[button]) : page.keyboard.up(KEYS[button]));
                    await waitForFrames(page, before + 1);
                }
            }
            await page.waitForFunction(() => document.querySelector("#screen-log .nothing"), { timeout: 10000 });
            const lines = await logLines(page);
            assert.ok(lines.some(([kind, text]) => kind === "printed" && text === "Exec:  tavro.gpe"), JSON.stringify(lines));
            const [nothing] = lines.filter(([kind]) => kind === "nothing").map(([, text]) => text);
            assert.match(nothing, /^On the console nothing starts for “tavro\.gpe”: rule \d+ gives it an empty launcher, and no program has an empty name; tavro-check says “tavro\.gpe: Exec:  tavro\.gpe”, .*“warning: tavro\.conf: is UTF-16[ ;][^”]*”\. tavro stays where it is, as here\.$/);
            assert.ok(!lines.some(([kind]) => kind === "launch"), "nothing said to start");
        } finally {
            await page.close();
            removeCard(card);
        }
    });
});
