// tavro against its floors, measured in the same run: the same SDL and
// SDL_ttf work written directly, a bare readdir loop, a program that only
// starts, draws the first screen and leaves. Prints one table of ratios.
//   tavro_bench [benchmark options]   the table
//   tavro_bench --callgrind N         N redraws and N arrow moves of each,
//                                     for valgrind --tool=callgrind
// SDL runs on its dummy driver: no X server to add its own noise.
#include "app/browser_state.h"
#include "input/joystick_input.h"
#include "launch/launch_rules.h"
#include "listing/dir_listing.h"
#include "screen/screen_drawing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// --- the folder: 255 entries, "." and ".." among them --------------------

std::string folder;

void make_folder()
{
    char templ[] = "/tmp/tavro-bench-XXXXXX";
    if (mkdtemp(templ) == nullptr) {
        perror("mkdtemp");
        exit(1);
    }
    folder = templ;
    std::string font = folder + "/Vera.ttf";
    if (symlink(TAVRO_VERA_TTF, font.c_str()) != 0) {
        perror("symlink");
        exit(1);
    }
    std::ofstream(folder + "/tavro.conf") << "gpe *\nrun *\nsh /bin/sh\ntxt /bin/cat\n";
    // 255 with ".", "..", Vera.ttf and tavro.conf: 21 directories, 230 files.
    for (int i = 0; i < 251; i++) {
        char name[64];
        if (i < 21) {
            snprintf(name, sizeof name, "%s/folder-%03d", folder.c_str(), i);
            mkdir(name, 0755);
        } else {
            snprintf(name, sizeof name, "%s/program-%03d.gpe", folder.c_str(), i);
            std::ofstream{name};
        }
    }
}

void remove_folder()
{
    std::string command = "rm -rf '" + folder + "'";
    if (system(command.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", folder.c_str());
}

// --- the browser, opened once as main opens it ----------------------------

BrowserState state;
DirListing listing;
LaunchRules rules;

void open_browser()
{
    if (chdir(folder.c_str()) != 0)
        exit(1);
    state.screen = open_display();
    state.font = state.screen == nullptr ? nullptr : open_font("Vera.ttf");
    if (state.font == nullptr)
        exit(1);
    init_state(&state);
    load_rules("tavro.conf", &rules);
    if (alloc_listing(&listing) < 0 || read_directory(&listing) != 255) {
        fprintf(stderr, "the bench folder does not list 255 entries\n");
        exit(1);
    }
    draw_screen(&state, &listing);
}

// --- floors: the same SDL and SDL_ttf calls, written directly -------------

// As tavro draws a text: UTF-8 where the whole text is, else Latin-1,
// by the device's own test.
void floor_text(const char *text, int col, int row, uint32_t packed)
{
    SDL_Rect where = {static_cast<Sint16>(CELL_WIDTH * col), static_cast<Sint16>(CELL_HEIGHT * row), 0, 0};
    SDL_Color ink = unpack_colour(packed);
    SDL_Surface *rendered = is_valid_utf8(text) ? TTF_RenderUTF8_Solid(state.font, text, ink)
                                                : TTF_RenderText_Solid(state.font, text, ink);
    if (rendered == nullptr)
        return;
    SDL_UpperBlit(rendered, nullptr, state.screen, &where);
    SDL_FreeSurface(rendered);
    SDL_Flip(state.screen);
}

Uint32 floor_map(uint32_t packed)
{
    SDL_Color c = unpack_colour(packed);
    return SDL_MapRGB(state.screen->format, c.r, c.g, c.b);
}

void floor_redraw()
{
    SDL_FillRect(state.screen, nullptr, floor_map(PACKED_BACKGROUND));
    SDL_Rect bar = {0, 0, SCREEN_WIDTH, TITLE_BAR_HEIGHT};
    SDL_FillRect(state.screen, &bar, floor_map(PACKED_TITLE_BAR));
    floor_text(listing.path, TEXT_COLUMN, 0, PACKED_TITLE_TEXT);
    for (int i = 0; i < DRAWN_ENTRIES; i++)
        floor_text(listing.names[i], TEXT_COLUMN, i + FIRST_ENTRY_ROW,
                   listing.kinds[i] == KIND_DIRECTORY ? PACKED_DIRECTORY : PACKED_FILE);
    floor_text("->", 0, FIRST_ENTRY_ROW, PACKED_DIRECTORY);
}

int floor_row = FIRST_ENTRY_ROW;

void floor_arrow_move()
{
    int to = floor_row == FIRST_ENTRY_ROW ? FIRST_ENTRY_ROW + 1 : FIRST_ENTRY_ROW;
    floor_text("->", 0, floor_row, PACKED_BACKGROUND);
    floor_text("->", 0, to, PACKED_DIRECTORY);
    floor_row = to;
}

// One arrow move of the browser: down from the first row, then up again.
void tavro_arrow_move()
{
    int down = state.cursor_row == FIRST_ENTRY_ROW;
    state.down = down;
    state.up = !down;
    navigate(&state, &listing, &rules);
}

// --- in-process benchmarks -------------------------------------------------

void BM_draw_screen(benchmark::State &s)
{
    state.offset = 0;
    state.cursor_row = FIRST_ENTRY_ROW;
    for (auto _ : s)
        draw_screen(&state, &listing);
}

void BM_draw_screen_floor(benchmark::State &s)
{
    for (auto _ : s)
        floor_redraw();
}

void BM_arrow_move(benchmark::State &s)
{
    state.offset = 0;
    state.cursor_row = FIRST_ENTRY_ROW;
    for (auto _ : s)
        tavro_arrow_move();
    state.up = state.down = 0;
}

void BM_arrow_move_floor(benchmark::State &s)
{
    for (auto _ : s)
        floor_arrow_move();
}

void BM_read_directory(benchmark::State &s)
{
    for (auto _ : s)
        benchmark::DoNotOptimize(read_directory(&listing));
}

void BM_read_directory_floor(benchmark::State &s)
{
    for (auto _ : s) {
        DIR *dir = opendir(".");
        int n = 0;
        while (readdir(dir) != nullptr)
            n++;
        closedir(dir);
        benchmark::DoNotOptimize(n);
    }
}

// --- the whole process -----------------------------------------------------

long run_process(const char *program, const std::string &rss_file)
{
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; e++)
        if (strncmp(*e, "LD_PRELOAD=", 11) != 0 && strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0)
            env.push_back(*e);
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back(std::string("LD_PRELOAD=") + TAVRO_EXIT_PROBE);
    env.push_back("TAVRO_BENCH_RSS=" + rss_file);
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        char *argv[] = {const_cast<char *>(program), nullptr};
        execve(program, argv, envp.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "%s ended with status %d\n", program, status);
        exit(1);
    }
    std::ifstream in(rss_file);
    std::string key;
    long kib = 0;
    in >> key >> kib;
    return kib;
}

