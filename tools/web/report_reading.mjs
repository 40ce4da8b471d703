// How the page asks tavro-check and what it makes of the answer: the one
// part of the page that knows tavro-check's output. It asks for the
// report as data (--json: one JSON object a line, docs/tavro-check.md),
// and takes every fact from the records' fields; a record's `text`, the
// command line's own line, is only shown, never taken apart, so that no
// name on the card can pass for a line of another kind. The rest of the
// page sees only the plain data below. No DOM: node's tests import it as
// it is, and the worker reads its runs with it.
//
// A run is what the worker hands over for one call of tavro-check's main:
//   { status, output, errors }
//   status  the exit status main returned
//   output  everything it wrote on standard output, as one string
//   errors  the lines it wrote on standard error

// tavro-check's arguments for the check of the card laid out at `card`,
// tavro started in `start` (both paths in the module's file system).
export function checkArguments(card, start) {
    return ["--json", "--sd", card, start, card];
}

// The same for --fix, on the page's own copy of the card.
export function fixArguments(card, start) {
    return ["--fix", ...checkArguments(card, start)];
}

// The records of a run, in order. A run that could not start printed
// none.
function recordsOf(output) {
    return output.split("\n").filter((line) => line !== "").map((line) => JSON.parse(line));
}

// The record that ends a run that started, or null.
function endOf(records) {
    const last = records[records.length - 1];
    return last && last.type === "end" ? last : null;
}

// Whether the card warned, so that --fix may have something to mend.
export function mayFix(check) {
    return check.verdict === "warnings";
}

// readCheck(run) gives the check of a card:
//   verdict   "clean" (no warnings; notes do not count), "warnings", or
//             "unusable" (tavro-check could not check the card; see errors)
//   exitStatus  the exit status, as the command line would give it
//   rules     each rule tavro reads, in its order: { number, line, suffix,
//             launcher, text }, line tavro.conf's, text as the command line
//             words it
//   files     each file under the card, in the walk's order: { text, path,
//             consolePath, folder, rule, command, name }
//     text         the file's line as the command line words it
//     path         its path from the card's top folder, as the computer
//                  names it ("GAMES/DEMO.GPE")
//     consolePath  its path as the console names it
//                  ("/mnt/sd/games/demo.gpe")
//     folder       the folder of path as the report names folders: "./"
//                  for the top folder, else a path ending in "/"
//     rule         the number of the rule that takes it, or null
//     command      what tavro runs for it ("./demo.gpe"), or null
//     name         what tavro hands the command: the name as the console
//                  shows it
//   warnings  each warning's line, as the command line words it
//   notes     each note's line, likewise
//   rulesFindings  the warnings and notes about tavro.conf and its rules
//             again, as { kind, rule, text }: kind as --json names it
//             ("rules.launcher_found", "rules.utf16", ...), rule the number
//             of the rule it is about, or null (the Screen view says with
//             them what starts). Only these: a card's walk has a note or
//             two a file, and the message that brings them is the page's
//             to unpack.
//   errors    the run's errors
export function readCheck(run) {
    const records = recordsOf(run.output);
    return { ...readReport(records, endOf(records)), exitStatus: run.status, errors: run.errors };
}

