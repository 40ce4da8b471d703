// The page: reads the chosen or dropped card folder (names and kinds of
// everything, the bytes of tavro.conf and Vera.ttf), hands it to a worker
// that runs tavro-check's own code on it, and shows the report. Nothing
// is sent anywhere: the worker is made from text inside this page.
"use strict";
(() => {
    const CARD = "/mnt/sd";
    const PROGRAM = "tavro.gpe";
    // Files whose bytes the check reads; every other file is laid out empty.
    const READ_WHOLE = ["tavro.conf", "vera.ttf"];
    const $ = (id) => document.getElementById(id);

    let pending = null; // the card waiting for the owner to pick where tavro starts
    let fileLines = [];
    const tavroScreen = makeScreenView({
        box: $("screen-view"), holder: $("screen-holder"), state: $("screen-state"), again: $("screen-again"),
        log: $("screen-log"), controls: $("screen-controls"),
    });

    function say(text) {
        $("status").textContent = text;
    }

    function showProgress(label, done, total) {
        $("progress-area").hidden = false;
        $("progress-label").textContent = label;
        const bar = $("progress");
        if (total) {
            bar.max = total;
            bar.value = done;
        } else {
            bar.removeAttribute("value");
        }
    }

    function hideProgress() {
        $("progress-area").hidden = true;
    }

    function baseName(path) {
        return path.slice(path.lastIndexOf("/") + 1);
    }

    function parentOf(path) {
        const slash = path.lastIndexOf("/");
        return slash < 0 ? "" : path.slice(0, slash);
    }

    // A card as the page holds it: entries in the browser's order, a
    // folder before what it holds; files keep their File for reading.
    function newCard(name, via) {
        return { name, via, entries: [], folders: new Set([""]), fileCount: 0 };
    }

    function addFolder(card, path) {
        if (card.folders.has(path))
            return;
        addFolder(card, parentOf(path));
        card.folders.add(path);
        card.entries.push({ path, folder: true });
    }

    function addFile(card, path, file) {
        addFolder(card, parentOf(path));
        card.entries.push({ path, file });
        card.fileCount++;
    }

    // The folder picker gives the files under the folder, each with its
    // path from the folder's parent; folders only through those paths.
    function cardFromPicker(files) {
        const first = files[0].webkitRelativePath;
        const card = newCard(first.slice(0, first.indexOf("/")), "picker");
        for (const file of files) {
            const path = file.webkitRelativePath;
            addFile(card, path.slice(path.indexOf("/") + 1), file);
        }
        return card;
    }

    // A dropped folder, through the handles of the File System Access API
    // where the browser has them: Chromium will not read a dropped
    // folder's entries otherwise on a page opened from a file.
    async function walkHandle(card, handle, path) {
        if (handle.kind === "directory") {
            if (path !== "")
                addFolder(card, path);
            for await (const [name, child] of handle.entries()) {
                await walkHandle(card, child, path === "" ? name : path + "/" + name);
                if (card.fileCount % 1000 === 0)
                    showProgress("Reading the card: " + card.fileCount + " files so far");
            }
        } else {
            const whole = READ_WHOLE.includes(handle.name.toLowerCase());
            addFile(card, path, whole ? await handle.getFile() : null);
        }
    }

    // The same through the older entries API (Firefox, Safari).
    function readAll(reader) {
        return new Promise((resolve, reject) => {
            const all = [];
            const next = () =>
                reader.readEntries((some) => {
                    if (some.length === 0) {
                        resolve(all);
                    } else {
                        all.push(...some);
                        next();
                    }
                }, reject);
            next();
        });
    }

    async function walkEntry(card, entry, path) {
        if (entry.isDirectory) {
            if (path !== "")
                addFolder(card, path);
            for (const child of await readAll(entry.createReader())) {
                await walkEntry(card, child, path === "" ? child.name : path + "/" + child.name);
                if (card.fileCount % 1000 === 0)
                    showProgress("Reading the card: " + card.fileCount + " files so far");
            }
        } else if (entry.isFile) {
            const whole = READ_WHOLE.includes(entry.name.toLowerCase());
            addFile(card, path, whole ? await new Promise((ok, fail) => entry.file(ok, fail)) : null);
        }
    }

    // What was dropped, asked for while the drop event lasts (the items
    // are gone after it): a handle or an entry for each item.
    function droppedThings(items) {
        return items.map((item) => ({
            handle: item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null,
            entry: item.webkitGetAsEntry ? item.webkitGetAsEntry() : null,
        }));
    }

    // One dropped folder is the card; several dropped things are taken
    // as the card's top level.
    async function cardFromDrop(things) {
        const handles = (await Promise.all(things.map((t) => t.handle && t.handle.catch(() => null))));
        const entries = things.map((t) => t.entry);
        const useHandles = handles.every((h) => h);
        const items = useHandles ? handles : entries.filter((e) => e);
        if (items.length === 0)
            return null;
        const isFolder = (item) => (useHandles ? item.kind === "directory" : item.isDirectory);
        const walk = useHandles ? walkHandle : walkEntry;
        const one = items.length === 1 && isFolder(items[0]);
        const card = newCard(one ? items[0].name : "", "drop");
        if (one)
            await walk(card, items[0], "");
        else
            for (const item of items)
                await walk(card, item, item.name);
        return card;
    }

    // Where tavro starts: the folders holding tavro.gpe, else those
    // holding tavro.conf, else the card's root.
    function startCandidates(card) {
        for (const marker of [PROGRAM, "tavro.conf"]) {
            const found = [];
            for (const entry of card.entries)
                if (!entry.folder && baseName(entry.path).toLowerCase() === marker)
                    found.push(parentOf(entry.path));
            if (found.length > 0)
                return found;
        }
        return [""];
    }

    function cardPath(path) {
        return path === "" ? CARD : CARD + "/" + path;
    }

    function chooseStart(card, candidates) {
        pending = card;
        const box = $("start-choices");
        box.textContent = "";
        candidates.forEach((path, i) => {
            const id = "start-" + i;
            const input = document.createElement("input");
            Object.assign(input, { type: "radio", name: "start", id, value: path, checked: i === 0 });
            const label = document.createElement("label");
            label.htmlFor = id;
            label.textContent = cardPath(path);
            const row = document.createElement("div");
            row.append(input, " ", label);
            box.append(row);
        });
        $("starts").hidden = false;
        hideProgress();
        say("tavro is in " + candidates.length + " folders of this card: choose the one the menu starts, then Check.");
        box.querySelector("input").focus();
    }

    // One worker checks card after card; it is made at load, with its
    // blob: URL: once the browser holds a chosen card's thousands of files,
    // making either waits on it for seconds. A check cut short by a new
    // card, or failed, costs the worker, and a new one is made.
    const workerUrl = URL.createObjectURL(new Blob([$("worker-source").textContent], { type: "text/javascript" }));
    let worker = new Worker(workerUrl);
    let busy = false;
    function freeWorker() {
        if (busy) {
            worker.terminate();
            worker = new Worker(workerUrl);
        }
        busy = true;
        return worker;
    }

    async function runCheck(card, start) {
        $("starts").hidden = true;
        pending = null;
        showProgress("Reading tavro.conf and Vera.ttf");
        const entries = [];
        const reads = [];
        for (const entry of card.entries) {
            if (entry.folder) {
                entries.push({ path: entry.path, folder: true });
                continue;
            }
            const laid = { path: entry.path, bytes: null };
            if (entry.file && READ_WHOLE.includes(baseName(entry.path).toLowerCase()))
                reads.push(entry.file.arrayBuffer().then((bytes) => { laid.bytes = bytes; }));
            entries.push(laid);
        }
        await Promise.all(reads);
        // The worker takes the bytes; the screen keeps a copy of its own.
        const screenEntries = entries.map((e) => (e.bytes ? { path: e.path, bytes: e.bytes.slice(0) } : e));
        const transfer = entries.filter((e) => e.bytes).map((e) => e.bytes);
        const mine = freeWorker();
        const current = () => mine === worker && busy;
        mine.onmessage = (event) => {
            if (!current())
                return;
            const m = event.data;
            if (m.kind === "progress") {
                showProgress("Laying out " + m.done + " of " + m.total + " entries", m.done, m.total);
            } else if (m.kind === "checking") {
                showProgress("Checking " + card.fileCount + " files");
            } else if (m.kind === "done") {
                busy = false;
                hideProgress();
                showReport(card, start, m, () => tavroScreen.run(screenEntries, start));
            } else {
                hideProgress();
                say("The check failed in this browser: " + m.message);
            }
        };
        mine.onerror = (event) => {
            if (current()) {
                hideProgress();
                say("The check could not run in this browser: " + (event.message || "the worker failed"));
            }
        };
        showProgress("Laying out " + entries.length + " entries", 0, entries.length);
        mine.postMessage({ entries, start, progressEvery: 2000 }, transfer);
    }

    function begin(card) {
        $("report").hidden = true;
        withdrawDownload();
        tavroScreen.stop();
        $("screen-view").hidden = true;
        if (!card || card.entries.length === 0) {
            say("That folder holds no files.");
            return;
        }
        const candidates = startCandidates(card);
        if (candidates.length > 1)
            chooseStart(card, candidates);
        else
            runCheck(card, candidates[0]);
    }

    // The report's lines, as print_report prints them: the rules, a line
    // per file ("PATH: Exec: ..." or "PATH: no rule"), the warnings, the
    // notes.
    function parseReport(lines) {
        const parts = { rules: [], files: [], warnings: [], notes: [] };
        let i = 0;
        while (i < lines.length && lines[i].startsWith("rule " + (parts.rules.length + 1) + ": "))
            parts.rules.push(lines[i++]);
        const isFile = (line) => line.endsWith(": no rule") || line.includes(": Exec: ");
        while (i < lines.length && isFile(lines[i]))
            parts.files.push(lines[i++]);
        for (; i < lines.length; i++) {
            if (lines[i].startsWith("warning: "))
                parts.warnings.push(lines[i]);
            else if (lines[i].startsWith("note: "))
                parts.notes.push(lines[i]);
            else
                parts.files.push(lines[i]);
        }
        return parts;
    }

    // A file line's folder, as the report names folders ("./" for the
    // card's root, else ending in "/").
    function folderOfLine(line) {
        let end = line.indexOf(": Exec: ");
        if (end < 0)
            end = line.length - ": no rule".length;
        let path = line.slice(0, end);
        const console = path.indexOf(" (on the console: ");
        if (console >= 0)
            path = path.slice(0, console);
        const slash = path.lastIndexOf("/");
        return slash < 0 ? "./" : path.slice(0, slash + 1);
    }

    function fillList(list, lines, strip) {
        const items = document.createDocumentFragment();
        for (const line of lines) {
            const li = document.createElement("li");
            li.textContent = strip ? line.slice(strip.length) : line;
            items.append(li);
        }
        list.replaceChildren(items);
    }

    function count(n, one, many) {
        return n + " " + (n === 1 ? one : many);
    }

    // The file list goes in a thousand lines at a time, each lot in a task
    // of its own and a block of its own that the browser lays out only
    // while it is in view, so that a card of many files never stops the
    // page from answering. `then` runs once the last lot is in.
    const LOT = 1000;
    const LINE_REM = 1.75; // a line's height in page.css, to stand for a block out of view
    let filling = 0;
    function showFiles(folder, then) {
        const shown = folder === "" ? fileLines : fileLines.filter((line) => folderOfLine(line) === folder);
        const list = $("files");
        const mine = ++filling;
        list.replaceChildren();
        list.setAttribute("aria-busy", "true");
        $("files-shown").textContent =
            folder === "" ? "" : "Showing " + count(shown.length, "file", "files") + " of " + folder;
        const lot = (from) => {
            if (mine !== filling)
                return;
            const block = document.createElement("div");
            block.className = "lot";
            const lines = shown.slice(from, from + LOT);
            block.style.containIntrinsicSize = "auto " + (lines.length * LINE_REM) + "rem";
            for (const line of lines) {
                const item = document.createElement("div");
                item.setAttribute("role", "listitem");
                item.textContent = line;
                block.append(item);
            }
            list.append(block);
            if (from + LOT < shown.length) {
                setTimeout(() => lot(from + LOT), 0);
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
        for (const line of fileLines) {
            const folder = folderOfLine(line);
            counts.set(folder, (counts.get(folder) || 0) + 1);
        }
        const select = $("folder-filter");
        select.textContent = "";
        select.append(new Option("every folder (" + fileLines.length + ")", ""));
        for (const [folder, n] of counts)
            select.append(new Option(folder + " (" + n + ")", folder));
    }

    // What tavro-check --fix printed on the page's copy of the card: the
    // diff (from "--- " up to the first "fixed: " or "not fixed: " line),
    // those lines, what the writer said, then the check of the card as it
    // is now.
    const AFTER_FIX = "The card as it is now:";
    function parseFix(lines) {
        const parts = { diff: [], changed: [], unfixed: [], said: [], warnings: 0, checked: false };
        let i = 0;
        const remedy = (line) => line.startsWith("fixed: ") || line.startsWith("not fixed: ");
        if (lines.length > 0 && lines[0].startsWith("--- "))
            while (i < lines.length && !remedy(lines[i]))
                parts.diff.push(lines[i++]);
        for (; i < lines.length && lines[i] !== AFTER_FIX; i++) {
            if (lines[i].startsWith("fixed: "))
                parts.changed.push(lines[i].slice("fixed: ".length));
            else if (lines[i].startsWith("not fixed: "))
                parts.unfixed.push(lines[i].slice("not fixed: ".length));
            else
                parts.said.push(lines[i]);
        }
        parts.checked = i < lines.length;
        parts.warnings = lines.slice(i).filter((line) => line.startsWith("warning: ")).length;
        return parts;
    }

    // The diff's lines, a taken-out one as <del> and a put-in one as <ins>:
    // marked by their first character, and to a screen reader, not by
    // colour alone. Each keeps its own line end (a CR where the file had
    // CRLF), as the command line prints it.
    function fillDiff(pre, diff) {
        const lines = document.createDocumentFragment();
        diff.forEach((line, i) => {
            const head = line.startsWith("--- ") || line.startsWith("+++ ");
            const tag = head ? "span" : line.startsWith("-") ? "del" : line.startsWith("+") ? "ins" : "span";
            const item = document.createElement(tag);
            item.className = head ? "head" : "";
            item.textContent = line;
            lines.append(item);
            if (i + 1 < diff.length)
                lines.append("\n");
        });
        pre.replaceChildren(lines);
    }

    let downloadUrl = null;
    function withdrawDownload() {
        if (downloadUrl)
            URL.revokeObjectURL(downloadUrl);
        downloadUrl = null;
        $("fix-download").removeAttribute("href");
        $("fix-offer").hidden = true;
    }

    // The fix, where the check warned. The download is the file --fix
    // wrote on the page's copy, byte for byte, offered as bytes (octet-
    // stream, so that no browser re-encodes it as text).
    function showFix(start, fix) {
        withdrawDownload();
        $("fix").hidden = !fix;
        if (!fix)
            return;
        const parts = parseFix(fix.lines);
        const written = fix.status !== 2 && fix.bytes;
        fillDiff($("fix-diff"), parts.diff);
        $("fix-diff-box").hidden = parts.diff.length === 0;
        fillList($("fix-changed"), parts.changed);
        fillList($("fix-unfixed"), parts.unfixed.map((line) => "Not fixed: " + line));
        if (written)
            $("fix-summary").textContent = "tavro-check can mend this tavro.conf: " +
                count(parts.changed.length, "change", "changes") + ". Download the corrected file and put it on the card " +
                "in place of the old one.";
        else if (fix.status === 2)
            $("fix-summary").textContent = "tavro-check could not make the corrected file here: " +
                parts.said.concat(fix.errors).join(" ");
        else
            $("fix-summary").textContent = parts.said.join(" ") +
                " What tavro-check cannot be sure of is for you to change by hand.";
        $("fix-after").textContent = !written ? "" : parts.warnings === 0
            ? "With the corrected file, tavro-check finds no warnings."
            : "With the corrected file, " + count(parts.warnings, "warning remains", "warnings remain") +
              ": see the list under Not fixed.";
        if (!written)
            return;
        downloadUrl = URL.createObjectURL(new Blob([fix.bytes], { type: "application/octet-stream" }));
        $("fix-download").href = downloadUrl;
        $("fix-where").textContent = start === ""
            ? "Put it in the card's top folder, where tavro starts (" + CARD + " on the console), in place of the " +
              "tavro.conf there."
            : "Put it in the folder " + start + "/ on the card, where tavro starts (" + cardPath(start) +
              " on the console), in place of the tavro.conf there.";
        $("fix-offer").hidden = false;
    }

    // then: once the report is in full.
    function showReport(card, start, result, then) {
        const parts = parseReport(result.lines);
        fileLines = parts.files;
        const root = card.name ? "The folder \u201c" + card.name + "\u201d" : "What was dropped";
        $("mapping").textContent = root + " is " + CARD + " on the console; tavro starts in " + cardPath(start) + ".";
        const verdicts = {
            0: "No warnings: tavro will do what tavro.conf says.",
            1: count(parts.warnings.length, "warning", "warnings") + ": tavro will do something you may not mean.",
        };
        $("verdict").textContent =
            verdicts[result.status] || "tavro-check could not check this card: " + result.errors.join(" ");
        const checked = "Checked " + count(card.fileCount, "file", "files") + " in " + Math.round(result.checkMs) + " ms";
        $("timing").textContent = checked + ".";
        $("timing").dataset.checkMs = result.checkMs.toFixed(1);
        const seen = [];
        if (card.via === "picker")
            seen.push("Chosen with the folder button: empty folders are not shown to this page, so they " +
                "are missing here. Drop the folder on the page to include them.");
        fillList($("seen"), seen);
        fillList($("warnings"), parts.warnings, "warning: ");
        fillList($("notes"), parts.notes, "note: ");
        fillList($("rules"), parts.rules);
        $("warning-count").textContent = "(" + parts.warnings.length + ")";
        $("note-count").textContent = "(" + parts.notes.length + ")";
        $("file-count").textContent = "(" + parts.files.length + ")";
        $("rule-count").textContent = "(" + parts.rules.length + ")";
        fillFolderFilter();
        showFix(start, result.fix);
        $("report").dataset.status = String(result.status);
        delete $("report").dataset.complete;
        $("report").hidden = false;
        say("Checked: " + count(parts.warnings.length, "warning", "warnings") + ", " +
            count(parts.notes.length, "note", "notes") + ", " + count(parts.files.length, "file", "files") + ".");
        showFiles("", () => {
            const totalMs = performance.now() - card.chosenAt;
            const total = totalMs < 1000 ? Math.round(totalMs) + " ms" : (totalMs / 1000).toFixed(1) + " s";
            $("timing").textContent = checked + "; " + total + " from choosing the folder to this report.";
            $("timing").dataset.totalMs = totalMs.toFixed(1);
            $("report").dataset.complete = "";
            then();
        });
    }

    $("folder").addEventListener("change", (event) => {
        const files = event.target.files;
        if (!files || files.length === 0) {
            say("The browser gave no files from that folder: it hands over files only, so a folder of empty " +
                "folders looks empty. Drop it on the page instead.");
            return;
        }
        const card = cardFromPicker(files);
        card.chosenAt = performance.now();
        begin(card);
    });

    $("check-start").addEventListener("click", () => {
        const picked = document.querySelector("input[name=start]:checked");
        if (pending && picked)
            runCheck(pending, picked.value);
    });

    $("folder-filter").addEventListener("change", (event) => {
        delete $("report").dataset.complete;
        showFiles(event.target.value, () => { $("report").dataset.complete = ""; });
    });

    // The whole page takes a drop; the box only says so.
    document.addEventListener("dragover", (event) => {
        event.preventDefault();
        $("drop").classList.add("over");
    });
    document.addEventListener("dragleave", () => $("drop").classList.remove("over"));
    document.addEventListener("drop", async (event) => {
        event.preventDefault();
        $("drop").classList.remove("over");
        const chosenAt = performance.now();
        const things = droppedThings([...event.dataTransfer.items]);
        say("Reading the dropped folder");
        let card = null;
        try {
            card = await cardFromDrop(things);
        } catch (error) {
            say("This browser would not let the page read the dropped folder (" + error.message +
                "): choose it with the button instead.");
            return;
        }
        if (card)
            card.chosenAt = chosenAt;
        begin(card);
    });
})();