double now_seconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Not a Google Benchmark: the two programs take turns, run for run, so
// that the load of the machine falls on both alike. Medians of each, and
// the ratio is the median of the runs' own ratios (paired): a busy
// stretch of the machine then moves both sides of a ratio, not the
// ratio.
const int PROCESS_RUNS = 41;

const int REPETITIONS = 9;

void register_all()
{
    auto in_process = [](const char *name, void (*fn)(benchmark::State &)) {
        benchmark::RegisterBenchmark(name, fn)
            ->Repetitions(REPETITIONS)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMicrosecond);
    };
    in_process("draw_screen", BM_draw_screen);
    in_process("draw_screen_floor", BM_draw_screen_floor);
    in_process("arrow_move", BM_arrow_move);
    in_process("arrow_move_floor", BM_arrow_move_floor);
    in_process("read_directory", BM_read_directory);
    in_process("read_directory_floor", BM_read_directory_floor);
}

// --- the table -------------------------------------------------------------

struct Figures {
    double seconds = 0;  // median time of one iteration
    double rss_kib = 0;  // the most of any run: the whole process only
    double paired = 0;   // the whole process only: the median of the runs' own ratios to the floor
};

double median_of(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Keeps the medians quietly; the table is the only output.
class Collector : public benchmark::BenchmarkReporter {
  public:
    std::map<std::string, Figures> medians;
    bool ReportContext(const Context &) override { return true; }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.aggregate_name != "median")
                continue;
            Figures &f = medians[run.run_name.function_name];
            f.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            fprintf(stderr, "  %s done\n", run.run_name.function_name.c_str());
        }
    }
};

void measure_processes(std::map<std::string, Figures> *medians)
{
    std::string rss_file = folder + "/.rss";
    const char *programs[2] = {TAVRO_BINARY, TAVRO_FLOOR};
    const char *names[2] = {"process", "process_floor"};
    std::vector<double> times[2];
    long peak[2] = {0, 0};
    // Which goes first turns each run, so that neither always follows
    // the other.
    for (int run = -3; run < PROCESS_RUNS; run++)
        for (int turn = 0; turn < 2; turn++) {
            int p = (run + 3 + turn) % 2;
            double start = now_seconds();
            long kib = run_process(programs[p], rss_file);
            double took = now_seconds() - start;
            if (run < 0)
                continue;  // warm-up: page cache, loader
            times[p].push_back(took);
            peak[p] = std::max(peak[p], kib);
        }
    unlink(rss_file.c_str());
    std::vector<double> ratios;
    for (size_t run = 0; run < times[0].size(); run++)
        ratios.push_back(times[0][run] / times[1][run]);
    for (int p = 0; p < 2; p++) {
        Figures &f = (*medians)[names[p]];
        f.seconds = median_of(times[p]);
        f.rss_kib = static_cast<double>(peak[p]);
    }
    (*medians)["process"].paired = median_of(ratios);
    fprintf(stderr, "  processes done\n");
}

