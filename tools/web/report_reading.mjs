// How the page asks tavro-check and what it makes of the answer: the one
// part of the page that knows tavro-check's output (its words, its line
// forms and its exit statuses). The rest of the page sees only the plain
// data below. No DOM: node's tests import it as it is.
//
// A run is what the worker hands over for one call of tavro-check's main:
//   { status, output, errors }
//   status  the exit status main returned
//   output  everything it wrote on standard output, as one string
//   errors  the lines it wrote on standard error

const EXIT_CLEAN = 0;
const EXIT_WARNINGS = 1;
const EXIT_UNUSABLE = 2;
// How its lines begin, or what they hold.
const WARNING = "warning: ";
const NOTE = "note: ";
const FIXED = "fixed: ";
const NOT_FIXED = "not fixed: ";
const AFTER_FIX = "The card as it is now:";
const EXEC = ": Exec: ";
const NO_RULE = ": no rule";
const ON_CONSOLE = " (on the console: ";

// tavro-check's arguments for the check of the card laid out at `card`,
// tavro started in `start` (both paths in the module's file system).
export function checkArguments(card, start) {
    return ["--sd", card, start, card];
}

// The same for --fix, on the page's own copy of the card.
export function fixArguments(card, start) {
    return ["--fix", ...checkArguments(card, start)];
}

// Whether the card warned, so that --fix may have something to mend.
export function mayFix(run) {
    return run.status === EXIT_WARNINGS;
}

// Whether --fix wrote a new rules file (which the worker then reads back).
export function fixWrote(run) {
    return run.status !== EXIT_UNUSABLE && lines(run.output).some((line) => line.startsWith("Wrote the new "));
}

// readCheck(run) gives the check of a card:
//   verdict   "clean" (no warnings; notes do not count), "warnings", or
//             "unusable" (tavro-check could not check the card; see errors)
//   exitStatus  the exit status, as the command line would give it
//   rules     each rule tavro reads, in its order: { number, text }, text
//             as the command line words it ("rule 1: gpe *")
//   files     each file under the card, in the walk's order: { text, path,
//             consolePath, folder, exec }
//     text         the file's line as the command line words it
//     path         its path from the card's top folder, as the computer
//                  names it ("GAMES/DEMO.GPE")
//     consolePath  the same as the console names it ("games/demo.gpe");
//                  equal to path where the two agree
//     folder       the folder of path as the report names folders: "./"
//                  for the top folder, else a path ending in "/"
//     exec         what tavro would run for it, the command then the
//                  name ("./demo.gpe demo.gpe"); null where no rule takes it
//   warnings  each warning's words, without "warning: "
//   notes     each note's words, without "note: "
//   errors    the run's errors
export function readCheck(run) {
    return { ...readReport(lines(run.output)), verdict: verdictOf(run.status), exitStatus: run.status, errors: run.errors };
}

// readFix(run) gives what tavro-check --fix did on the page's copy:
//   written   true where it wrote the corrected rules file
//   unusable  true where it could not make it (errors and said say why)
//   diff      the diff it printed, a line at a time: { text, kind }, kind
//             "head" (the two lines naming the files), "removed", "added"
//             or "other" (a line kept, a hunk's range); text keeps its own
//             line end, a CR where the file had CRLF. [] for no diff.
//   changed   what it changed, a line each, without "fixed: "
//   unfixed   what it left as it is, a line each, without "not fixed: "
//   said      its other lines before it checked the card again (that it
//             backed the file up, wrote it, or is sure of nothing)
//   after     the check of the card as --fix left it (as readCheck gives
//             it), or null where it did not check again
//   errors    the run's errors
export function readFix(run) {
    const all = lines(run.output);
    const fix = { written: fixWrote(run), unusable: run.status === EXIT_UNUSABLE, diff: [], changed: [], unfixed: [],
        said: [], after: null, errors: run.errors };
    let i = 0;
    const remedy = (line) => line.startsWith(FIXED) || line.startsWith(NOT_FIXED);
    if (all.length > 0 && all[0].startsWith("--- ")) {
        for (; i < all.length && !remedy(all[i]); i++)
            fix.diff.push({ text: all[i], kind: diffKind(all[i], fix.diff) });
    }
    for (; i < all.length && all[i] !== AFTER_FIX; i++) {
        if (all[i].startsWith(FIXED))
            fix.changed.push(all[i].slice(FIXED.length));
        else if (all[i].startsWith(NOT_FIXED))
            fix.unfixed.push(all[i].slice(NOT_FIXED.length));
        else
            fix.said.push(all[i]);
    }
    if (i < all.length)
        fix.after = { ...readReport(all.slice(i + 1)), verdict: verdictOf(run.status), exitStatus: run.status,
            errors: run.errors };
    return fix;
}

function lines(output) {
    const all = output.split("\n");
    if (all[all.length - 1] === "")
        all.pop();
    return all;
}

function verdictOf(status) {
    return status === EXIT_CLEAN ? "clean" : status === EXIT_WARNINGS ? "warnings" : "unusable";
}

// The report as print_report prints it: the rules, a line per file, the
// warnings, the notes.
function readReport(all) {
    const report = { rules: [], files: [], warnings: [], notes: [] };
    let i = 0;
    for (; i < all.length && all[i].startsWith("rule " + (report.rules.length + 1) + ": "); i++)
        report.rules.push({ number: report.rules.length + 1, text: all[i] });
    const isFile = (line) => line.endsWith(NO_RULE) || line.includes(EXEC);
    for (; i < all.length && isFile(all[i]); i++)
        report.files.push(readFile(all[i]));
    for (; i < all.length; i++) {
        if (all[i].startsWith(WARNING))
            report.warnings.push(all[i].slice(WARNING.length));
        else if (all[i].startsWith(NOTE))
            report.notes.push(all[i].slice(NOTE.length));
        else
            report.files.push(readFile(all[i]));
    }
    return report;
}

// "PATH: Exec: COMMAND NAME" or "PATH: no rule", PATH being
// "PATH (on the console: CONSOLE PATH)" where the console names it
// otherwise.
function readFile(text) {
    const execAt = text.indexOf(EXEC);
    let named = text;
    let exec = null;
    if (execAt >= 0) {
        named = text.slice(0, execAt);
        exec = text.slice(execAt + EXEC.length);
    } else if (text.endsWith(NO_RULE)) {
        named = text.slice(0, text.length - NO_RULE.length);
    }
    let path = named;
    let consolePath = named;
    const onConsole = named.indexOf(ON_CONSOLE);
    if (onConsole >= 0 && named.endsWith(")")) {
        path = named.slice(0, onConsole);
        consolePath = named.slice(onConsole + ON_CONSOLE.length, named.length - 1);
    }
    const slash = path.lastIndexOf("/");
    return { text, path, consolePath, folder: slash < 0 ? "./" : path.slice(0, slash + 1), exec };
}

// A diff's head is its first two lines, "--- " and "+++ ".
function diffKind(line, before) {
    if (before.length < 2 && (line.startsWith("--- ") || line.startsWith("+++ ")))
        return "head";
    return line.startsWith("-") ? "removed" : line.startsWith("+") ? "added" : "other";
}
