// tavro-check's command line: what it says of arguments it cannot use,
// and -h for --help.
#include "check_run.h"

#include "temp_tree.h"

#include <gtest/gtest.h>

namespace {

// Runs the tavro-check binary with argument lists it must refuse and compares stderr, stdout and
// exit code in full, then does the same kind of check on its help text. Each refusal is a table
// row of arguments and a reason; the loop puts the program's prefix before the reason and USAGE
// after it, so USAGE has to equal the program's own text byte for byte.
const std::string USAGE = "usage: tavro-check [--fix | --diff] [--sd MOUNT | --no-sd] [--json] START [CARD]\n"
                          "(tavro-check --help says more)\n";

TEST(CheckCommandLine, WhatIsWrongIsNamedInOneLineBeforeTheUsage)
{
    TempDir dir;
    struct Call {
        std::vector<std::string> args;
        std::string why;  // the first line of stderr, after "tavro-check: "
    };
    // Some rows pin how words are consumed: "--sd" followed by one folder takes it as MOUNT, which
    // leaves no START. The long option is 2 + 100 = 102 bytes and is shown as its first 60, the
    // two dashes and 58 letters, before the byte count.
    const Call calls[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{dir.path, "--frobnicate"}, "unknown option --frobnicate"},
        {{"-x", dir.path}, "unknown option -x"},
        {{"-"}, "unknown option -"},
        // Shown as the check shows every name: escaped, and cut.
        {{"--a\nb"}, "unknown option --a\\x0ab"},
        {{"--" + std::string(100, 'o')}, "unknown option --" + std::string(58, 'o') + "... (102 bytes)"},
        {{}, "no START"},
        {{""}, "an empty argument"},
        {{"--sd"}, "--sd needs MOUNT"},
        {{"--sd", dir.path}, "no START"},
        {{"--sd", dir.path, "--sd", dir.path, dir.path}, "--sd given twice"},
        {{"--no-sd", "--no-sd", dir.path}, "--no-sd given twice"},
        {{"--sd", dir.path, "--no-sd", dir.path}, "--sd and --no-sd do not go together"},
        {{"--no-sd", "--sd", dir.path, dir.path}, "--sd and --no-sd do not go together"},
        {{"--sd", "", dir.path}, "--sd needs MOUNT"},
        {{"--fix", "--fix", dir.path}, "--fix given twice"},
        {{"--diff", dir.path, "--diff"}, "--diff given twice"},
        {{"--fix", "--diff", dir.path}, "--fix and --diff do not go together"},
        {{"--diff", "--sd", dir.path, "--fix", dir.path}, "--fix and --diff do not go together"},
        {{dir.path, dir.path, dir.path}, "3 folders; START and CARD at most"},
        {{"--help", dir.path}, "--help takes no other argument"},
        {{dir.path, "-h"}, "-h takes no other argument"},
        {{"--version", "--help"}, "--version takes no other argument"},
        {{"--format=xml", dir.path}, "unknown form \"xml\": --format takes plain or json"},
        {{"--format=JSON", dir.path}, "unknown form \"JSON\": --format takes plain or json"},
        {{"--format=", dir.path}, "--format needs =plain or =json"},
        {{"--format", "json", dir.path}, "--format needs =plain or =json"},
        {{"--json", "--json", dir.path}, "--json given twice"},
        {{"--format=json", dir.path, "--format=plain"}, "--format given twice"},
        {{"--json", "--format=json", dir.path}, "--json and --format do not go together"},
        {{"--format=plain", "--fix", "--json", dir.path}, "--json and --format do not go together"},
        {{"--formats=json", dir.path}, "unknown option --formats=json"},
    };
    for (const Call &call : calls) {
        // The expectations below carry no message, so this trace is what tells which row failed.
        SCOPED_TRACE(::testing::PrintToString(call.args));
        CheckRun run = run_check(call.args);
        // Equality rather than a search, so a second complaint or a missing newline fails too.
        EXPECT_EQ(run.err, "tavro-check: " + call.why + "\n" + USAGE);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.exit_code, 2);
    }
}

TEST(CheckCommandLine, DashHIsHelp)
{
    CheckRun help = run_check({"--help"});
    CheckRun h = run_check({"-h"});
    // An assertion, because comparing -h with a --help that itself failed would prove nothing.
    ASSERT_EQ(help.exit_code, 0);
    EXPECT_EQ(h.exit_code, 0);
    EXPECT_EQ(h.out, help.out);
    EXPECT_EQ(h.err, "");
    // Looks into the text itself, as two empty outputs would also be equal.
    EXPECT_NE(help.out.find("  --help         this text (also -h)\n"), std::string::npos) << help.out;
}

}  // namespace
