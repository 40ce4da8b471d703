// What the page's browser tests share: Debian's chromium driven by
// puppeteer-core, the page opened from file:// with every request it
// makes recorded, a card chosen through the real folder input or dropped
// through a real drop, the report read back from the page, and the
// command line's tavro-check run on the same card.
//
//   TAVRO_WEB_PAGE  the page (build/web/tavro-check.html)
//   TAVRO_CHECK     the command line's tavro-check (build/test-package's,
//                   else build/test-host's, else build/dev's)
//   CHROMIUM        the browser (/usr/bin/chromium)
// Where chromium cannot start the tests skip, unless CI is set.
import { execFileSync, spawnSync } from "node:child_process";
import { chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";

export const TOP = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const PAGE = process.env.TAVRO_WEB_PAGE || join(TOP, "build/web/tavro-check.html");
export const PAGE_URL = pathToFileURL(PAGE).href;
const CHECK_BUILDS = ["build/test-package", "build/test-host", "build/dev"].map((b) => join(TOP, b, "tools/check/tavro-check"));
export const CHECK = process.env.TAVRO_CHECK || CHECK_BUILDS.find((path) => existsSync(path)) || CHECK_BUILDS[0];
export const VERA_TTF = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

// The browser, or the reason it could not start (a skip outside CI).
export async function startBrowser() {
    for (const [what, path] of [["the page", PAGE], ["tavro-check", CHECK]])
        if (!existsSync(path))
            throw new Error(`${what} is missing: ${path} (scripts/web builds the page; set TAVRO_WEB_PAGE or TAVRO_CHECK)`);
    const profile = mkdtempSync(join(tmpdir(), "tavro-web-profile-"));
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
    if (process.getuid?.() === 0)
        args.push("--no-sandbox");
    try {
        const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, timeout: 60000 });
        return { browser, profile };
    } catch (error) {
        rmSync(profile, { recursive: true, force: true });
        if (process.env.CI)
            throw error;
        return { skip: `chromium cannot start here: ${error.message.split("\n")[0]}` };
    }
}

export async function stopBrowser(started) {
    if (started.browser)
        await started.browser.close();
    if (started.profile)
        rmSync(started.profile, { recursive: true, force: true });
}

// The page opened from file://; `requests` gets the URL of every request
// it or its worker makes, `problems` every script error.
export async function openPage(browser, { width = 900, height = 900 } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    const requests = [];
    const problems = [];
    page.on("request", (request) => requests.push(request.url()));
    page.on("pageerror", (error) => problems.push(error.message));
    page.on("console", (message) => {
        if (message.type() === "error")
            problems.push(message.text());
    });
    await page.goto(PAGE_URL, { waitUntil: "load" });
    return { page, requests, problems };
}

// Requests to anything but the page itself and in-memory blob:/data: URLs.
export function foreignRequests(requests) {
    return requests.filter((url) => url !== PAGE_URL && !url.startsWith("blob:") && !url.startsWith("data:"));
}

// The report in full (its file list goes in by lots), or the question of
// where tavro starts.
export async function waitForReport(page, timeout = 60000) {
    await page.waitForFunction(() => {
        const report = document.getElementById("report");
        return (!report.hidden && "complete" in report.dataset) || !document.getElementById("starts").hidden;
    }, { timeout, polling: 50 });
}

// The card chosen through the real folder input (DevTools fills it with
// the folder's files and their relative paths, as the picker does).
export async function chooseFolder(page, dir, { timeout = 60000 } = {}) {
    await page.evaluate(() => { document.getElementById("report").hidden = true; });
    const input = await page.$("#folder");
    await input.uploadFile(dir);
    await waitForReport(page, timeout);
}

// The card dropped on the page, as a drag from the file manager brings it.
export async function dropFolder(page, dir, { timeout = 60000 } = {}) {
    await page.evaluate(() => { document.getElementById("report").hidden = true; });
    const box = await (await page.$("#drop")).boundingBox();
    const client = await page.createCDPSession();
    const data = { items: [], files: [dir], dragOperationsMask: 1 };
    for (const type of ["dragEnter", "dragOver", "drop"])
        await client.send("Input.dispatchDragEvent", { type, x: box.x + box.width / 2, y: box.y + box.height / 2, data });
    await waitForReport(page, timeout);
    await client.detach();
}

