/*
 * Runs match_rule over a table of rule lists and file names, and checks the index it returns and
 * the command it writes. Each case builds its own RulesFixture from its pairs and hands match_rule
 * a buffer filled with '#', so a write shows as a change. On a match the buffer must hold the
 * expected command; on a miss the result is -1.
 */
#include "rules_fixture.h"

#include <cstring>
#include <gtest/gtest.h>

struct MatchCase {
    const char *what;
    RulePairs rules;
    std::string name;
    int index;            // -1: no match
    std::string command;  // written on a match
};

// A launcher of exactly "*" runs the file itself: "demo.run" gives "./demo.run".
static const RulePairs RUN_STAR = {{"run", "*"}};
// 251 + 4 bytes; with "./" in front the command takes 257, plus its NUL.
static const std::string LONG_NAME = std::string(251, 'n') + ".run";  // 255 bytes
static const std::string LONG_LAUNCHER = "/" + std::string(510, 'l');  // 511 bytes

static const MatchCase MATCH_CASES[] = {
    {"suffix after a dot", RUN_STAR, "demo.run", 0, "./demo.run"},
    {"suffix needs no dot", RUN_STAR, "xrun", 0, "./xrun"},
    {"suffix covers the whole name", RUN_STAR, "run", 0, "./run"},
    {"case differs", RUN_STAR, "demo.RUN", -1, ""},
    {"name shorter than the suffix", RUN_STAR, "un", -1, ""},
    {"suffix in the middle only", RUN_STAR, "run.txt", -1, ""},
    {"earlier short suffix beats later long one", {{"n", "/first"}, {"run", "/second"}}, "demo.run", 0, "/first"},
    {"later rule when the earlier does not match", {{"txt", "/first"}, {"run", "/second"}}, "demo.run", 1, "/second"},
    {"same suffix twice: the first", {{"run", "/first"}, {"run", "/second"}}, "demo.run", 0, "/first"},
    {"two asterisks are a launcher", {{"run", "**"}}, "demo.run", 0, "**"},
    {"asterisk and a letter are a launcher", {{"run", "*x"}}, "demo.run", 0, "*x"},
    {"relative launcher copied unchanged", {{"run", "bin/go"}}, "demo.run", 0, "bin/go"},
    {"longest name with *", RUN_STAR, LONG_NAME, 0, "./" + LONG_NAME},
    {"longest launcher", {{"run", LONG_LAUNCHER}}, "demo.run", 0, LONG_LAUNCHER},
    {"empty table", {}, "demo.run", -1, ""},
};

TEST(MatchRule, Table)
{
    for (const MatchCase &c : MATCH_CASES) {
        SCOPED_TRACE(c.what);
        RulesFixture rules(c.rules);
        char command[COMMAND_BUFFER_SIZE];
        memset(command, '#', sizeof command);
        int index = match_rule(c.name.c_str(), &rules.table, command);
        EXPECT_EQ(index, c.index);
        // The expected index picks the check, so a wrong result cannot switch to the easier one.
        if (c.index >= 0) {
            EXPECT_EQ(std::string(command), c.command);
        } else {
            // Not a byte of the caller's buffer may change.
            EXPECT_EQ(std::string(command, sizeof command), std::string(sizeof command, '#'));
        }
    }
}
