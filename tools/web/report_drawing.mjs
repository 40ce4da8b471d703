// The report on the page, drawn from what report_reading.mjs read: the
// verdict, the warnings, the notes, a line a file with a filter by folder,
// the rules, and the corrected rules file where --fix made one.
//
// For the tests, the report's section says when it is in full
// (data-complete) and holds the exit status (data-status); the timing line
// holds the check's time, the layout's and the whole time (data-check-ms,
// data-layout-ms, data-total-ms); the fix part says when the corrected
// file is made (data-made).
import { consolePath } from "./card_layout.mjs";
import { DEVICE } from "./device_facts.mjs";
import { byId, hideProgress, say, showProgress } from "./page_status.mjs";
import { nextTurn } from "./page_turns.mjs";

let files = []; // the report's files, which the filter picks from

function count(n, one, many) {
    return n + " " + (n === 1 ? one : many);
}

function fillList(list, lines) {
    const items = document.createDocumentFragment();
    for (const line of lines) {
        const li = document.createElement("li");
        li.textContent = line;
        items.append(li);
    }
    list.replaceChildren(items);
}

// The file list goes in a thousand lines at a time, each lot in a task of
// its own and a block of its own that the browser lays out only while it
// is in view, so that a card of many files never stops the page from
// answering. `then` runs once the last lot is in.
const LOT = 1000;
const LINE_REM = 1.75; // a line's height in page.css, to stand for a block out of view
let filling = 0;

// The files of one folder ("" for all), as the report names folders.
function showFolder(folder, then) {
    const shown = folder === "" ? files : files.filter((file) => file.folder === folder);
    const list = byId("files");
    const mine = ++filling;
    list.replaceChildren();
    list.setAttribute("aria-busy", "true");
    byId("files-shown").textContent =
        folder === "" ? "" : "Showing " + count(shown.length, "file", "files") + " of " + folder;
    const lot = (from) => {
        if (mine !== filling)
            return;
        const block = document.createElement("div");
        block.className = "lot";
        const some = shown.slice(from, from + LOT);
        block.style.containIntrinsicSize = "auto " + (some.length * LINE_REM) + "rem";
        for (const file of some) {
            const item = document.createElement("div");
            item.setAttribute("role", "listitem");
            item.textContent = file.text;
            block.append(item);
        }
        list.append(block);
        if (from + LOT < shown.length) {
            nextTurn().then(() => lot(from + LOT));
            return;
        }
        list.removeAttribute("aria-busy");
        if (then)
            then();
    };
    lot(0);
}

function fillFolderFilter() {
    const counts = new Map();
    for (const file of files)
        counts.set(file.folder, (counts.get(file.folder) || 0) + 1);
    const select = byId("folder-filter");
    select.textContent = "";
    select.append(new Option("every folder (" + files.length + ")", ""));
    for (const [folder, n] of counts)
        select.append(new Option(folder + " (" + n + ")", folder));
}

// The diff's lines, a taken-out one as <del> and a put-in one as <ins>:
// marked by their first character, and to a screen reader, not by colour
// alone. Each keeps its own line end (a CR where the file had CRLF), as the
// command line prints it.
const DIFF_TAGS = { head: "span", removed: "del", added: "ins", other: "span" };
function fillDiff(pre, diff) {
    const lines = document.createDocumentFragment();
    diff.forEach((line, i) => {
        const item = document.createElement(DIFF_TAGS[line.kind]);
        item.className = line.kind === "head" ? "head" : "";
        item.textContent = line.text;
        lines.append(item);
        if (i + 1 < diff.length)
            lines.append("\n");
    });
    pre.replaceChildren(lines);
}

// The download's blob: URL is made when the owner asks for the file (a
// click, or the link's menu), not with the report: making one is a call
// the browser answers on its own thread, which is busy for a second or
// more once it has handed the page a card of thousands of files.
const LINK_PLACEHOLDER = "#fix-download";
let download = null; // { bytes, url }: the file offered, and its URL once made
export function withdrawDownload() {
    if (download && download.url)
        URL.revokeObjectURL(download.url);
    download = null;
    byId("fix-download").setAttribute("href", LINK_PLACEHOLDER);
    byId("fix-offer").hidden = true;
}

