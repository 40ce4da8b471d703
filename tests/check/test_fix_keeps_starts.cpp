// --fix never changes what starts today, held as a property on real
// runs: on cards made of every text of the fuzz corpus and of seeded
// random tavro.conf files that mix the shapes --fix mends, with names in
// a few folders that end in the words of the file. For every file that
// starts before the fix (the rule tavro's own match_rule picks for its
// name from load_rules of the old bytes, with a launcher that can be a
// program: not empty, nor a lone "=" or ":"), load_rules of the fixed
// bytes gives it the same launcher; and a second --fix changes nothing.
#include "check_run.h"

#include "caught_stdout.h"
#include "fixture_trees.h"
#include "launch/launch_rules.h"
#include "loaded_rules.h"
#include "temp_tree.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <random>

namespace {

const char *const FOLDERS[] = {"games", "apps", "notes"};

// "" when every file that starts with the old bytes starts with the same
// launcher with the new ones; else the first that does not.
std::string launcher_changed(const std::string &old_bytes, const std::string &new_bytes,
                             const std::vector<std::string> &names)
{
    Loaded before(old_bytes), after(new_bytes);
    char command[COMMAND_BUFFER_SIZE];
    for (const std::string &name : names) {
        int was = match_rule(name.c_str(), &before.rules, command);
        std::string launcher = was < 0 ? "" : before.rules.launchers[was];
        if (launcher.empty() || launcher == "=" || launcher == ":")
            continue;
        int now = match_rule(name.c_str(), &after.rules, command);
        if (now < 0 || std::string(after.rules.launchers[now]) != before.rules.launchers[was])
            return name + " started with \"" + before.rules.launchers[was] + "\", and gets " +
                   (now < 0 ? std::string("no rule") : "\"" + std::string(after.rules.launchers[now]) + "\"");
    }
    return "";
}

// The words of the text, as "%s" splits them.
std::vector<std::string> words_of(const std::string &text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text + " ") {
        if (c == '\0' || !strchr(" \t\n\v\f\r", c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// Names that end in the text's words, a star dropped or not, and in a
// few common ends: where a remedy could move them.
std::vector<std::string> names_for(const std::string &text, std::mt19937 *random)
{
    std::vector<std::string> ends = {".gpe", ".nes", ".txt", "gba", "x"};
    for (const std::string &w : words_of(text)) {
        if (w.size() > 200 || w.find('/') != std::string::npos || w.find('\0') != std::string::npos)
            continue;
        ends.push_back(w);
        if (w.size() > 1 && w[0] == '*')
            ends.push_back(w.substr(1));
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < std::min<size_t>(ends.size(), 40); i++) {
        const std::string &end = ends[std::uniform_int_distribution<size_t>(0, ends.size() - 1)(*random)];
        names.push_back("f" + std::to_string(i) + end);
    }
    return names;
}

// A card: START with the font and tavro.conf, the names spread over the
// folders; --fix run on it, twice. "" when the property holds.
std::string fix_keeps_starts(const std::string &text, const std::vector<std::string> &names)
{
    TempDir dir;
    std::string start = real_path(dir.path);
    add_font(start);
    write_file(start + "/tavro.conf", text);
    std::vector<std::string> listed = {"Vera.ttf", "tavro.conf"};
    for (const char *folder : FOLDERS)
        make_dir(start + "/" + folder);
    for (size_t i = 0; i < names.size(); i++) {
        write_file(start + "/" + FOLDERS[i % 3] + "/" + names[i], "");
        listed.push_back(names[i]);
    }
    CheckRun fix = run_check({"--fix", start});
    if (fix.exit_code != 0 && fix.exit_code != 1)
        return "--fix exited with " + std::to_string(fix.exit_code) + ": " + fix.err;
    std::string fixed = read_file(start + "/tavro.conf");
    if (std::string p = launcher_changed(text, fixed, listed); !p.empty())
        return p + "\n" + fix.out.substr(0, fix.out.find("The card as it is now:"));
    CheckRun again = run_check({"--fix", start});
    if (read_file(start + "/tavro.conf") != fixed)
        return "a second --fix changed the fixed file:\n" + again.out.substr(0, again.out.find("The card as"));
    return "";
}

TEST(FixKeepsStarts, OnEveryTextOfTheFuzzCorpus)
{
    std::mt19937 random(311);
    std::vector<std::string> paths = files_in(TAVRO_FUZZ_DIR "/seeds");
    for (const std::string &path : files_in(TAVRO_FUZZ_DIR "/regressions"))
        paths.push_back(path);
    ASSERT_FALSE(paths.empty());
    for (const std::string &path : paths) {
        std::string input = read_file(path);
        std::string text = input.substr(0, input.find(std::string("\0names\0", 7)));
        EXPECT_EQ(fix_keeps_starts(text, names_for(text, &random)), "") << path;
    }
}

// One line of a random tavro.conf, of the shapes --fix mends and of
// those that shift the words.
std::string random_line(std::mt19937 *random)
{
    const char *const SUFFIXES[] = {".gpe", "gpe", "pe", ".nes", "nes", "es", ".txt", "txt", "gba"};
    const char *const LAUNCHERS[] = {"*", "/mnt/sd/a/x.gpe", "/mnt/sd/b/y.gpe", "./run", "fceu.gpe", "/bin/cat"};
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(*random); };
    std::string s = SUFFIXES[pick(9)], l = LAUNCHERS[pick(6)];
    switch (pick(9)) {
    case 0: return "*" + s + " " + l;
    case 1: return l + " " + s;
    case 2: return s + " = " + l;
    case 3: return s + " : " + l;
    case 4: return "# " + s + (pick(2) ? " " + l : "");
    case 5: return s;
    case 6: return "/mnt/sd/c/" + s + " " + s;
    default: return s + " " + l;
    }
}

TEST(FixKeepsStarts, OnRandomCards)
{
    std::mt19937 random(20241219);
    for (int round = 0; round < 150; round++) {
        std::string text;
        for (size_t n = 1 + std::uniform_int_distribution<size_t>(0, 11)(random); n > 0; n--)
            text += random_line(&random) + "\n";
        std::vector<std::string> names = names_for(text, &random);
        ASSERT_EQ(fix_keeps_starts(text, names), "") << "round " << round << ":\n" << text;
    }
}

}  // namespace
