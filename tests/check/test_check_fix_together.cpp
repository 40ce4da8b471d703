// Two tavro-check --fix at once on one card: 200 runs, two at a time,
// each pair let go at the same moment, and a run stopped half-way while
// another comes. Every run's words and exit status are true: one writes,
// and the other is kept out, finds tavro.conf changed, or finds nothing
// to fix; none fails, and none says tavro.conf is unchanged when it was
// replaced.
#include "check_run.h"

#include "child.h"
#include "fix_probe.h"
#include "fixture_trees.h"
#include "temp_tree.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string OLD = "# my games\ngpe = ./run-gpe.sh\n";
const std::string NEW = "gpe ./run-gpe.sh\n";
const std::string FIX_LINES = "--- tavro.conf\n"
                              "+++ tavro.conf\n"
                              "@@ -1,2 +1 @@\n"
                              "-# my games\n"
                              "-gpe = ./run-gpe.sh\n"
                              "+gpe ./run-gpe.sh\n"
                              "fixed: tavro.conf: line 1: \"#\" begins like a comment, but tavro has no comments: its "
                              "words are read as suffixes and launchers, and every pair after them shifts: removed "
                              "the line \"# my games\"\n"
                              "fixed: tavro.conf: line 2: \"=\" between words is no separator to tavro: it is read as "
                              "a suffix or a launcher of its own, and every pair after it shifts: removed it, from "
                              "between \"gpe\" and \"./run-gpe.sh\"\n";
const std::string WROTE = "Backed up tavro.conf as tavro.conf.bak.\n"
                          "Wrote the new tavro.conf.\n"
                          "Eject the card before pulling it out: until then the new tavro.conf may not be on it.\n";
// The report that follows a fix, in readdir's order: only its start.
const std::string FIXED_REPORT = "The card as it is now:\nrule 1: gpe ./run-gpe.sh\n";
const std::string AT_WORK = "tavro.conf not written: another tavro-check --fix is at work on this folder; run --fix "
                            "again once it has ended.\n";
const std::string CHANGED = "tavro.conf not written: it changed since it was read; check it again.\n";

// START with Vera.ttf, tavro.conf and the launcher; its games/ is TREE.
struct Card {
    TempDir dir;
    std::string start, tree;
    Card()
    {
        start = real_path(dir.path);
        tree = start + "/games";
        add_font(start);
        write_file(start + "/tavro.conf", OLD);
        make_dir(tree);
        add_program(tree + "/run-gpe.sh");
        add_program(tree + "/tetris.gpe");
    }
};

bool starts(const std::string &whole, const std::string &part)
{
    return whole.compare(0, part.size(), part) == 0;
}

struct Ended {
    int status = -1;
    std::string out, err;
    int exit_code() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// The runs, each held at the start until all are forked, then let go at
// once: as two people pressing Enter together.
std::vector<Ended> run_together(const std::vector<std::vector<std::string>> &argvs)
{
    TempDir files;
    int go[2];
    if (pipe(go) != 0)
        throw std::runtime_error("pipe");
    std::vector<pid_t> pids;
    for (size_t i = 0; i < argvs.size(); i++) {
        std::string out = files / ("out" + std::to_string(i)), err = files / ("err" + std::to_string(i));
        pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char byte;
            // Returns once the parent closes its end.
            if (read(go[0], &byte, 1) != 0)
                _exit(124);
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0)
                _exit(124);
            alarm(30);
            exec_argv(argvs[i]);
            _exit(123);
        }
        pids.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    std::vector<Ended> ended(argvs.size());
    for (size_t i = 0; i < pids.size(); i++) {
        waitpid(pids[i], &ended[i].status, 0);
        ended[i].out = read_file(files / ("out" + std::to_string(i)));
        ended[i].err = read_file(files / ("err" + std::to_string(i)));
    }
    return ended;
}

// What a run that did not write may truly say.
enum Other { OTHER_KEPT_OUT, OTHER_CHANGED, OTHER_NOTHING_TO_FIX, OTHER_FALSE };

Other other_run(const Ended &run)
{
    if (run.exit_code() == 2 && run.out == unwritten(FIX_LINES) + AT_WORK)
        return OTHER_KEPT_OUT;
    if (run.exit_code() == 2 && run.out == unwritten(FIX_LINES) + CHANGED)
        return OTHER_CHANGED;
    if (run.exit_code() == 0 && starts(run.out, "Nothing to fix in tavro.conf.\n" + FIXED_REPORT))
        return OTHER_NOTHING_TO_FIX;
    return OTHER_FALSE;
}

TEST(CheckFixTogether, TwoFixesAtOnceSayWhatTheyDid)
{
    const int pairs = 100;
    int seen[4] = {};
    for (int p = 0; p < pairs; p++) {
        SCOPED_TRACE("pair " + std::to_string(p + 1));
        Card card;
        std::vector<std::string> argv = {check_binary(), "--fix", card.start, card.tree};
        std::vector<Ended> runs = run_together({argv, argv});
        int writers = 0;
        for (const Ended &run : runs) {
            EXPECT_EQ(run.err, "");
            if (run.out.find("Wrote the new tavro.conf.") != std::string::npos) {
                writers++;
                EXPECT_EQ(run.exit_code(), 0) << run.out;
                EXPECT_TRUE(starts(run.out, FIX_LINES + WROTE + FIXED_REPORT)) << run.out;
                continue;
            }
            Other said = other_run(run);
            seen[said]++;
            EXPECT_NE(said, OTHER_FALSE) << "status " << run.status << ":\n" << run.out;
        }
        EXPECT_EQ(writers, 1);
        FolderState state = folder_state(card.start);
        EXPECT_EQ(state["tavro.conf"].bytes, NEW);
        EXPECT_EQ(state["tavro.conf.bak"].bytes, OLD);
        EXPECT_EQ(state.size(), 4u) << names_in(state);
        if (HasFailure())
            break;
    }
    RecordProperty("kept_out", seen[OTHER_KEPT_OUT]);
    RecordProperty("changed", seen[OTHER_CHANGED]);
    RecordProperty("nothing_to_fix", seen[OTHER_NOTHING_TO_FIX]);
}

// The first run stopped where both its files are made: the second is
// kept out and touches nothing; the first then ends as if alone.
TEST(CheckFixTogether, AFixAtWorkKeepsASecondOneOut)
{
    Card card;
    StoppedRun first;
    ASSERT_TRUE(first.start({TAVRO_CHECK_FAULTY, "--fix", card.start, card.tree}, {"TAVRO_FIX_FAULT=rename 1 stop"}));
    FolderState before = folder_state(card.start);
    EXPECT_EQ(before.count("tavro.conf.tavro-check-new"), 1u) << names_in(before);
    CheckRun second = run_check({"--fix", card.start, card.tree});
    EXPECT_EQ(second.exit_code, 2) << second.out;
    EXPECT_EQ(second.out, unwritten(FIX_LINES) + AT_WORK);
    EXPECT_TRUE(same_folder(before, folder_state(card.start))) << names_in(folder_state(card.start));
    std::string err;
    ChildResult rest = first.finish(&err);
    EXPECT_EQ(rest.exit_code(), 0) << rest.out << err;
    EXPECT_TRUE(starts(rest.out, FIX_LINES + WROTE + FIXED_REPORT)) << rest.out;
    FolderState after = folder_state(card.start);
    EXPECT_EQ(after["tavro.conf"].bytes, NEW);
    EXPECT_EQ(after.size(), 4u) << names_in(after);
}

}  // namespace
