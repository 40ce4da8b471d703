// Suffix -> launcher rules from tavro.conf, and acting on the chosen entry.
#pragma once

#include "../app/browser_state.h"
#include "../listing/dir_listing.h"

const int MAX_RULES = 10;
// The longest token load_rules reads, in bytes. A macro as well, because
// it is fscanf's width, which only the preprocessor can write into the
// format; the PC tools and tests take LONGEST_TOKEN.
#define TAVRO_LONGEST_TOKEN 511
const int LONGEST_TOKEN = TAVRO_LONGEST_TOKEN;
// Tokens and the command path.
const int TOKEN_BUFFER_SIZE = 512;
const int COMMAND_BUFFER_SIZE = 512;

struct LaunchRules {
    char *suffixes[MAX_RULES];
    char *launchers[MAX_RULES];
    int count;
};

// Reads up to ten suffix/launcher pairs. 1 when the file opened, else -1.
// Slots it does not reach are left null.
int load_rules(const char *path, LaunchRules *rules);
// Gives back every buffer load_rules took and empties the table. For
// programs that read rules and go on; tavro keeps its buffers until it
// execs.
void free_rules(LaunchRules *rules);
// Index of the first rule whose suffix ends name, with the command path
// written; -1 and command untouched when none does.
int match_rule(const char *name, const LaunchRules *rules, char *command);
// Enters the selected directory, or starts the selected file's launcher
// through run_launcher.
int activate_entry(BrowserState *state, DirListing *listing, const LaunchRules *rules);
// Starts command with name as its one argument, in the browsed directory.
// One file for each build defines it: src/launch/run_launcher.cpp execs
// it in place of the browser, and returns -1 only when that failed;
// tavro-desktop's tools/desktop/run_launcher.cpp may come back after it.
int run_launcher(BrowserState *state, const char *command, const char *name);
// Replaces this program with command, name as its one argument. Returns
// -1 only when the exec failed, with errno saying why. The one exec of a
// launcher, for the console's run_launcher and for tavro-desktop's.
int exec_launcher(const char *command, const char *name);
