// Running the probe build of the browser (probe.cpp) as a whole process
// under the script harness, and reading its report.
#pragma once

#include "child.h"
#include "record.h"
#include "script.h"
#include "temp_tree.h"

#include <cstddef>
#include <string>
#include <vector>

struct ProbeReport {
    bool written = false;
    std::vector<size_t> startup;  // sizes of the start-up's mallocs, in order
    long running = -1;
    long events = -1;
    long reads = -1;
    size_t heap_start = 0, heap_end = 0, heap_peak = 0;
};

struct ProbeRun {
    bool ran = false;     // false: no mount namespace for the menu here
    std::string why_not;
    ChildResult result;   // stdout and exit of the probe (or of the menu)
    ProbeReport report;
    bool recorded = false;  // the menu ran (with_menu only) and wrote this
    Record record;
};

struct ProbeOptions {
    std::string start_dir;
    Script script;
    long fail_malloc_at = 0;  // 0: no malloc fails
    bool with_menu = false;   // /usr/gp2x/gp2xmenu is the recorder
    long heap_after_events = 0;  // the heap's start figure: after so many events
};

ProbeRun run_probe(const ProbeOptions &options);

// A real device menu on this machine would take over every run that
// reaches the hand-over.
bool menu_exists();
