// The browser's own allocations: its fixed buffers at start-up, then none
// at all while it runs. The probe build of main counts them (probe.cpp).
#include "console.h"
#include "fixture_trees.h"
#include "probe_run.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

const size_t PATH_BUFFER = 255;
const size_t NAME_BUFFER = 256;
const size_t TOKEN_BUFFER = 512;

// Two token buffers for each rules slot reached, then the listing's path
// and its 255 names.
std::vector<size_t> startup_sizes(int rules_slots)
{
    std::vector<size_t> sizes(2 * rules_slots, TOKEN_BUFFER);
    sizes.push_back(PATH_BUFFER);
    sizes.insert(sizes.end(), 255, NAME_BUFFER);
    return sizes;
}

std::string pairs_text(int n)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += "s" + std::to_string(i) + " l" + std::to_string(i) + "\n";
    return text;
}

struct StartupCase {
    const char *what;
    bool has_rules;
    std::string rules;
    int slots;  // slots load_rules reaches: those it fills, and the one it stops in
};

const StartupCase STARTUP_CASES[] = {
    {"no tavro.conf", false, "", 0},
    {"empty tavro.conf", true, "", 1},
    {"three pairs", true, pairs_text(3), 4},
    {"three pairs and a lone token", true, pairs_text(3) + "x\n", 4},
    {"ten pairs", true, pairs_text(10), 10},
    {"twelve pairs", true, pairs_text(12), 10},
    {"a token too long in the second pair", true, "a b c " + std::string(600, 'd') + " e f\n", 2},
};

const char REAL_MENU[] = "this machine has a real /usr/gp2x/gp2xmenu, which would take over";

}  // namespace

TEST(StartupAllocations, AreTheListingBuffersAndTwoPerRulesSlot)
{
    if (menu_exists())
        GTEST_SKIP() << REAL_MENU;
    for (const StartupCase &c : STARTUP_CASES) {
        SCOPED_TRACE(c.what);
        TempDir start;
        add_font(start.path);
        if (c.has_rules)
            add_rules(start.path, c.rules);
        make_dir(start / "games");
        ProbeOptions options;
        options.start_dir = start.path;
        options.script.tap(GP2X_BUTTON_START);
        ProbeRun run = run_probe(options);
        EXPECT_EQ(run.result.exit_code(), 0) << "the quit ends in a failed hand-over here: " << run.result.out;
        ASSERT_TRUE(run.report.written) << "no report from the probe";
        EXPECT_EQ(run.report.startup, startup_sizes(c.slots));
        EXPECT_EQ(run.report.running, 0);
    }
}