function prepareDownload() {
    if (!download || download.url)
        return;
    download.url = URL.createObjectURL(new Blob([download.bytes], { type: "application/octet-stream" }));
    byId("fix-download").href = download.url;
}
for (const asked of ["click", "auxclick", "contextmenu"])
    byId("fix-download").addEventListener(asked, prepareDownload);

// Where the check warned, the fix part first offers to make the
// corrected file: --fix walks the card twice more, which on a card of
// many files takes longer than the check, so it runs only when asked.
// ask(shown) runs it and calls shown(fix) with what readFix read.
function offerFix(start, fixable, ask) {
    withdrawDownload();
    byId("fix").hidden = !fixable;
    delete byId("fix").dataset.made;
    for (const id of ["fix-summary", "fix-after", "fix-changed", "fix-unfixed", "fix-diff"])
        byId(id).replaceChildren();
    byId("fix-diff-box").hidden = true;
    const button = byId("fix-make");
    button.disabled = false;
    byId("fix-ask").hidden = !fixable;
    button.onclick = () => {
        button.disabled = true;
        showProgress("Making the corrected " + DEVICE.rulesFile + " with tavro-check --fix");
        ask((fix) => {
            hideProgress();
            showFix(start, fix);
        });
    };
}

// The fix made: fix is what readFix read (bytes the file --fix wrote on
// the page's copy, or null). The download is those bytes, offered as
// bytes (octet-stream, so that no browser re-encodes them as text).
function showFix(start, fix) {
    withdrawDownload();
    byId("fix-ask").hidden = true;
    byId("fix").dataset.made = "";
    const rules = DEVICE.rulesFile;
    const written = fix.written && fix.bytes;
    fillDiff(byId("fix-diff"), fix.diff);
    byId("fix-diff-box").hidden = fix.diff.length === 0;
    fillList(byId("fix-changed"), fix.changed);
    fillList(byId("fix-unfixed"), fix.unfixed);
    if (written)
        byId("fix-summary").textContent = "tavro-check can mend this " + rules + ": " +
            count(fix.changed.length, "change", "changes") + ". Download the corrected file and put it on the card " +
            "in place of the old one.";
    else if (fix.unusable)
        byId("fix-summary").textContent = "tavro-check could not make the corrected file here: " +
            fix.said.concat(fix.errors).join(" ");
    else
        byId("fix-summary").textContent = fix.said.join(" ") +
            " What tavro-check cannot be sure of is for you to change by hand.";
    const remaining = fix.after ? fix.after.warnings.length : 0;
    byId("fix-after").textContent = !written ? "" : remaining === 0
        ? "With the corrected file, tavro-check finds no warnings."
        : "With the corrected file, " + count(remaining, "warning remains", "warnings remain") + "." +
          (fix.unfixed.length > 0 ? " What was not fixed is above." : "");
    if (!written)
        return;
    download = { bytes: fix.bytes, url: null };
    byId("fix-download").download = rules;
    byId("fix-where").textContent = start === ""
        ? "Put it in the card's top folder, where tavro starts (" + DEVICE.cardRoot + " on the console), in place " +
          "of the " + rules + " there."
        : "Put it in the folder " + start + "/ on the card, where tavro starts (" +
          consolePath(DEVICE.cardRoot, start) + " on the console), in place of the " + rules + " there.";
    byId("fix-offer").hidden = false;
}

export function hideReport() {
    byId("report").hidden = true;
    withdrawDownload();
}

// What the page may not have seen of the card, by the way it came: the
// folder button shows no empty folders, and a browser may withhold names
// that are legal on the card (Chromium's handles of a drop do; docs/web.md
// lists what it withheld).
const WITHHELD_KINDS = "Thumbs.db and desktop.ini; con, nul, aux, prn, com1 to com9, lpt1 to lpt9, clock$, conin$ " +
    "and conout$, with any extension; names that begin with ~, .. or a space, or end with a dot, a space or ~; " +
    "names that end in .lnk, .scf or .url";
