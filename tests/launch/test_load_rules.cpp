#include "child.h"
#include "launch/launch_rules.h"
#include "temp_tree.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

using Pairs = std::vector<std::pair<std::string, std::string>>;

static std::string dump(int result, const Pairs &pairs)
{
    std::string out = "result=" + std::to_string(result) + " count=" + std::to_string(pairs.size()) + "\n";
    for (const auto &p : pairs)
        out += "[" + p.first + "] [" + p.second + "]\n";
    return out;
}

// Descriptors of this process, and whether one of them is the file.
static int open_descriptors(const char *real_path, bool *has_file)
{
    int n = 0;
    *has_file = false;
    DIR *d = opendir("/proc/self/fd");
    while (const dirent *e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        n++;
        char link[PATH_MAX];
        std::string fd_path = std::string("/proc/self/fd/") + e->d_name;
        ssize_t len = readlink(fd_path.c_str(), link, sizeof link - 1);
        if (len > 0 && real_path != nullptr && std::string(link, static_cast<size_t>(len)) == real_path)
            *has_file = true;
    }
    closedir(d);
    return n;
}

// load_rules runs in a child so that what it prints is caught; after it,
// the child prints the result and the table, and a line if the rules file
// is still open.
static ChildResult load_in_child(const std::string &path)
{
    return run_in_child([&] {
        char real[PATH_MAX];
        const char *real_path = realpath(path.c_str(), real);
        bool has_file;
        int before = open_descriptors(real_path, &has_file);
        // Garbage, not the zeros a fresh stack may give: load_rules must
        // set the count itself, also when it reads nothing.
        LaunchRules rules;
        memset(&rules, 0x5A, sizeof rules);
        int result = load_rules(path.c_str(), &rules);
        int after = open_descriptors(real_path, &has_file);
        Pairs pairs;
        for (int i = 0; i < rules.count; i++)
            pairs.push_back({rules.suffixes[i], rules.launchers[i]});
        fputs(dump(result, pairs).c_str(), stdout);
        if (has_file || after != before)
            printf("left open: %d descriptors before, %d after\n", before, after);
        return 0;
    });
}

static std::string pairs_text(int n)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += "s" + std::to_string(i) + " l" + std::to_string(i) + "\n";
    return text;
}

static Pairs numbered_pairs(int n)
{
    Pairs pairs;
    for (int i = 0; i < n; i++)
        pairs.push_back({"s" + std::to_string(i), "l" + std::to_string(i)});
    return pairs;
}

struct ParseCase {
    const char *what;
    std::string content;
    Pairs rules;
    bool stopped;  // the over-long token line is printed
};

static const std::string A511(511, 'a');
static const std::string B512(512, 'b');

static const ParseCase PARSE_CASES[] = {
    {"four tokens on one line", "a b c d\n", {{"a", "b"}, {"c", "d"}}, false},
    {"four tokens on four lines", "a\nb\nc\nd\n", {{"a", "b"}, {"c", "d"}}, false},
    {"every kind of white space", "  a\t\tb\n\n\v\fc \r d", {{"a", "b"}, {"c", "d"}}, false},
    {"CRLF line ends", "run *\r\ntxt /bin/cat\r\n", {{"run", "*"}, {"txt", "/bin/cat"}}, false},
    {"five tokens drop the fifth", "a b c d e\n", {{"a", "b"}, {"c", "d"}}, false},
    {"exactly ten pairs", pairs_text(10), numbered_pairs(10), false},
    // Were the eleventh token read, it would stop reading with the line.
    {"eleventh pair never read", pairs_text(10) + B512 + " x\n", numbered_pairs(10), false},
    {"number sign is no comment", "# run *\n#txt /bin/cat\n", {{"#", "run"}, {"*", "#txt"}}, false},
    {"empty file", "", {}, false},
    {"white space only", " \t\r\n\v\f\n", {}, false},
    {"511-byte suffix is whole", A511 + " x\n", {{A511, "x"}}, false},
    {"511-byte launcher at end of file", "x " + A511, {{"x", A511}}, false},
    {"512-byte suffix stops reading", "a b " + B512 + " c d\n", {{"a", "b"}}, true},
    {"512-byte launcher makes no half rule", "a b c " + B512 + " d e\n", {{"a", "b"}}, true},
    {"512-byte token at end of file", "a b " + B512, {{"a", "b"}}, true},
    {"2000-byte token leaves no tail", "a b " + std::string(2000, 'c') + " d e f g\n", {{"a", "b"}}, true},
    {"long token with a NUL byte in it",
     "a b " + std::string(300, 'c') + std::string(1, '\0') + std::string(300, 'c') + " d e\n",
     {{"a", "b"}},
     true},
};

TEST(LoadRules, ParsesRealFiles)
{
    for (const ParseCase &c : PARSE_CASES) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        std::string path = tmp / "tavro.conf";
        write_file(path, c.content);
        ChildResult r = load_in_child(path);
        EXPECT_EQ(r.exit_code(), 0);
        std::string message =
            c.stopped ? "Stopped reading '" + path + "' at a token longer than 511 bytes.\n" : "";
        EXPECT_EQ(r.out, message + dump(1, c.rules));
    }
}

TEST(LoadRules, MissingFileGivesMinusOneAndPrintsNothing)
{
    TempDir tmp;
    ChildResult r = load_in_child(tmp / "tavro.conf");
    EXPECT_EQ(r.exit_code(), 0);
    EXPECT_EQ(r.out, dump(-1, {}));
}

// free_rules gives back what load_rules took, whatever it read, and
// touches no slot it never filled: the table starts as garbage, so a slot
// load_rules left unset would be freed as a wild pointer.
TEST(FreeRules, GivesBackEveryBufferLoadRulesTook)
{
    std::vector<std::pair<const char *, std::string>> files;
    for (const ParseCase &c : PARSE_CASES)
        files.push_back({c.what, c.content});
    files.push_back({"eleven pairs", pairs_text(11)});
    for (const auto &file : files) {
        SCOPED_TRACE(file.first);
        TempDir tmp;
        write_file(tmp / "tavro.conf", file.second);
        for (const std::string &path : {tmp / "tavro.conf", tmp / "missing.conf"}) {
            ChildResult r = run_in_child([&] {
                LaunchRules rules;
                // The C library keeps what its first fscanf takes.
                load_rules(path.c_str(), &rules);
                free_rules(&rules);
                memset(&rules, 0x5A, sizeof rules);
                size_t before = mallinfo2().uordblks;
                load_rules(path.c_str(), &rules);
                free_rules(&rules);
                size_t after = mallinfo2().uordblks;
                bool cleared = rules.count == 0;
                for (int i = 0; i < MAX_RULES; i++)
                    cleared = cleared && rules.suffixes[i] == nullptr && rules.launchers[i] == nullptr;
                // AddressSanitizer's heap is not malloc's: there both are 0.
                return (before == after ? 0 : 1) + (cleared ? 0 : 2);
            });
            EXPECT_EQ(r.exit_code(), 0) << path << ": 1 means bytes kept, 2 a slot not cleared";
        }
    }
}