namespace {

// A random walk over the movement buttons, held and released in any
// order between other events, with a re-read of "." every hundred steps.
// A step is a press of a movement button, taken with its release and
// with the other events around it: 10,000 of them, and so 100 re-reads.
// The seed is fixed, so every run plays the same script. A warm-up that
// takes every kind of step once comes first: SDL and SDL_ttf settle a
// few hundred bytes of their own on a first page or scroll, once.
struct Walk {
    Script script;
    long events = 0;         // scripted events, warm-up and Start included
    long warmup_events = 0;
    long steps = 0;          // button presses of the random part
    long rereads = 0;
};

void add_tap(Walk *walk, int button, int times = 1)
{
    walk->script.tap(button, times);
    walk->events += 2 * times;
}

void add_reread(Walk *walk, int listing_size, int dot_index)
{
    add_tap(walk, GP2X_BUTTON_Y, listing_size / console::PAGE_SIZE + 1);
    add_tap(walk, GP2X_BUTTON_DOWN, dot_index);
    add_tap(walk, GP2X_BUTTON_R);
    walk->rereads++;
}

Walk make_walk(int listing_size, int dot_index, unsigned seed)
{
    const int MOVES[] = {GP2X_BUTTON_UP, GP2X_BUTTON_DOWN, GP2X_BUTTON_X, GP2X_BUTTON_Y};
    const char *OTHERS[] = {"key", "user", "quit"};
    Walk walk;
    walk.script.other("user");
    walk.events++;
    add_tap(&walk, GP2X_BUTTON_DOWN, 20);
    add_tap(&walk, GP2X_BUTTON_UP, 20);
    add_tap(&walk, GP2X_BUTTON_X, 3);
    add_tap(&walk, GP2X_BUTTON_Y, 3);
    add_reread(&walk, listing_size, dot_index);
    walk.warmup_events = walk.events;

    std::mt19937 random(seed);
    bool held[4] = {false, false, false, false};
    while (walk.steps < 10000) {
        // One other event to four of the buttons', which keeps the run short.
        int pick = static_cast<int>(random() % 5);
        walk.events++;
        if (pick == 4) {
            walk.script.other(OTHERS[random() % 3]);
            continue;
        }
        held[pick] = !held[pick];
        if (!held[pick]) {
            walk.script.release(MOVES[pick]);
            continue;
        }
        walk.script.press(MOVES[pick]);
        walk.steps++;
        if (walk.steps % 100 != 0)
            continue;
        for (int i = 0; i < 4; i++)
            if (held[i]) {
                walk.script.release(MOVES[i]);
                walk.events++;
                held[i] = false;
            }
        add_reread(&walk, listing_size, dot_index);
    }
    walk.script.press(GP2X_BUTTON_START);
    walk.events++;
    return walk;
}

struct WalkResult {
    Walk walk;
    ProbeRun run;
};

// One walk for the tests below: it takes a few seconds.
const WalkResult &walk_result()
{
    static WalkResult *result = [] {
        auto *r = new WalkResult;
        TempDir start;
        add_font(start.path);
        add_rules(start.path, "txt /bin/cat\n");
        // Every name has the same glyphs, so the first screen fills
        // SDL_ttf's glyph cache with all that the walk will draw.
        std::string name = "0123456789";
        for (int i = 0; i < 40; i++) {
            std::next_permutation(name.begin(), name.end());
            write_file(start / (name + ".txt"), "");
        }
        std::vector<ReadEntry> listing = expected_listing(start.path);
        r->walk = make_walk(static_cast<int>(listing.size()), index_of(listing, "."), 20240611);
        ProbeOptions options;
        options.start_dir = start.path;
        options.script = r->walk.script;
        options.heap_after_events = r->walk.warmup_events;
        r->run = run_probe(options);
        return r;
    }();
    return *result;
}

}  // namespace

TEST(RunningAllocations, NoneAcrossTenThousandStepsAndAHundredReReads)
{
    if (menu_exists())
        GTEST_SKIP() << REAL_MENU;
    const WalkResult &w = walk_result();
    EXPECT_EQ(w.run.result.exit_code(), 0) << w.run.result.out;
    ASSERT_TRUE(w.run.report.written) << "no report from the probe";
    EXPECT_EQ(w.run.report.startup, startup_sizes(2));
    EXPECT_EQ(w.run.report.running, 0) << "mallocs after start-up";
    // The walk did what it claims: every scripted event ran a step, and
    // "." was read again each time.
    EXPECT_EQ(w.run.report.reads, 1 + w.walk.rereads);
    EXPECT_EQ(w.run.report.events, w.walk.events);
    EXPECT_GE(w.walk.rereads, 101);
}

TEST(RunningAllocations, HeapDoesNotGrow)
{
#ifdef TAVRO_SANITIZED_HEAP
    GTEST_SKIP() << "AddressSanitizer keeps its own heap, which mallinfo2 does not see";
#endif
    if (menu_exists())
        GTEST_SKIP() << REAL_MENU;
    const WalkResult &w = walk_result();
    ASSERT_TRUE(w.run.report.written) << "no report from the probe";
    ASSERT_GT(w.run.report.heap_start, 0u);
    EXPECT_LE(w.run.report.heap_end, w.run.report.heap_start) << "in use at the end of the walk";
    EXPECT_LE(w.run.report.heap_peak, w.run.report.heap_start) << "in use between two drains of the queue";
}
