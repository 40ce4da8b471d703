// What the page's browser tests share, in either browser: Debian's
// chromium (over DevTools) or firefox-esr (over WebDriver BiDi), driven
// by puppeteer-core; the page opened from file:// with every request it
// makes recorded, a card chosen through the folder input or dropped
// through a real drop, the report read back from the page, and the
// command line's tavro-check run on the same card.
//
//   TAVRO_BROWSER   chromium (the default) or firefox: scripts/test runs
//                   each test file in both
//   TAVRO_WEB_PAGE  the page (build/web/tavro-check.html)
//   TAVRO_CHECK     the command line's tavro-check (build/test-package's,
//                   else build/test-host's, else build/dev's)
//   CHROMIUM        chromium's program (/usr/bin/chromium)
//   FIREFOX         firefox's program (/usr/bin/firefox-esr)
// Where the browser cannot start the tests skip, unless CI is set.
import { execFileSync, spawnSync } from "node:child_process";
import {
    chmodSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync,
    writeFileSync,
} from "node:fs";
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
export const BROWSER = process.env.TAVRO_BROWSER || "chromium";

// How each browser is launched. Chromium reports every request to its
// driver, the page's file: URL and the worker's blob: among them;
// Firefox's WebDriver BiDi reports only http(s) and data: requests, so
// there a refused one is also caught by the policy's own report (below).
const BROWSERS = {
    chromium: {
        program: process.env.CHROMIUM || "/usr/bin/chromium",
        reportsLocalRequests: true,
        options(profile) {
            const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`];
            if (process.getuid?.() === 0)
                args.push("--no-sandbox");
            return { executablePath: this.program, headless: true, args };
        },
    },
    firefox: {
        program: process.env.FIREFOX || "/usr/bin/firefox-esr",
        reportsLocalRequests: false,
        options(profile, { colorScheme }) {
            const prefs = {};
            // No driver of Firefox emulates the colour scheme; this
            // preference sets the one pages see (0 dark, 1 light).
            if (colorScheme)
                prefs["layout.css.prefers-color-scheme.content-override"] = colorScheme === "dark" ? 0 : 1;
            return {
                browser: "firefox", executablePath: this.program, headless: true, extraPrefsFirefox: prefs,
                args: ["--profile", profile],
            };
        },
    },
};

// The browser, or the reason it could not start (a skip outside CI).
// Firefox's pages all take `colorScheme` ("light" or "dark") when given;
// Chromium's take it per page (openPage).
export async function startBrowser({ colorScheme } = {}) {
    for (const [what, path] of [["the page", PAGE], ["tavro-check", CHECK]])
        if (!existsSync(path))
            throw new Error(`${what} is missing: ${path} (scripts/web builds the page; set TAVRO_WEB_PAGE or TAVRO_CHECK)`);
    const kind = BROWSERS[BROWSER];
    if (!kind)
        throw new Error(`TAVRO_BROWSER is ${BROWSER}: it may be ${Object.keys(BROWSERS).join(" or ")}`);
    const profile = mkdtempSync(join(tmpdir(), `tavro-web-${BROWSER}-`));
    try {
        const browser = await puppeteer.launch({ ...kind.options(profile, { colorScheme }), timeout: 60000 });
        SCHEMES.set(browser, colorScheme);
        return { browser, profile, name: BROWSER, version: await browser.version() };
    } catch (error) {
        rmSync(profile, { recursive: true, force: true });
        if (process.env.CI)
            throw error;
        return { skip: `${BROWSER} cannot start here: ${error.message.split("\n")[0]}` };
    }
}
const SCHEMES = new WeakMap();

// A screenshot's file in build/web: NAME.png from chromium (the pictures
// in docs/ are its), NAME-BROWSER.png from another.
export function shotPath(name) {
    return join(dirname(PAGE), BROWSER === "chromium" ? `${name}.png` : `${name}-${BROWSER}.png`);
}

export async function stopBrowser(started) {
    if (started.browser)
        await started.browser.close();
    if (started.profile)
        rmSync(started.profile, { recursive: true, force: true });
}

// The page opened from file:// (`target` is a browser or one of its
// contexts); `requests` gets the URL of every request it or its worker
// makes that the driver reports, `problems` every script error, and the
// page's window.tavroRefused every directive its policy refused.
export async function openPage(target, { width = 900, height = 900, colorScheme } = {}) {
    const browser = typeof target.browser === "function" ? target.browser() : target;
    const page = await target.newPage();
    await page.setViewport({ width, height });
    if (colorScheme && BROWSER === "chromium")
        await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: colorScheme }]);
    else if (colorScheme && SCHEMES.get(browser) !== colorScheme)
        throw new Error(`${BROWSER} takes the colour scheme at its start: startBrowser({ colorScheme: "${colorScheme}" })`);
    const requests = [];
    const problems = [];
    page.on("request", (request) => requests.push(request.url()));
    page.on("pageerror", (error) => problems.push(error.message));
    page.on("console", (message) => {
        if (message.type() === "error")
            problems.push(message.text());
    });
    await page.evaluateOnNewDocument(() => {
        window.tavroRefused = [];
        document.addEventListener("securitypolicyviolation", (e) => window.tavroRefused.push(`${e.effectiveDirective} ${e.blockedURI}`));
    });
    await page.goto(PAGE_URL, { waitUntil: "load" });
    return { page, requests, problems };
}

// What the policy refused on the page so far. A probe that it must
// refuse goes first, so that an empty list means the listener heard
// nothing, not that it was deaf; the probe is taken out of `problems`
// (the browser's console line about it) and `requests`.
export async function refusedRequests(opened) {
    const probe = "http://127.0.0.1:9/tavro-probe";
    const refused = await opened.page.evaluate((probe) => new Promise((resolve) => {
        const seen = () => window.tavroRefused.some((line) => line.endsWith(probe));
        fetch(probe).catch(() => {});
        const wait = () => (seen() ? resolve(window.tavroRefused) : setTimeout(wait, 10));
        wait();
    }), probe);
    await new Promise((resolve) => setTimeout(resolve, 200));
    for (const list of [opened.problems, opened.requests])
        list.splice(0, list.length, ...list.filter((line) => !line.includes(probe)));
    return refused.filter((line) => !line.endsWith(probe));
}

// The page made no request but for itself and its worker, whether the
// driver saw it or the policy refused it; where the driver reports local
// requests, it saw the page and the worker's blob: (it was listening).
export async function assertNoRequests(assert, opened) {
    assert.deepEqual(foreignRequests(opened.requests), [], "only the page itself and blob:/data: URLs");
    assert.deepEqual(await refusedRequests(opened), [], "nothing refused by the page's policy");
    if (BROWSERS[BROWSER].reportsLocalRequests) {
        assert.ok(opened.requests.some((url) => url.startsWith("file:")), opened.requests.join("\n"));
        assert.ok(opened.requests.some((url) => url.startsWith("blob:")), opened.requests.join("\n"));
    }
}

// Requests to anything but the page itself and in-memory blob:/data: URLs.
export function foreignRequests(requests) {
    return requests.filter((url) => url !== PAGE_URL && !url.startsWith("blob:") && !url.startsWith("data:"));
}

// The report in full (its file list goes in by lots), or the question of
// where tavro starts.
// A check that failed in the page fails at once, with the page's words
// (its worker's error), rather than as a wait for a report that never
// comes.
export async function waitForReport(page, timeout = 60000) {
    await page.waitForFunction(() => {
        const report = document.getElementById("report");
        return (!report.hidden && "complete" in report.dataset) || !document.getElementById("starts").hidden ||
            /^The check (failed|could not run) in this browser/.test(document.getElementById("status").textContent);
    }, { timeout, polling: 50 });
    const status = await page.$eval("#status", (e) => e.textContent);
    if (/^The check (failed|could not run) in this browser/.test(status))
        throw new Error(`no report: the page says "${status}"`);
}

// The files under dir as a folder picker gives them: each with its path
// from dir's parent, a folder's entries in readdir's order, depth first.
function pickerFiles(dir) {
    const files = [];
    const walk = (path, relative) => {
        for (const name of readdirSync(path)) {
            const full = join(path, name);
            if (statSync(full).isDirectory())
                walk(full, `${relative}/${name}`);
            else
                files.push({ full, path: `${relative}/${name}` });
        }
    };
    walk(dir, dir.slice(dir.lastIndexOf("/") + 1));
    return files;
}

// The card put into the folder input, as the folder dialog puts it.
// Chromium's driver fills the real input from the folder (DevTools'
// DOM.setFileInputFiles, as the dialog does). Firefox's cannot: WebDriver
// BiDi's input.setFiles takes files only (a folder fails with
// NS_ERROR_FILE_IS_DIRECTORY), and no driver presses the dialog. There
// the folder's files go in as File objects with the webkitRelativePath
// the dialog gives them, set as the input's files, and the input then
// fires input and change as the browser does when the dialog closes: the
// page's own path from there on.
export async function pickFolder(page, dir) {
    if (BROWSER === "chromium") {
        await (await page.$("#folder")).uploadFile(dir);
        return;
    }
    const files = pickerFiles(dir).map(({ full, path }) => {
        const bytes = readFileSync(full);
        return { path, bytes: bytes.length ? bytes.toString("base64") : "", modified: statSync(full).mtimeMs };
    });
    await page.evaluate((files) => {
        const input = document.getElementById("folder");
        const chosen = new DataTransfer();
        for (const { path, bytes, modified } of files) {
            const raw = atob(bytes);
            const data = new Uint8Array(raw.length);
            for (let i = 0; i < raw.length; i++)
                data[i] = raw.charCodeAt(i);
            const file = new File([data], path.slice(path.lastIndexOf("/") + 1), { lastModified: modified });
            Object.defineProperty(file, "webkitRelativePath", { value: path, enumerable: true });
            chosen.items.add(file);
        }
        input.files = chosen.files;
        input.dispatchEvent(new Event("input", { bubbles: true, composed: true }));
        input.dispatchEvent(new Event("change", { bubbles: true }));
    }, files);
}

// The card chosen through the folder input, and its report waited for.
export async function chooseFolder(page, dir, { timeout = 60000 } = {}) {
    await page.evaluate(() => { document.getElementById("report").hidden = true; });
    await pickFolder(page, dir);
    await waitForReport(page, timeout);
}

// The corrected tavro.conf asked for with the fix part's button, as the
// owner asks, and waited for: --fix runs only then.
export async function makeFix(page, { timeout = 60000 } = {}) {
    await page.click("#fix-make");
    await page.waitForFunction(() => "made" in document.getElementById("fix").dataset, { timeout, polling: 50 });
}

// Why a folder cannot be dropped in this browser, or null. Chromium's
// driver drops a folder from the disk as a file manager does (DevTools'
// Input.dispatchDragEvent); WebDriver BiDi's input actions carry no
// files, and a page's own DataTransfer cannot hold a folder, so
// Firefox's drop (the entries API) is driven by no test.
export const DROP_SKIP = BROWSER === "chromium" ? null
    : `${BROWSER}'s driver cannot drop a folder (WebDriver BiDi's actions carry no files)`;

// The card dropped on the page, as a drag from the file manager brings it.
export async function dropFolder(page, dir, { timeout = 60000 } = {}) {
    if (DROP_SKIP)
        throw new Error(DROP_SKIP);
    await page.evaluate(() => { document.getElementById("report").hidden = true; });
    const box = await (await page.$("#drop")).boundingBox();
    const client = await page.createCDPSession();
    const data = { items: [], files: [dir], dragOperationsMask: 1 };
    for (const type of ["dragEnter", "dragOver", "drop"])
        await client.send("Input.dispatchDragEvent", { type, x: box.x + box.width / 2, y: box.y + box.height / 2, data });
    await waitForReport(page, timeout);
    await client.detach();
}

// The seconds the page's own thread has been busy, to be read twice
// around a wait. Chromium's DevTools count its tasks (TaskDuration);
// Firefox has no such count for a driver, so there it is the CPU time of
// the main thread of the content process that holds file:// pages.
export async function pageThreadBusy(page, started) {
    if (BROWSER === "chromium") {
        const client = await page.createCDPSession();
        await client.send("Performance.enable");
        return async () => (await client.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    }
    const process = fileContentProcess(started.browser.process().pid);
    if (!process)
        throw new Error(`no "file:// Content" process under ${BROWSER}'s ${started.browser.process().pid}`);
    const ticks = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }));
    return async () => {
        const fields = readFileSync(`/proc/${process}/task/${process}/stat`, "utf8").split(") ")[1].split(" ");
        return (Number(fields[11]) + Number(fields[12])) / ticks;
    };
}

