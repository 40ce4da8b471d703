// Running tavro-check on a card and reading its output back.
#pragma once

#include <string>
#include <vector>

struct CheckRun {
    int status = -1;     // raw wait status
    int exit_code = -1;  // -1 when it did not exit normally (a hang ends in SIGALRM)
    std::string out;     // stdout, byte for byte
    std::string err;     // stderr, byte for byte
    std::vector<std::string> rules;     // "rule N: ..." lines
    std::vector<std::string> files;     // "path: ..." lines
    std::vector<std::string> warnings;  // "warning: ..." lines, prefix kept
    std::vector<std::string> notes;     // "note: ..." lines, prefix kept
    std::string mends;  // the last line, "--fix mends N of the warnings above: COMMAND", or empty
};

// The checker built with the tests.
const char *check_binary();
// Runs the checker built with the tests, from the test's own working
// directory, with these arguments; as uid 65534 when asked.
CheckRun run_check(const std::vector<std::string> &args, bool as_nobody = false);
// Another build of the checker (its path), with VAR=value settings added
// to its environment.
CheckRun run_checker(const std::string &binary, const std::vector<std::string> &args,
                     const std::vector<std::string> &env = {});

// What the checker says of one file: the text after "path: ", or empty
// when it has no line for it.
std::string said_of(const CheckRun &run, const std::string &path);

// The fix's lines as a --fix that wrote nothing prints them: each
// "fixed: " line as "would fix: ".
std::string unwritten(const std::string &fix_lines);
