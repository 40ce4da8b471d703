/*
 * Turns places and errors into the text and the facts of the walk's findings. The warn_ functions
 * for folders build a sentence around place_name, pair it with folder_facts and pass both through
 * warn_walk into the walk's Findings. Text for people has its paths shortened, while the facts
 * carry them whole.
 */
#include "walk/walk_steps.h"

#include "report/consequences.h"
#include "text/text.h"
#include "start_file_kind.h"

#include <cstring>

std::string folder_name(const std::string &rel)
{
    return rel.empty() ? "the top folder" : shortened_path(rel);
}

std::string both_names(const std::string &rel, const std::string &console_rel)
{
    // Spellings are compared in full, before shortening, so two long paths that shorten alike
    // still count as different.
    if (rel == console_rel)
        return shortened_path(rel);
    return shortened_path(rel) + " (on the console: " + shortened_path(console_rel) + ")";
}

std::string place_name(const Place &place)
{
    // With equal spellings folder_name is used, because it has words for the empty path of TREE;
    // both_names has none.
    return place.rel == place.console_rel ? folder_name(place.rel) : both_names(place.rel, place.console_rel);
}

FindingFacts folder_facts(const std::string &kind, const Place &place)
{
    FindingFacts facts;
    facts.kind = kind;
    // An empty rel would leave the finding without a path, so TREE becomes "./"; other folders
    // already end in "/".
    facts.path = place.rel.empty() ? "./" : place.rel;
    facts.console_path = place.console_path + "/";
    return facts;
}

FindingFacts entry_facts(const std::string &kind, const Place &place, const std::string &pc_name,
                         const std::string &name)
{
    FindingFacts facts;
    facts.kind = kind;
    // rel brings its own "/" and console_path does not, so "a/" and "/card/a" with "b.txt" give
    // "a/b.txt" and "/card/a/b.txt".
    facts.path = place.rel + pc_name;
    facts.console_path = place.console_path + "/" + name;
    return facts;
}

void warn_walk(Walk *walk, const std::string &text, const FindingFacts &facts)
{
    warn(walk->findings, text, facts);
}

void note_walk(Walk *walk, const std::string &text, const FindingFacts &facts)
{
    note(walk->findings, text, facts);
}

// opendir fails after chdir went in.
void warn_unreadable(Walk *walk, const Place &place, int error)
{
    warn_walk(walk, place_name(place) + ": cannot be read: " + plain_error(error) + "; " + KEEPS_OLD_LISTING,
              folder_facts("walk.unreadable", place));
}

// chdir fails: tavro reads the folder it stands in again.
void warn_not_enterable(Walk *walk, const Place &place, int error)
{
    warn_walk(walk, place_name(place) + ": cannot be entered: " + plain_error(error) +
                        "; tavro stays where it is, reads that folder again, puts the arrow on the first entry and "
                        "prints nothing",
              folder_facts("walk.not_enterable", place));
}