// The processes under root, the browser's own, each with its command
// line (Chromium's processes write theirs over as one line).
function processTree(root) {
    const children = new Map();
    for (const name of readdirSync("/proc").filter((n) => /^\d+$/.test(n))) {
        try {
            const parent = Number(readFileSync(`/proc/${name}/stat`, "utf8").split(") ")[1].split(" ")[1]);
            children.set(parent, [...(children.get(parent) || []), Number(name)]);
        } catch {
            // gone meanwhile
        }
    }
    const all = [];
    const queue = [root];
    while (queue.length > 0) {
        const pid = queue.shift();
        try {
            all.push({ pid, comm: readFileSync(`/proc/${pid}/comm`, "utf8").trim(),
                args: readFileSync(`/proc/${pid}/cmdline`, "utf8").replaceAll("\0", " ") });
        } catch {
            continue;
        }
        queue.push(...(children.get(pid) || []));
    }
    return all;
}

// The processes that hold the browser's pages and their workers:
// Chromium's renderers, Firefox's content process for file:// pages.
export function contentProcesses(started) {
    const all = processTree(started.browser.process().pid);
    return (BROWSER === "chromium" ? all.filter((p) => p.args.includes(" --type=renderer"))
        : all.filter((p) => p.comm === "file:// Content")).map((p) => p.pid);
}

