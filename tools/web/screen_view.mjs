// The Screen view: tavro's own screen for the chosen card, drawn
// by the device program (the module createTavroScreen, on this thread)
// on a canvas scaled up by a whole number of device pixels, driven by the
// keys while the canvas has the focus, or by a gamepad. Each run is a new
// module with a new canvas, on the card laid out again at /mnt/sd (each
// folder as tavro opens it) by the names the console shows (tavro-check's card view, which the module
// exports as screen_console_path) and started in START, as the menu
// starts tavro. Where tavro starts a file, the view says what the console
// would do, in the check's words (screen_launch.mjs); its state line
// names the folder tavro stands in.
//
// For the tests, the canvas counts its frames (data-frames) and fires
// "tavro-frame" after each; the view's state is in data-state on its
// section ("starting", "running", "ended").
import { asConsoleShows, layOutCardAsOpened } from "./card_layout.mjs";
import { DEVICE } from "./device_facts.mjs";
import { nextTurn } from "./page_turns.mjs";
import { launchWords } from "./screen_launch.mjs";

const WIDTH = DEVICE.screenWidth;
const HEIGHT = DEVICE.screenHeight;

// parts: the view's elements, { box, holder, state, again, log, controls }.
export function makeScreenView(parts) {
    let current = null;

    function setState(state, text) {
        parts.box.dataset.state = state;
        parts.state.textContent = text;
    }

    function note(text, kind) {
        const item = document.createElement("li");
        item.textContent = text;
        if (kind)
            item.className = kind;
        parts.log.append(item);
        parts.log.hidden = false;
    }

    // The largest whole number of device pixels per screen pixel that
    // fits beside the report; 1 where even that does not fit.
    function fit(canvas) {
        const ratio = window.devicePixelRatio || 1;
        const room = parts.holder.clientWidth || WIDTH;
        const factor = Math.max(1, Math.floor((room * ratio) / WIDTH));
        canvas.style.width = (WIDTH * factor) / ratio + "px";
        canvas.style.height = (HEIGHT * factor) / ratio + "px";
        canvas.dataset.scale = String(factor);
    }
    window.addEventListener("resize", () => {
        if (current)
            fit(current.canvas);
    });
    // One listener for the page's life, made with the page: Chromium
    // starts its gamepad service when the first is added, which held the
    // page's thread for most of a second, at the end of a card's report.
    window.addEventListener("gamepadconnected", (event) => {
        if (current)
            current.pads.push(event.gamepad.index);
    });

    function showControls(module) {
        if (parts.controls.childElementCount > 0)
            return;
        const text = module.UTF8ToString(module._screen_controls());
        for (const line of text.split("\n").filter((l) => l)) {
            const row = document.createElement("tr");
            for (const cell of line.split("\t")) {
                const td = document.createElement("td");
                td.textContent = cell;
                row.append(td);
            }
            parts.controls.append(row);
        }
    }

    // Whether FS holds a file at the absolute path, each name looked up
    // letters' case aside, as the console's FAT does.
    function caseBlindFile(FS, path) {
        const names = [];
        for (const name of path.split("/")) {
            if (name === "..")
                names.pop();
            else if (name !== "" && name !== ".")
                names.push(name);
        }
        let at = "";
        for (const name of names) {
            const folder = at === "" ? "/" : at;
            let found;
            try {
                found = FS.readdir(folder).find((n) => n.toLowerCase() === name.toLowerCase() && n !== "." && n !== "..");
            } catch {
                return false;
            }
            if (found === undefined)
                return false;
            at += "/" + found;
        }
        try {
            return FS.isFile(FS.stat(at).mode);
        } catch {
            return false;
        }
    }

    function stop() {
        if (current)
            current.stopping = true;
        current = null;
    }

    // check: the card's check (report_reading.mjs), or null.
    async function run(entries, start, check) {
        stop();
        const canvas = document.createElement("canvas");
        const mine = { stopping: false, canvas, pads: [], frames: 0 };
        current = mine;
        parts.box.hidden = false;
        parts.again.hidden = true;
        parts.log.replaceChildren();
        parts.log.hidden = true;
        Object.assign(canvas, { width: WIDTH, height: HEIGHT, tabIndex: 0, className: "screen" });
        canvas.setAttribute("role", "img");
        canvas.setAttribute("aria-label", "tavro's screen: click it or move to it with Tab, then use the keys below");
        canvas.dataset.frames = "0";
        // Tab leaves the screen: emscripten's SDL would keep every key.
        canvas.addEventListener("keydown", (event) => {
            if (event.key === "Tab")
                event.stopImmediatePropagation();
        });
        canvas.addEventListener("mousedown", () => canvas.focus());
        parts.holder.replaceChildren(canvas);
        fit(canvas);
        const context = canvas.getContext("2d");
        const image = context.createImageData(WIDTH, HEIGHT);
        const pixels = new Uint32Array(image.data.buffer);
        const live = () => mine === current;
        let module;
        let folder = null; // the folder the state line names
        const running = () => "tavro is running in " + folder +
            ". Click the screen, or move to it with Tab, and use the keys below.";
        const view = {
            // 32-bit XRGB rows to the canvas's RGBA.
            frame(bytes, pitch, width, height) {
                if (!live())
                    return;
                const rows = new Uint32Array(bytes.buffer, bytes.byteOffset, (pitch / 4) * height);
                for (let y = 0; y < height; y++) {
                    const from = y * (pitch / 4);
                    for (let x = 0; x < width; x++) {
                        const v = rows[from + x];
                        pixels[y * WIDTH + x] = 0xff000000 | ((v & 0xff) << 16) | (v & 0xff00) | ((v >>> 16) & 0xff);
                    }
                }
                context.putImageData(image, 0, 0);
                const here = module.FS.cwd();
                if (folder !== null && here !== folder) {
                    folder = here;
                    setState("running", running());
                }
                mine.frames++;
                canvas.dataset.frames = String(mine.frames);
                canvas.dispatchEvent(new CustomEvent("tavro-frame", { bubbles: true }));
            },
            launch(command, name) {
                if (!live())
                    return;
                const said = launchWords(check, module.FS.cwd(), command, name, (path) => caseBlindFile(module.FS, path));
                note(said.text, said.starts ? "launch" : "nothing");
            },
            ended(status) {
                if (!live())
                    return;
                setState("ended", status === 0
                    ? "tavro has handed the console back to its menu (" + DEVICE.menuProgram + "), as Start does " +
                      "on the console."
                    : "tavro could not start, and handed the console back to its menu (" + DEVICE.menuProgram +
                      "): its own words are above.");
                parts.again.hidden = false;
            },
            padAppeared: () => (mine.pads.length > 0 ? mine.pads.shift() : -1),
            stopAsked: () => mine.stopping,
        };
        setState("starting", "Starting tavro on this card");
        const print = (line) => {
            if (live())
                note(line, "printed");
        };
        let startFolder;
        try {
            module = await createTavroScreen({ canvas, keyboardListeningElement: canvas, screenView: view,
                print, printErr: print });
            if (!live())
                return;
            const root = DEVICE.cardRoot;
            // A path from the card's root, as the console names it.
            const consoleNames = (path) =>
                module.ccall("screen_console_path", "string", ["string"], [root + "/" + path]).slice(root.length + 1);
            const shown = await asConsoleShows(entries, consoleNames);
            if (!live())
                return;
            for (const path of shown.left)
                note("Left out: " + path + ", which the console would show by the same name as another entry of " +
                    "its folder (FAT ignores the case of letters).", "left");
            // Each folder made as tavro opens it, the way to start now.
            await layOutCardAsOpened(module.FS, root, shown.entries, start === "" ? "" : consoleNames(start));
            // tavro's start (the font, the rules, the first screen) in a
            // task of its own.
            await nextTurn();
            if (!live())
                return;
            startFolder = start === "" ? root : root + "/" + consoleNames(start);
            module.FS.chdir(startFolder);
            showControls(module);
        } catch (error) {
            if (live())
                setState("ended", "tavro's screen could not start in this browser: " + String((error && error.message) || error));
            return;
        }
        parts.again.onclick = () => run(entries, start, check);
        folder = startFolder;
        setState("running", running());
        module.callMain([]);
    }

    return { run, stop };
}