const SHOWN_NAMES = 5;
function caveats(card) {
    const told = [];
    const cut = "tavro-check did not see them, so counts and the 255-entry cut can differ from the console's.";
    if (card.via === "picker")
        told.push("Chosen with the folder button: empty folders are not shown to this page, so they " +
            "are missing here. Drop the folder on the page to include them.");
    if (card.via === "picker" || (card.via === "handles" && !card.withheld))
        told.push("Your browser may have withheld some names from this page without a word: " + WITHHELD_KINDS +
            ". " + cut + (card.via === "handles" ? " Choose the folder with the button, then drop it again, " +
            "and the page tells which names the drop lacked." : ""));
    if (card.withheld && card.withheld.length > 0) {
        const some = card.withheld.slice(0, SHOWN_NAMES).join(", ");
        const more = card.withheld.length - SHOWN_NAMES;
        told.push("Your browser withheld " + count(card.withheld.length, "name", "names") + " of this folder from " +
            "the drop, which the folder button showed: " + some + (more > 0 ? " and " + more + " more" : "") + ". " +
            cut + " Choose the folder with the button to check them.");
    }
    return told;
}

// The report of card (card_gathering.mjs), tavro started in start: check
// as report_reading.mjs read it, checkMs the check's own time and
// layoutMs the worker's layout of the card before it; fixable
// where --fix may mend something, ask as offerFix takes it. then: once
// the report is in full.
export function showReport({ card, start, check, checkMs, layoutMs, fixable, ask }, then) {
    files = check.files;
    const root = card.name ? "The folder \u201c" + card.name + "\u201d" : "What was dropped";
    byId("mapping").textContent = root + " is " + DEVICE.cardRoot + " on the console; tavro starts in " +
        consolePath(DEVICE.cardRoot, start) + ".";
    const verdicts = {
        clean: "No warnings: tavro will do what " + DEVICE.rulesFile + " says.",
        warnings: count(check.warnings.length, "warning", "warnings") + ": tavro will do something you may not mean.",
        unusable: "tavro-check could not check this card: " + check.errors.join(" "),
    };
    byId("verdict").textContent = verdicts[check.verdict];
    const checked = "Checked " + count(card.fileCount, "file", "files") + " in " + Math.round(checkMs) + " ms";
    byId("timing").textContent = checked + ".";
    byId("timing").dataset.checkMs = checkMs.toFixed(1);
    byId("timing").dataset.layoutMs = layoutMs.toFixed(1);
    fillList(byId("seen"), caveats(card));
    fillList(byId("warnings"), check.warnings);
    fillList(byId("notes"), check.notes);
    fillList(byId("rules"), check.rules.map((rule) => rule.text));
    byId("warning-count").textContent = "(" + check.warnings.length + ")";
    byId("note-count").textContent = "(" + check.notes.length + ")";
    byId("file-count").textContent = "(" + check.files.length + ")";
    byId("rule-count").textContent = "(" + check.rules.length + ")";
    fillFolderFilter();
    offerFix(start, fixable, ask);
    byId("report").dataset.status = String(check.exitStatus);
    delete byId("report").dataset.complete;
    byId("report").hidden = false;
    say("Checked: " + count(check.warnings.length, "warning", "warnings") + ", " +
        count(check.notes.length, "note", "notes") + ", " + count(check.files.length, "file", "files") + ".");
    showFolder("", () => {
        const totalMs = performance.now() - card.chosenAt;
        const total = totalMs < 1000 ? Math.round(totalMs) + " ms" : (totalMs / 1000).toFixed(1) + " s";
        byId("timing").textContent = checked + "; " + total + " from choosing the folder to this report.";
        byId("timing").dataset.totalMs = totalMs.toFixed(1);
        byId("report").dataset.complete = "";
        then();
    });
}

// The file list narrowed to one folder by the owner; the report is in full
// again once it is in.
export function filterFiles(folder) {
    delete byId("report").dataset.complete;
    showFolder(folder, () => { byId("report").dataset.complete = ""; });
}