function fileContentProcess(root) {
    const children = new Map();
    for (const name of readdirSync("/proc").filter((n) => /^\d+$/.test(n))) {
        try {
            const parent = Number(readFileSync(`/proc/${name}/stat`, "utf8").split(") ")[1].split(" ")[1]);
            children.set(parent, [...(children.get(parent) || []), Number(name)]);
        } catch {
            // gone meanwhile
        }
    }
    const queue = [root];
    while (queue.length > 0) {
        const pid = queue.shift();
        try {
            if (readFileSync(`/proc/${pid}/comm`, "utf8").trim() === "file:// Content")
                return pid;
        } catch {
            continue;
        }
        queue.push(...(children.get(pid) || []));
    }
    return null;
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
    // A folder's line of several names quotes them one after another; of
    // more than it names, the first ten are readdir's, which differs from
    // one file system to the next: only their count is held.
    line = line.replace(/"[^"]*"(?: "[^"]*"){9} and (\d+) more/g, (all, more) => "(10 names) and " + more + " more");
    line = line.replace(/"[^"]*"(?: "[^"]*")+/g, (names) => names.match(/"[^"]*"/g).sort().join(" "));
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
// The yardstick of the page's speed: a page that only takes the files from
// the same folder input, in one pass (its paths in window.paths, the time
// of that pass in window.passMs), made in a new folder under parent.
export function writeBarePage(parent = tmpdir()) {
    const file = join(mkdtempSync(join(parent, "tavro-web-bare-")), "bare.html");
    writeFileSync(file, `<!DOCTYPE html><meta charset="utf-8"><title>bare</title>
<input type="file" id="folder" webkitdirectory multiple>
<script>
document.getElementById("folder").addEventListener("change", (event) => {
    const began = performance.now();
    window.paths = [...event.target.files].map((f) => f.webkitRelativePath);
    window.passMs = performance.now() - began;
});
</script>`);
    return file;
}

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