// readFix(run) gives what tavro-check --fix did on the page's copy:
//   written   true where it wrote the corrected rules file
//   bytes     the file it wrote (a Uint8Array), or null
//   unusable  true where it could not make it (errors and said say why)
//   diff      the diff it printed, a line at a time: { text, kind }, kind
//             "head" (the two lines naming the files), "removed", "added"
//             or "other" (a line kept, a hunk's range); text keeps its own
//             line end, a CR where the file had CRLF. [] for no diff.
//   changed   each remedy it made, its line as the command line words it
//   unfixed   each problem it left as it is, likewise
//   said      its other lines before it checked the card again (that
//             there was nothing sure to fix, that it backed the file up,
//             wrote it)
//   after     the check of the card as --fix left it (as readCheck gives
//             it), or null where it did not check again
//   errors    the run's errors
export function readFix(run) {
    const records = recordsOf(run.output);
    const end = endOf(records);
    const [diff, changed, unfixed, said] = [[], [], [], []];
    const fix = { written: false, bytes: null, unusable: end === null, diff, changed, unfixed, said, after: null,
        errors: run.errors };
    let i = 0;
    for (; i < records.length && records[i].type !== "section" && records[i].type !== "end"; i++) {
        const record = records[i];
        if (record.type === "diff") {
            fix.diff.push({ text: record.text, kind: diffKind(record.text, fix.diff) });
        } else if (record.type === "fix") {
            (record.fixed ? fix.changed : fix.unfixed).push(record.text);
        } else if (record.type === "unchanged") {
            fix.said.push(record.text);
        } else if (record.type === "write") {
            fix.written = record.result === "written" && record.bytes !== null;
            fix.bytes = fix.written ? bytesOf(record.bytes) : null;
            fix.unusable ||= record.result === "failed" || record.result === "refused";
            fix.said.push(...record.lines);
        }
    }
    if (i < records.length && records[i].type === "section")
        fix.after = { ...readReport(records.slice(i + 1), end), exitStatus: run.status, errors: run.errors };
    return fix;
}

function verdictOf(end) {
    return end === null ? "unusable" : end.warnings === 0 ? "clean" : "warnings";
}

// The records of one check, the rules, the files and the findings, into
// the page's plain data.
function readReport(records, end) {
    const report = { verdict: verdictOf(end), rules: [], files: [], warnings: [], notes: [], rulesFindings: [] };
    for (const record of records) {
        if (record.type === "rule")
            report.rules.push({ number: record.rule, line: record.line, suffix: record.suffix, launcher: record.launcher,
                text: record.text });
        else if (record.type === "file")
            report.files.push(readFile(record));
        else if (record.type === "finding")
            readFinding(record, report);
    }
    return report;
}

function readFinding(record, report) {
    (record.level === "warning" ? report.warnings : report.notes).push(record.text);
    if (record.kind === null || !record.kind.startsWith("rules."))
        return;
    // A finding about a rule names it by its line of tavro.conf.
    const rule = record.part === "rules" && record.line !== null
        ? report.rules.find((r) => r.line === record.line) : undefined;
    report.rulesFindings.push({ kind: record.kind, rule: rule ? rule.number : null, text: record.text });
}

function readFile(record) {
    const slash = record.path.lastIndexOf("/");
    return {
        text: record.text, path: record.path, consolePath: record.console_path,
        folder: slash < 0 ? "./" : record.path.slice(0, slash + 1),
        rule: record.rule, command: record.command, name: record.name,
    };
}

// A diff's head is its first two lines, "--- " and "+++ ", as diff -u
// writes them.
function diffKind(line, before) {
    if (before.length < 2 && (line.startsWith("--- ") || line.startsWith("+++ ")))
        return "head";
    return line.startsWith("-") ? "removed" : line.startsWith("+") ? "added" : "other";
}

// The bytes a JSON string of tavro-check's stands for: each byte that is
// not part of valid UTF-8 came as the lone surrogate U+DC80 to U+DCFF
// (U+DC00 plus the byte), everything else as the UTF-8 it is.
const BYTE_SURROGATES = [0xdc80, 0xdcff];
export function bytesOf(text) {
    const encoder = new TextEncoder();
    const parts = [];
    let size = 0;
    let from = 0;
    const keep = (part) => {
        parts.push(part);
        size += part.length;
    };
    let at = 0;
    for (const char of text) {
        const code = char.codePointAt(0);
        if (code >= BYTE_SURROGATES[0] && code <= BYTE_SURROGATES[1]) {
            keep(encoder.encode(text.slice(from, at)));
            keep(Uint8Array.of(code - 0xdc00));
            from = at + char.length;
        }
        at += char.length;
    }
    keep(encoder.encode(text.slice(from)));
    const bytes = new Uint8Array(size);
    let offset = 0;
    for (const part of parts) {
        bytes.set(part, offset);
        offset += part.length;
    }
    return bytes;
}
