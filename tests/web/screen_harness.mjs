// What the Screen view's tests share: every frame the page's canvas
// shows, recorded as it is drawn; the card's order as the page lays it
// out, from the browser's own file list; and the device program natively
// (tavro_device_frames, tests/web/device_frames.cpp) on the same card in
// that order, after the same buttons.
//
//   TAVRO_DEVICE_FRAMES  the native program (build/test-host's, else
//                        build/dev's)
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { TOP } from "./harness.mjs";

const FRAME_BUILDS = ["build/test-host", "build/dev"].map((b) => join(TOP, b, "tests/web/tavro_device_frames"));
export const DEVICE_FRAMES = process.env.TAVRO_DEVICE_FRAMES || FRAME_BUILDS.find((p) => existsSync(p)) || FRAME_BUILDS[0];
export const WIDTH = 320;
export const HEIGHT = 240;
const FRAME_BYTES = WIDTH * HEIGHT * 3;

// Before the page loads: every frame the canvas gets, as RGB in base64,
// in window.tavroFrames; the folder input's paths in the order the browser
// gives them, taken before the page lets go of its files
// (window.tavroPickedPaths); and a gamepad the test holds
// (window.testPad), seen through navigator.getGamepads as a browser shows
// a standard pad.
export async function recordScreen(page) {
    await page.evaluateOnNewDocument(() => {
        window.tavroFrames = [];
        document.addEventListener("change", (event) => {
            if (event.target.id === "folder")
                window.tavroPickedPaths = [...event.target.files].map((f) => f.webkitRelativePath);
        }, true);
        document.addEventListener("tavro-frame", (event) => {
            const rgba = event.target.getContext("2d").getImageData(0, 0, 320, 240).data;
            const rgb = new Uint8Array(320 * 240 * 3);
            for (let i = 0, j = 0; i < rgba.length; i += 4) {
                rgb[j++] = rgba[i];
                rgb[j++] = rgba[i + 1];
                rgb[j++] = rgba[i + 2];
            }
            let text = "";
            for (let i = 0; i < rgb.length; i += 0x8000)
                text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
            window.tavroFrames.push(btoa(text));
        });
        const pads = [null, null, null, null];
        let stamp = 0;
        navigator.getGamepads = () => pads;
        window.testPad = {
            // The pad plugged in and shown to the page.
            connect() {
                const pad = {
                    id: "test pad (standard)", index: 0, connected: true, mapping: "standard", timestamp: ++stamp,
                    axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
                };
                pads[0] = pad;
                const event = new Event("gamepadconnected");
                Object.defineProperty(event, "gamepad", { value: pad });
                window.dispatchEvent(event);
            },
            set(button, down) {
                const pad = pads[0];
                pad.buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
                pad.timestamp = ++stamp;
            },
        };
    });
}

export async function framesShown(page) {
    return page.evaluate(() => window.tavroFrames.length);
}

export async function takeFrames(page, from = 0) {
    const texts = await page.evaluate((start) => window.tavroFrames.slice(start), from);
    return texts.map((text) => Buffer.from(text, "base64"));
}

export async function waitForFrames(page, count, timeout = 10000) {
    await page.waitForFunction((n) => window.tavroFrames.length >= n, { timeout, polling: 5 }, count);
}

export async function waitForScreen(page, state, timeout = 30000) {
    await page.waitForFunction((s) => document.getElementById("screen-view").dataset.state === s,
        { timeout, polling: 20 }, state);
}

// The page's order: the folder input's files in the order the browser
// gives them, each folder made before the first entry in it.
export async function pageOrder(page) {
    const paths = await page.evaluate(() => window.tavroPickedPaths.map((path) => path.slice(path.indexOf("/") + 1)));
    const order = [];
    const made = new Set([""]);
    const folder = (path) => {
        if (made.has(path))
            return;
        folder(path.includes("/") ? path.slice(0, path.lastIndexOf("/")) : "");
        made.add(path);
        order.push("d " + path);
    };
    for (const path of paths) {
        folder(path.includes("/") ? path.slice(0, path.lastIndexOf("/")) : "");
        order.push("f " + path);
    }
    return order;
}

// The device program on the card at /mnt/sd in that order, started in
// START, after the steps ("+N" a press of GP2X button N, "-N" its
// release): its frames, what it printed, and tavro's exit status (0, or
// 255 where it could not start; 2 is the program's own failure).
export function deviceFrames(order, card, start, steps) {
    const dir = mkdtempSync(join(tmpdir(), "tavro-device-frames-"));
    try {
        const orderFile = join(dir, "order");
        const out = join(dir, "frames.rgb");
        writeFileSync(orderFile, order.join("\n") + "\n");
        const run = spawnSync(DEVICE_FRAMES, [orderFile, card, start || ".", out, ...steps],
            { encoding: "utf8", timeout: 60000 });
        if (run.error)
            throw run.error;
        if (run.status !== 0 && run.status !== 255)
            throw new Error(`tavro_device_frames failed (${run.status}): ${run.stderr}`);
        const bytes = readFileSync(out);
        const frames = [];
        for (let at = 0; at < bytes.length; at += FRAME_BYTES)
            frames.push(bytes.subarray(at, at + FRAME_BYTES));
        return { frames, printed: run.stdout.split("\n").filter((l) => l !== ""), status: run.status };
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

// How many pixels of two frames differ.
export function differingPixels(a, b) {
    let differ = 0;
    for (let i = 0; i < FRAME_BYTES; i += 3)
        if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2])
            differ++;
    return differ;
}