// The file list narrowed to one folder ("" for all), once it is in.
export async function showFolder(page, folder) {
    await page.select("#folder-filter", folder);
    await page.waitForFunction(() => "complete" in document.getElementById("report").dataset, { polling: 50 });
}

// What the page shows, in the command line's words.
export async function readReport(page) {
    return page.evaluate(() => {
        const lines = (id) => [...document.querySelectorAll(`#${id} li, #${id} [role=listitem]`)].map((item) => item.textContent);
        const timing = document.getElementById("timing");
        return {
            status: Number(document.getElementById("report").dataset.status),
            rules: lines("rules"),
            files: lines("files"),
            warnings: lines("warnings"),
            notes: lines("notes"),
            counts: ["warning-count", "note-count", "file-count", "rule-count"].map((id) => document.getElementById(id).textContent),
            mapping: document.getElementById("mapping").textContent,
            verdict: document.getElementById("verdict").textContent,
            timing: timing.textContent,
            checkMs: Number(timing.dataset.checkMs),
            totalMs: Number(timing.dataset.totalMs),
            seen: lines("seen"),
            statusText: document.getElementById("status").textContent,
        };
    });
}

// The command line's report on the same card, its lines by kind as its
// --json tells them (a name may hold any of the report's words). The
// card's path on this machine, where a line names it, is put as the page
// names it: /mnt/sd.
export function runCheck(card, start) {
    const startDir = start ? join(card, start) : card;
    const begun = process.hrtime.bigint();
    const run = spawnSync(CHECK, ["--json", "--sd", card, startDir, card], { encoding: "utf8", maxBuffer: 1 << 28 });
    const ms = Number(process.hrtime.bigint() - begun) / 1e6;
    if (run.error)
        throw run.error;
    const out = { status: run.status, stderr: run.stderr, rules: [], files: [], warnings: [], notes: [], ms };
    const kinds = { rule: out.rules, file: out.files, warning: out.warnings, note: out.notes };
    for (const line of run.stdout.split("\n").filter((l) => l !== "")) {
        const record = JSON.parse(line);
        const kind = kinds[record.type === "finding" ? record.level : record.type];
        if (kind)
            kind.push(record.text.split(card).join("/mnt/sd"));
    }
    return out;
}

export function sorted(lines) {
    return [...lines].sort();
}

// A line whose lists (folders, names) come in walk order, with each list
// sorted: the page walks in the browser's order.
export function orderFree(line) {
    const comma = line.indexOf(", ");
    if (comma < 0)
        return line;
    const head = line.lastIndexOf(": ", comma) + 2;
    return line.slice(0, head) + line.slice(head).split(", ").sort().join(", ");
}

// A card on disk, a folder called `name`: `files` maps paths to contents
// (a string, a Buffer, or null for an empty file), `folders` lists folders
// to make even if empty. Every file gets mode 0755, as the console's FAT
// card shows them.
export function makeCard(files, folders = [], name = "GP2X card") {
    const card = join(mkdtempSync(join(tmpdir(), "tavro-web-card-")), name);
    mkdirSync(card);
    for (const folder of folders)
        mkdirSync(join(card, folder), { recursive: true });
    for (const [path, content] of Object.entries(files)) {
        const full = join(card, path);
        mkdirSync(dirname(full), { recursive: true });
        if (content === VERA_TTF)
            copyFileSync(VERA_TTF, full);
        else
            writeFileSync(full, content ?? "");
        chmodSync(full, 0o755);
    }
    return card;
}

export function removeCard(card) {
    rmSync(dirname(card), { recursive: true, force: true });
}

// The build type of the tavro-check being compared with, for the record.
export function checkBuild() {
    const cache = join(dirname(dirname(dirname(CHECK))), "CMakeCache.txt");
    try {
        return execFileSync("sed", ["-n", "s/^CMAKE_BUILD_TYPE:STRING=//p", cache], { encoding: "utf8" }).trim();
    } catch {
        return "unknown";
    }
}
