/*
 * Sets up the state that the whole walk shares, opens TREE and hands its descriptor to
 * visit_folder. What depends only on the rules or the name ends is worked out once here, before
 * any file is met. A TREE that cannot be opened becomes a finding, and the pending lines are
 * finished either way.
 */
#include "walk/walk_steps.h"

#include "text/text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

// The index the names are filed by.
static void index_ends(Walk *walk, NameEnds *names)
{
    walk->names = names;
    names->filed.assign(names->ends.size(), NameEnds::Filed());
    for (size_t e = 0; e < names->ends.size(); e++) {
        // The keys are views, so the text in names->ends must stay where it is until the walk is
        // over. For a repeated end, emplace keeps the first index.
        walk->end_index.emplace(names->ends[e], e);
        walk->end_lengths.push_back(names->ends[e].size());
    }
    std::sort(walk->end_lengths.begin(), walk->end_lengths.end(), std::greater<size_t>());
    // unique drops only neighbours that are equal, hence the sort first: 4, 3, 4 becomes 4, 4, 3
    // and then 4, 3.
    walk->end_lengths.erase(std::unique(walk->end_lengths.begin(), walk->end_lengths.end()), walk->end_lengths.end());
}

RuleUses walk_tree(const std::string &tree_path, const std::string &console_path, bool console_view,
                   bool label_as_file, ReportOut *out, const LaunchRules *rules, Findings *findings, NameEnds *names)
{
    RuleUses uses;
    Walk walk;
    walk.rules = rules;
    walk.findings = findings;
    // The walk writes into this local through the pointer, so it is returned only once the walk
    // has finished.
    walk.uses = &uses;
    walk.console_view = console_view;
    walk.label_as_file = label_as_file;
    walk.out = out;
    for (int i = 0; i < rules->count; i++) {
        walk.lower_suffixes[i] = ascii_lower(rules->suffixes[i]);
        walk.runs_itself[i] = runs_itself(rules->launchers[i]);
        walk.relative[i] = is_relative(rules->launchers[i]);
        walk.rule_memory.longest_suffix = std::max(walk.rule_memory.longest_suffix, strlen(rules->suffixes[i]));
    }
    if (names != nullptr)
        index_ends(&walk, names);
    // TREE itself may be a symlink.
    int fd = open(tree_path.c_str(), FOLDER_FLAGS & ~O_NOFOLLOW);
    int error = errno;
    Place tree = {"", "", console_path};
    if (fd < 0)
        warn_unreadable(&walk, tree, error);
    else
        visit_folder(&walk, fd, tree);
    finish_pending_lines(&walk);
    return uses;
}
