#include "child.h"
#include "record.h"
#include "rules_fixture.h"
#include "temp_tree.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

// What activation may not touch when it comes back.
struct Snapshot {
    int cursor_row, offset, text_row, text_col, count;
    std::vector<std::string> names;
    std::vector<int> kinds;
    std::string cwd;
};

static Snapshot snapshot(const BrowserState &state, const DirListing &listing)
{
    Snapshot s{state.cursor_row, state.offset, state.text_row, state.text_col, listing.count, {}, {}, {}};
    for (int i = 0; i < listing.count; i++) {
        s.names.push_back(listing.names[i]);
        s.kinds.push_back(listing.kinds[i]);
    }
    char cwd[PATH_MAX];
    s.cwd = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "?";
    return s;
}

static void print_changes(const Snapshot &a, const Snapshot &b)
{
    if (a.cursor_row != b.cursor_row || a.offset != b.offset)
        printf("arrow moved: row %d offset %d -> row %d offset %d\n", a.cursor_row, a.offset, b.cursor_row,
               b.offset);
    if (a.text_row != b.text_row || a.text_col != b.text_col)
        printf("text cell changed\n");
    if (a.count != b.count || a.names != b.names || a.kinds != b.kinds)
        printf("listing changed\n");
    if (a.cwd != b.cwd)
        printf("cwd changed to %s\n", b.cwd.c_str());
}

// In the child: stdout fully buffered, as on a pipe or a file, so only a
// flush gets the Exec line out before the process image is replaced.
static void child_setup(const std::string &record)
{
    setvbuf(stdout, nullptr, _IOFBF, BUFSIZ);
    setenv("TAVRO_RECORD", record.c_str(), 1);
    setenv("TAVRO_PROBE", "kept  as is", 1);
}

// Activates `name` in the real directory `dir`, with the arrow on it at a
// non-zero offset. Prints "returned" and any change when activation comes
// back.
static ChildResult activate_file_in(const std::string &dir, const std::string &name, const RulesFixture &rules,
                                    const std::string &record, const std::string &path_env)
{
    return run_in_child([&] {
        child_setup(record);
        setenv("PATH", path_env.c_str(), 1);
        if (chdir(dir.c_str()) != 0)
            return 90;
        DirListing listing;
        alloc_listing(&listing);
        read_directory(&listing);
        int index = index_of(listing, name);
        // "." and ".." come first, so a file's index is at least 2.
        if (index < 2)
            return 91;
        BrowserState state;
        memset(&state, 0, sizeof state);
        init_state(&state);
        state.offset = 1;
        state.cursor_row = index + 1;
        state.text_col = 5;
        state.text_row = 7;
        Snapshot before = snapshot(state, listing);
        activate_entry(&state, &listing, &rules.table);
        printf("returned\n");
        print_changes(before, snapshot(state, listing));
        return 0;
    });
}

// A browsed directory, and a directory on PATH whose "show" would mark
// the record as its own if anything searched PATH.
struct LaunchTree {
    TempDir tmp;
    std::string browse = tmp / "browse";
    std::string record = tmp / "launch.rec";
    std::string path_env = tmp / "bin";
    LaunchTree()
    {
        make_dir(browse);
        make_dir(tmp / "bin");
        write_file(tmp / "bin/show", "#!/bin/sh\necho 'argv[0]=decoy on PATH' > \"$TAVRO_RECORD\"\n", 0755);
        write_file(browse + "/notes.txt", "notes\n");
        write_file(browse + "/song.ogg", "");
    }
};

struct LaunchCase {
    const char *what;
    std::string recorder_as;  // a recorder copy in the browsed dir, or ""
    unsigned mode;
    RulePairs rules;
    std::string name;
    std::string command;  // the command path the Exec line shows
};

// Lays out the case's fixture in the tree and activates its file.
static ChildResult launch_case(const LaunchCase &c, const LaunchTree &tree)
{
    if (!c.recorder_as.empty())
        copy_file(recorder_path(), tree.browse + "/" + c.recorder_as, c.mode);
    RulesFixture rules(c.rules);
    return activate_file_in(tree.browse, c.name, rules, tree.record, tree.path_env);
}

