// What the console would do where the Screen view starts a file, in
// tavro-check's words: the view's tavro has printed its "Exec:" line and
// handed run_launcher the command and the name; the check of the same card
// (readCheck, report_reading.mjs) says whether that command is there. No
// DOM: node's tests import it as it is.
//
// launchWords(check, folder, command, name, isFile) gives { starts, text }:
//   check    the card's check, or null where there is none
//   folder   the folder the view stands in, as the console names it
//            (/mnt/sd/games)
//   command, name  as tavro hands them to run_launcher
//   isFile(path)   whether the view's card holds a file at that absolute
//            path, letters' case aside as FAT looks names up: for a
//            launcher relative to the folder, which the check judges
//            folder by folder
//   starts   true where the console would start something
//   text     the words for the view's log

const GOES_ON = "Programs do not run in a browser: the preview goes on.";

// The launcher findings that mean nothing starts, and the one that means
// the page cannot know.
const NOTHING_STARTS = new Set(["rules.launcher_missing", "rules.launcher_unusable", "rules.launcher_root"]);
const OFF_THE_CARD = "rules.launcher_elsewhere";
// Why a rules file's rules are nonsense, where they are.
const UNREADABLE_RULES = new Set(["rules.utf16", "rules.not_rules", "rules.nul"]);

function quoted(text) {
    return "\u201c" + text + "\u201d";
}

// The check's lines, quoted.
function says(texts) {
    return "tavro-check says " + texts.map(quoted).join(", ");
}

function starts(command, name, why) {
    return { starts: true, text: "On the console tavro would now start " + command + " with " + quoted(name) +
        " in its place" + why + ". " + GOES_ON };
}

function nothingStarts(name, why) {
    return { starts: false, text: "On the console nothing starts for " + quoted(name) + ": " + why +
        ". tavro stays where it is, as here." };
}

// A relative command's path from the folder, "./" and all taken away.
function fromFolder(folder, command) {
    return folder + "/" + command.replace(/^(\.\/)+/, "");
}

export function launchWords(check, folder, command, name, isFile) {
    const file = check ? check.files.find((f) => f.consolePath === folder + "/" + name) : undefined;
    if (!file || file.rule === null)
        return starts(command, name, "; the check has no line for this file, so the page cannot say whether " +
            command + " is there");
    if (command === "") {
        const unreadable = check.rulesFindings.filter((f) => UNREADABLE_RULES.has(f.kind)).map((f) => f.text);
        return nothingStarts(name, "rule " + file.rule + " gives it an empty launcher, and no program has an " +
            "empty name; " + says([file.text, ...unreadable]));
    }
    const findings = check.rulesFindings.filter((f) => f.rule === file.rule);
    if (!command.startsWith("/")) {
        const path = fromFolder(folder, command);
        if (!isFile(path))
            return nothingStarts(name, path + " is not on the card; " +
                says([file.text, ...findings.filter((f) => f.kind === "rules.launcher_missing").map((f) => f.text)]));
        return starts(command, name, ": " + path + " is on the card; " + says([file.text]));
    }
    const stops = findings.find((f) => NOTHING_STARTS.has(f.kind));
    if (stops)
        return nothingStarts(name, says([stops.text]));
    const elsewhere = findings.find((f) => f.kind === OFF_THE_CARD);
    if (elsewhere)
        return starts(command, name, ", if the console has it: it is off the card, where the page cannot see; " +
            says([elsewhere.text]));
    const found = findings.find((f) => f.kind === "rules.launcher_found");
    return starts(command, name, ": " + says([found ? found.text : file.text]));
}