std::string shown_time(double seconds)
{
    char text[32];
    if (seconds >= 1e-3)
        snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        snprintf(text, sizeof text, "%.1f us", seconds * 1e6);
    return text;
}

void print_table(const Collector &c)
{
    struct Row {
        const char *what, *name;
        double target;  // 0: reported only
    };
    const Row ROWS[] = {
        {"draw_screen, 16 entries", "draw_screen", 1.05},
        {"arrow move, its two texts", "arrow_move", 1.05},
        {"read_directory, 255 entries", "read_directory", 0},
        {"whole process, 255 entries", "process", 1.05},
    };
    time_t now = time(nullptr);
    char date[32];
    strftime(date, sizeof date, "%Y-%m-%d %H:%M", localtime(&now));
    utsname u;
    uname(&u);
    printf("tavro bench, %s, %s %s, SDL dummy driver; median of %d repetitions in process, of %d runs "
           "for the whole process, its ratio the median of the runs' own ratios\n\n",
           date, u.sysname, u.release, REPETITIONS, PROCESS_RUNS);
    printf("| %-28s | %10s | %10s | %8s | %-9s |\n", "part", "tavro", "floor", "ratio", "target");
    printf("|%s|%s|%s|%s|%s|\n", std::string(30, '-').c_str(), std::string(12, '-').c_str(),
           std::string(12, '-').c_str(), std::string(10, '-').c_str(), std::string(11, '-').c_str());
    auto has = [&](const std::string &name) {
        return c.medians.count(name) != 0 && c.medians.count(name + "_floor") != 0;
    };
    for (const Row &r : ROWS) {
        if (!has(r.name))
            continue;
        Figures t = c.medians.at(r.name), f = c.medians.at(std::string(r.name) + "_floor");
        double ratio = t.paired > 0 ? t.paired : t.seconds / f.seconds;
        char target[32] = "none";
        if (r.target > 0)
            snprintf(target, sizeof target, "<= %.2fx %s", r.target, ratio <= r.target ? "ok" : "OVER");
        printf("| %-28s | %10s | %10s | %7.3fx | %-9s |\n", r.what, shown_time(t.seconds).c_str(),
               shown_time(f.seconds).c_str(), ratio, target);
    }
    if (!has("process"))
        return;
    Figures t = c.medians.at("process"), f = c.medians.at("process_floor");
    double extra = t.rss_kib - f.rss_kib;
    char rss_t[32], rss_f[32], diff[32], target[32];
    snprintf(rss_t, sizeof rss_t, "%.0f KiB", t.rss_kib);
    snprintf(rss_f, sizeof rss_f, "%.0f KiB", f.rss_kib);
    snprintf(diff, sizeof diff, "%+.0f KiB", extra);
    snprintf(target, sizeof target, "<= +128 KiB %s", extra <= 128 ? "ok" : "OVER");
    printf("| %-28s | %10s | %10s | %8s | %-9s |\n", "peak RSS (VmHWM)", rss_t, rss_f, diff, target);
}

// --- callgrind --------------------------------------------------------------

// Kept out of line, so callgrind's inclusive cost of each is N of its op.
__attribute__((noinline)) void callgrind_tavro_redraw(int n)
{
    for (int i = 0; i < n; i++)
        draw_screen(&state, &listing);
}

__attribute__((noinline)) void callgrind_floor_redraw(int n)
{
    for (int i = 0; i < n; i++)
        floor_redraw();
}

__attribute__((noinline)) void callgrind_tavro_arrow(int n)
{
    for (int i = 0; i < n; i++)
        tavro_arrow_move();
}

__attribute__((noinline)) void callgrind_floor_arrow(int n)
{
    for (int i = 0; i < n; i++)
        floor_arrow_move();
}

}  // namespace

int main(int argc, char **argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    make_folder();
    open_browser();
    if (argc == 3 && strcmp(argv[1], "--callgrind") == 0) {
        int n = atoi(argv[2]);
        // Warm: glyphs cached, surfaces mapped.
        callgrind_tavro_redraw(1);
        callgrind_floor_redraw(1);
        callgrind_tavro_arrow(2);
        callgrind_floor_arrow(2);
        callgrind_tavro_redraw(n);
        callgrind_floor_redraw(n);
        callgrind_tavro_arrow(n);
        callgrind_floor_arrow(n);
        remove_folder();
        return 0;
    }
    // Repetitions of all benchmarks in random turns, so that a busy moment
    // of the machine does not fall on one side of a ratio only.
    std::vector<char *> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    register_all();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    measure_processes(&collector.medians);
    remove_folder();
    print_table(collector);
    return 0;
}
