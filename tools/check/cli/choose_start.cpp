/*
 * Settles START and TREE when the command line named only one folder, and leaves both alone when
 * TREE was given. The search under START decides the path: several folders below it end the run
 * with a suggested command line, a single one becomes START with the given folder as TREE, and a
 * START that is itself tavro's folder may take the root of its card as TREE.
 */
#include "cli/cli.h"

#include "card/card.h"
#include "text/text.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

static std::string joined(const std::string &folder, const std::string &rel)
{
    // An empty rel gives folder back unchanged; "/" and "tavro" give "/tavro", without a doubled
    // slash.
    if (rel.empty())
        return folder;
    return folder + (!folder.empty() && folder.back() == '/' ? "" : "/") + rel;
}

// The card that holds START, tavro's folder: the FAT mount's root, or
// --sd's MOUNT; empty where START is on no card that can be told.
static std::string card_of(const CheckOptions &options)
{
    if (!options.mount.empty())
        return options.mount;
    char real[PATH_MAX];
    PathMount mount;
    // The order matters: realpath fills real before find_mount reads it, and mount is examined
    // only once find_mount has returned 1.
    if (options.no_sd || realpath(options.start.c_str(), real) == nullptr || find_mount(real, &mount) != 1 ||
        mount.kind != MOUNT_FAT || !whole_card(mount))
        return "";
    return mount.mount_point;
}

int choose_start(CheckOptions *options, CheckPlaces *places, const StartAsker &asker)
{
    if (options->tree_given)
        return EXIT_CLEAN;
    std::vector<StartFound> starts = find_tavro_starts(options->start);
    if (starts.size() > 1 && starts[0].depth > 0) {
        fprintf(stderr, "%s: tavro is in %zu folders of %s:\n", asker.program, starts.size(),
                options->start.c_str());
        for (const StartFound &start : starts)
            fprintf(stderr, "  %s\n", shown(joined(options->start, start.rel)).c_str());
        std::string first = shown(joined(options->start, starts[0].rel));
        std::string sd = options->mount.empty() ? "" : " --sd " + shown(options->mount);
        if (asker.takes_tree)
            fprintf(stderr, "Name the one the menu starts, then the card: %s%s %s %s\n", asker.program, sd.c_str(),
                    first.c_str(), shown(options->start).c_str());
        else
            fprintf(stderr, "Name the one the menu starts: %s%s %s\n", asker.program, sd.c_str(), first.c_str());
        return EXIT_UNUSABLE;
    }
    if (starts.size() == 1 && starts[0].depth > 0) {
        // Both copies come before start is overwritten: "/media/card" with rel "tavro" leaves TREE
        // "/media/card" and START "/media/card/tavro".
        places->card_given = options->start;
        options->tree = options->start;
        options->start = joined(options->start, starts[0].rel);
        places->start_found = options->start;
        places->start_found_by = starts[0].holds;
        return EXIT_CLEAN;
    }
    // START is tavro's folder itself, or holds no tavro at all.
    std::string card = starts.empty() ? "" : card_of(*options);
    if (!card.empty()) {
        places->card_given = card;
        options->tree = card;
        places->tree_is_card = true;
    }
    return EXIT_CLEAN;
}
