// The page: reads the chosen or dropped card folder (names and kinds of
// everything, the bytes of tavro.conf and Vera.ttf), hands it to a worker
// that runs tavro-check's own code on it, shows the report (and the
// corrected rules file where the owner asks for it), then runs
// tavro itself on the card in the Screen view. Nothing is sent anywhere:
// the worker is made from text inside this page. This file only wires the
// parts together, each of which does one job:
//   card_gathering.mjs   the card from the folder input or a drop
//   start_choice.mjs     where tavro starts, where the card has it twice
//   worker_driving.mjs   the checker's worker (worker.mjs)
//   report_reading.mjs   what tavro-check said, as plain data (in the worker)
//   report_drawing.mjs   the report on the page
//   screen_view.mjs      the Screen view
import { cardFromDrop, cardFromPicker, droppedThings, entriesToLayOut, filesShown, startCandidates, withheldFromDrop }
    from "./card_gathering.mjs";
import { CHECK, DEVICE } from "./device_facts.mjs";
import { byId, hideProgress, say, showProgress } from "./page_status.mjs";
import { filterFiles, hideReport, showReport } from "./report_drawing.mjs";
import { mayFix } from "./report_reading.mjs";
import { makeScreenView } from "./screen_view.mjs";
import { chosenStart, hideStarts, offerStarts } from "./start_choice.mjs";
import { makeChecker } from "./worker_driving.mjs";

const checker = makeChecker(byId("worker-source").textContent);
const tavroScreen = makeScreenView({
    box: byId("screen-view"), holder: byId("screen-holder"), state: byId("screen-state"), again: byId("screen-again"),
    log: byId("screen-log"), controls: byId("screen-controls"),
});
let pending = null; // the card waiting for the owner to pick where tavro starts

async function runCheck(card, start) {
    hideStarts();
    pending = null;
    showProgress("Reading " + DEVICE.rulesFile + " and " + DEVICE.fontFile);
    const entries = await entriesToLayOut(card, DEVICE, CHECK.rulesReadLimit);
    // The worker takes the bytes; the screen keeps a copy of its own.
    const screenEntries = entries.map((e) => (e.bytes ? { path: e.path, bytes: e.bytes.slice(0) } : e));
    showProgress("Laying out " + entries.length + " entries", 0, entries.length);
    checker.check(entries, start, {
        progress: (done, total) => showProgress("Laying out " + done + " of " + total + " entries", done, total),
        checking: () => showProgress("Checking " + card.fileCount + " files"),
        done: (result) => {
            hideProgress();
            showReport({ ...result, card, start, fixable: mayFix(result.check), ask: askFix },
                () => card.settled.then(() => tavroScreen.run(screenEntries, start, result.check)));
        },
        failed: (message) => {
            hideProgress();
            say(message);
        },
    });
}

// --fix, when the owner asks for it, on the worker's copy of the card
// checked last: shown(fix) with what readFix read, or nothing where a new
// card came meanwhile.
function askFix(shown) {
    checker.fix({
        done: shown,
        failed: (message) => {
            hideProgress();
            say(message);
        },
    });
}

function begin(card) {
    hideReport();
    tavroScreen.stop();
    byId("screen-view").hidden = true;
    if (!card || card.entries.length === 0) {
        say("That folder holds no files.");
        return;
    }
    const candidates = startCandidates(card, DEVICE);
    if (candidates.length > 1) {
        pending = card;
        offerStarts(candidates);
    } else {
        runCheck(card, candidates[0]);
    }
}

// Once the browser has handed the page thousands of files, its own thread
// is busy with them for a while, and every synchronous call of the page's
// into it waits as long (a gamepad's or the storage's first use, a blob:
// URL; seconds after 100,000 files). An asynchronous question to it ends
// only once that work is done (0.3 s after 100,000 files here, by then
// its answers came at once again), so the Screen view, whose start makes
// such calls, waits for it; nothing else the page does calls into the
// browser so.
function browserSettled() {
    const asked = navigator.permissions ? navigator.permissions.query({ name: "notifications" }) : Promise.resolve();
    return asked.then(() => {}, () => {});
}

// Each folder chosen or dropped is counted: one still being read when the
// next comes is dropped.
let chosen = 0;
// What the folder button showed last: a drop of the same folder through
// the handles, which withhold some names, is held to it.
let picked = null;

byId("folder").addEventListener("change", async (event) => {
    // From the change event itself: taking the files counts too.
    const chosenAt = event.timeStamp;
    const mine = ++chosen;
    const files = [...(event.target.files || [])];
    // The input lets go of the files, which the page holds now: while the
    // input holds thousands, the browser's own thread is busy with them
    // for a second or more soon after (with the form's state it keeps, by
    // all signs), and every call of the page's that it answers (a gamepad
    // listener, a blob: URL) waits as long. Cleared, it also takes the
    // same folder again.
    event.target.value = "";
    const settled = browserSettled();
    if (files.length === 0) {
        say("The browser gave no files from that folder: it hands over files only, so a folder of empty " +
            "folders looks empty. Drop it on the page instead.");
        return;
    }
    say("Reading the chosen folder");
    const card = await cardFromPicker(files);
    if (mine !== chosen)
        return;
    picked = filesShown(card);
    card.chosenAt = chosenAt;
    card.settled = settled;
    begin(card);
});

byId("check-start").addEventListener("click", () => {
    const start = chosenStart();
    if (pending && start !== null)
        runCheck(pending, start);
});

byId("folder-filter").addEventListener("change", (event) => filterFiles(event.target.value));

// The whole page takes a drop; the box only says so.
document.addEventListener("dragover", (event) => {
    event.preventDefault();
    byId("drop").classList.add("over");
});
document.addEventListener("dragleave", () => byId("drop").classList.remove("over"));
document.addEventListener("drop", async (event) => {
    const chosenAt = event.timeStamp;
    event.preventDefault();
    byId("drop").classList.remove("over");
    const mine = ++chosen;
    const things = droppedThings([...event.dataTransfer.items]);
    say("Reading the dropped folder");
    let card = null;
    try {
        card = await cardFromDrop(things, DEVICE,
            (files) => showProgress("Reading the card: " + files + " files so far"));
    } catch (error) {
        say("This browser would not let the page read the dropped folder (" + error.message +
            "): choose it with the button instead.");
        return;
    }
    if (mine !== chosen)
        return;
    if (card) {
        card.chosenAt = chosenAt;
        card.settled = browserSettled();
        card.withheld = card.via === "handles" ? withheldFromDrop(card, picked) : [];
    }
    begin(card);
});