TEST(LaunchFile, ExecsTheLauncherInTheBrowsedDirectory)
{
    const LaunchCase cases[] = {
        {"* runs the file itself", "demo.run", 0755, {{"run", "*"}}, "demo.run", "./demo.run"},
        {"absolute launcher", "", 0, {{"txt", recorder_path()}}, "notes.txt", recorder_path()},
        {"launcher without a slash is in the browsed dir", "show", 0755, {{"txt", "show"}}, "notes.txt", "show"},
    };
    for (const LaunchCase &c : cases) {
        SCOPED_TRACE(c.what);
        LaunchTree tree;
        ChildResult r = launch_case(c, tree);

        EXPECT_EQ(r.exit_code(), 0) << "the recorder exits 0";
        // The process was replaced: this line only got out by a flush.
        EXPECT_EQ(r.out, "Exec: " + c.command + " " + c.name + "\n");
        Record rec;
        ASSERT_TRUE(read_record(tree.record, &rec)) << "the launcher never ran";
        EXPECT_EQ(rec.argv, (std::vector<std::string>{c.command, c.name}));
        EXPECT_EQ(rec.cwd, real_path(tree.browse));
        std::string probe, path;
        EXPECT_TRUE(rec.has_env("TAVRO_PROBE", &probe));
        EXPECT_EQ(probe, "kept  as is");
        EXPECT_TRUE(rec.has_env("PATH", &path));
        EXPECT_EQ(path, tree.path_env);
    }
}

TEST(LaunchFile, FailedExecOrNoRuleComesBackUnchanged)
{
    // Even root cannot exec a file without any execute bit.
    const LaunchCase cases[] = {
        {"* on a file without execute permission", "demo.run", 0644, {{"run", "*"}}, "demo.run", "./demo.run"},
        {"launcher only on PATH is not found", "", 0, {{"txt", "show"}}, "notes.txt", "show"},
        {"missing absolute launcher", "", 0, {{"txt", "/nonexistent/launcher"}}, "notes.txt", "/nonexistent/launcher"},
        {"no rule matches", "", 0, {{"run", "*"}, {"txt", recorder_path()}}, "song.ogg", ""},
        {"no rules at all", "", 0, {}, "notes.txt", ""},
    };
    for (const LaunchCase &c : cases) {
        SCOPED_TRACE(c.what);
        LaunchTree tree;
        ChildResult r = launch_case(c, tree);

        EXPECT_EQ(r.exit_code(), 0);
        std::string exec_line = c.command.empty() ? "" : "Exec: " + c.command + " " + c.name + "\n";
        EXPECT_EQ(r.out, exec_line + "returned\n");
        EXPECT_EQ(access(tree.record.c_str(), F_OK), -1) << "something ran: " << read_file(tree.record);
    }
}

// The entry under the arrow is cursor_row + offset - 2, and nothing at or
// past count is ever activated. The listing is made by hand: activation
// acts on what the listing holds.
TEST(LaunchFile, ActivatesTheEntryUnderTheArrow)
{
    struct IndexCase {
        int cursor_row, offset, count;
        const char *activated;  // nullptr: nothing happens
    };
    const IndexCase cases[] = {
        {5, 10, 20, "e13.pick"}, {2, 0, 20, "e0.pick"},   {15, 4, 18, "e17.pick"},
        {15, 5, 18, nullptr},    {2, 0, 0, nullptr},      {3, 0, 1, nullptr},
    };
    RulesFixture rules(RulePairs{{"pick", "/nonexistent/launcher"}});
    for (const IndexCase &c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.cursor_row) + " offset " + std::to_string(c.offset) + " count " +
                     std::to_string(c.count));
        ChildResult r = run_in_child([&] {
            child_setup("/nonexistent/record");
            DirListing listing;
            alloc_listing(&listing);
            for (int i = 0; i < 20; i++) {
                snprintf(listing.names[i], NAME_BUFFER_SIZE, "e%d.pick", i);
                listing.kinds[i] = KIND_FILE;
            }
            listing.count = c.count;
            BrowserState state;
            memset(&state, 0, sizeof state);
            init_state(&state);
            state.cursor_row = c.cursor_row;
            state.offset = c.offset;
            Snapshot before = snapshot(state, listing);
            activate_entry(&state, &listing, &rules.table);
            printf("returned\n");
            print_changes(before, snapshot(state, listing));
            return 0;
        });
        EXPECT_EQ(r.exit_code(), 0);
        std::string exec_line =
            c.activated != nullptr ? std::string("Exec: /nonexistent/launcher ") + c.activated + "\n" : "";
        EXPECT_EQ(r.out, exec_line + "returned\n");
    }
}
