// malloc that fails: in alloc_listing and load_rules, and in main.
#include "fixture_trees.h"
#include "launch/launch_rules.h"
#include "listing/dir_listing.h"
#include "malloc_count.h"
#include "probe_run.h"

#include <cstring>
#include <gtest/gtest.h>

// The first, second, a middle and the last malloc are refused in turn. alloc_listing must ask for
// no more after a refusal, so the calls made equal the number of the one that failed.
TEST(AllocListing, FailsWithMinusOneAtAnyOfItsBuffers)
{
    // The listing's mallocs: 1 is the path, 2 to 256 the names.
    for (long n : {1L, 2L, 128L, 256L}) {
        SCOPED_TRACE("malloc " + std::to_string(n) + " fails");
        DirListing listing;
        // The fill makes count non-zero beforehand, so the 0 expected below must have been stored
        // by alloc_listing, even when its first malloc fails.
        memset(&listing, 0x5A, sizeof listing);
        reset_malloc_count();
        fail_malloc_at(n);
        int result = alloc_listing(&listing);
        // Copied before the reset, which zeroes the count.
        long calls = malloc_count.calls;
        reset_malloc_count();
        EXPECT_EQ(result, -1);
        EXPECT_EQ(calls, n) << "it stops at the buffer it could not have";
        EXPECT_EQ(listing.count, 0);
    }
}

TEST(LoadRules, OutOfMemoryStopsReadingAndKeepsTheWholePairs)
{
    struct Case {
        long fail_at;  // slot i takes mallocs 2i+1 and 2i+2
        int kept;
    };
    // Malloc 5 is 2*2+1, the first buffer of slot 2, and malloc 6 is the second of the same slot;
    // either way slots 0 and 1 are complete and 2 pairs are kept. Mallocs 1 and 2 both belong to
    // slot 0, so nothing is kept.
    const Case CASES[] = {{1, 0}, {2, 0}, {5, 2}, {6, 2}};
    for (const Case &c : CASES) {
        SCOPED_TRACE("malloc " + std::to_string(c.fail_at) + " fails");
        TempDir dir;
        write_file(dir / "tavro.conf", "a 1\nb 2\nc 3\nd 4\n");
        // In a child process, so that the line load_rules prints and the printf lines below are
        // captured together, in order, in r.out.
        ChildResult r = run_in_child([&] {
            LaunchRules rules;
            memset(&rules, 0x5A, sizeof rules);
            // load_rules gets a relative name and its message quotes it, so the expected text
            // needs no temporary path.
            ScopedChdir in(dir.path);
            reset_malloc_count();
            fail_malloc_at(c.fail_at);
            int result = load_rules("tavro.conf", &rules);
            reset_malloc_count();
            printf("result=%d count=%d\n", result, rules.count);
            for (int i = 0; i < rules.count; i++)
                printf("[%s] [%s]\n", rules.suffixes[i], rules.launchers[i]);
            return 0;
        });
        std::string kept[] = {"[a] [1]\n", "[b] [2]\n"};
        std::string expected = "Stopped reading 'tavro.conf': out of memory.\nresult=1 count=" +
                               std::to_string(c.kept) + "\n";
        for (int i = 0; i < c.kept; i++)
            expected += kept[i];
        EXPECT_EQ(r.out, expected);
    }
}

namespace {

const char NO_LISTING[] = "Could not allocate the directory listing.\n";

// The font has to be there, or the start would fail with the font's line before it showed anything
// about malloc.
ProbeOptions start_options(const TempDir &start, long fail_at)
{
    add_font(start.path);
    ProbeOptions options;
    options.start_dir = start.path;
    options.fail_malloc_at = fail_at;
    // Reached only by a browser that got past its start-up.
    options.script.tap(GP2X_BUTTON_START);
    return options;
}

}  // namespace

// Without tavro.conf the listing's buffers are the first mallocs.
TEST(MainOutOfMemory, ListingPrintsItsLineAndFailsWhenThereIsNoMenu)
{
    if (menu_exists())
        GTEST_SKIP() << "this machine has a real /usr/gp2x/gp2xmenu, which would take over";
    // The path, the first name and the last of the 255 names.
    for (long n : {1L, 2L, 256L}) {
        SCOPED_TRACE("malloc " + std::to_string(n) + " fails");
        TempDir start;
        ProbeRun run = run_probe(start_options(start, n));
        EXPECT_EQ(run.result.out, NO_LISTING);
        // An exit status keeps only the low eight bits, so -1 arrives as 255.
        EXPECT_EQ(run.result.exit_code(), 255) << "main returns -1";
        // Without a report reads would still be -1, so 0 also shows that the probe wrote one.
        EXPECT_EQ(run.report.reads, 0) << "no directory is read without a listing";
    }
}

// A real menu needs no check here, because the recorder takes its place; the test is skipped only
// where that cannot be arranged.
TEST(MainOutOfMemory, ListingHandsOverToTheMenu)
{
    TempDir start;
    ProbeOptions options = start_options(start, 1);
    options.with_menu = true;
    ProbeRun run = run_probe(options);
    if (!run.ran)
        GTEST_SKIP() << run.why_not;
    EXPECT_EQ(run.result.out, NO_LISTING) << "the line must reach a pipe across the exec";
    EXPECT_EQ(run.result.exit_code(), 0) << "the menu, not the browser, should have exited";
    ASSERT_TRUE(run.recorded) << "the menu never ran";
    EXPECT_EQ(run.record.argv, std::vector<std::string>{"/usr/gp2x/gp2xmenu"});
    EXPECT_EQ(run.record.cwd, "/usr/gp2x");
}

TEST(MainOutOfMemory, RulesPrintItsLineAndTheBrowserGoesOn)
{
    if (menu_exists())
        GTEST_SKIP() << "this machine has a real /usr/gp2x/gp2xmenu, which would take over";
    TempDir start;
    // Malloc 3 is the first buffer of rules slot 1, so reading stops after the pair "run *". The
    // countdown fires once, so the listing's own mallocs succeed and the start goes on.
    ProbeOptions options = start_options(start, 3);
    add_rules(start.path, "run *\ntxt /bin/cat\n");
    ProbeRun run = run_probe(options);
    EXPECT_EQ(run.result.out, "Stopped reading 'tavro.conf': out of memory.\n");
    EXPECT_EQ(run.result.exit_code(), 0) << "the browser ran until Start";
    EXPECT_EQ(run.report.reads, 1) << "the listing was read";
    EXPECT_EQ(run.report.events, 1) << "the main loop took the Start press";
}
