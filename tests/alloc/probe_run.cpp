/*
 * Starts the probe build as a process of its own and turns the report it writes at exit into a
 * ProbeReport. run_probe sets up a temporary directory for the script, the frames and the report,
 * and passes their paths through the environment. The process runs either directly in a child or
 * with the menu recorder in place, and read_report parses what it left once it has ended.
 */
#include "probe_run.h"

#include "menu_namespace.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

static ProbeReport read_report(const std::string &path)
{
    ProbeReport report;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "startup") {
            long n = 0;
            words >> n;
            size_t size;
            while (words >> size)
                report.startup.push_back(size);
            // The count must match the sizes read, as in "startup 3 512 512 255". The probe keeps
            // at most 1024 sizes, so a longer start-up leaves written false, as a missing file
            // does.
            report.written = static_cast<long>(report.startup.size()) == n;
        } else if (key == "running") {
            words >> report.running;
        } else if (key == "events") {
            words >> report.events;
        } else if (key == "reads") {
            words >> report.reads;
        } else if (key == "heap") {
            words >> report.heap_start >> report.heap_end >> report.heap_peak;
        }
    }
    return report;
}

ProbeRun run_probe(const ProbeOptions &options)
{
    TempDir work;
    std::string script = work / "script", frames = work / "frames", report = work / "report";
    make_dir(frames);
    write_file(script, options.script.text());
    std::string preload = TAVRO_PRELOAD_FIRST;
    // Preloaded libraries load in list order, so the harness comes after whatever
    // TAVRO_PRELOAD_FIRST names.
    preload += preload.empty() ? TAVRO_E2E_HARNESS : std::string(":") + TAVRO_E2E_HARNESS;
    // glibc's per-thread cache keeps freed chunks that mallinfo2 still
    // counts as in use; without it the figures are the live blocks alone.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "LD_PRELOAD=" + preload, "TAVRO_SCRIPT=" + script,
                                    "TAVRO_FRAMES=" + frames, "TAVRO_ALLOC_REPORT=" + report,
                                    "GLIBC_TUNABLES=glibc.malloc.tcache_count=0"};
    env.push_back("TAVRO_HEAP_AFTER=" + std::to_string(options.heap_after_events));
    if (options.fail_malloc_at > 0)
        env.push_back("TAVRO_FAIL_MALLOC=" + std::to_string(options.fail_malloc_at));
    // Behind the emulator in a cross build, as the tavro binary is.
    std::vector<std::string> argv = tavro_argv();
    // Only the last word is the program; an emulator in front of it stays.
    argv.back() = TAVRO_ALLOC_PROBE;

    ProbeRun run;
    auto start = [&] { return exec_in(argv, options.start_dir, env); };
    if (options.with_menu) {
        std::string record = work / "menu.rec";
        run.ran = run_with_menu(start, record, &run.result, &run.why_not);
        run.recorded = run.ran && read_record(record, &run.record);
    } else {
        run.result = run_in_child(start);
        run.ran = true;
    }
    // An exec drops atexit handlers, so a run that was handed over to the menu has no report to
    // read.
    run.report = read_report(report);
    return run;
}

bool menu_exists()
{
    struct stat st;
    return stat("/usr/gp2x/gp2xmenu", &st) == 0;
}
