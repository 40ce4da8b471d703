/*
 * Gathers a folder's like entries into shared lines, so that many files with one problem make one
 * finding. A caller gets a line from kind_line, sets its words while count is still 0, then calls
 * add_entry, which raises the count. tell_kind_lines then words each line for one entry or for
 * several.
 */
#include "walk/walk_steps.h"

#include "text/text.h"

KindLine *kind_line(FolderVisit *folder, LineKind kind, int rule, int other, const std::string &odd)
{
    // A folder has a few kinds at most: a search is enough.
    for (KindLine &line : folder->lines)
        if (line.kind == kind && line.rule == rule && line.other == other && line.odd == odd)
            return &line;
    KindLine line;
    line.kind = kind;
    line.rule = rule;
    line.other = other;
    line.odd = odd;
    folder->lines.push_back(line);
    return &folder->lines.back();
}

void add_entry(KindLine *line, const std::string &pc_name, const std::string &name)
{
    if (line->count == 0) {
        line->first_pc = pc_name;
        line->first_name = name;
    }
    // The names stop at ITEMS_PER_LINE but the count goes on, so listed_first gets the full total
    // beside a short list.
    if (line->names.size() < ITEMS_PER_LINE)
        line->names.push_back("\"" + shortened_name(pc_name) + "\"");
    line->count++;
}

void tell_kind_lines(Walk *walk, FolderVisit *folder)
{
    for (const KindLine &line : folder->lines) {
        std::string text = line.count == 1 ? line.one
                                           : place_name(*folder->place) + ": " + line.before +
                                                 std::to_string(line.count) + line.middle +
                                                 listed_first(line.names, line.count) + line.after;
        const Place &place = *folder->place;
        FindingFacts facts = line.count == 1 ? entry_facts(line.fact, place, line.first_pc, line.first_name)
                                             : folder_facts(line.fact, place);
        // Taken before the call below adds the finding, so it is that finding's index.
        size_t index = walk->findings->size();
        if (line.level == WARNING)
            warn_walk(walk, text, facts);
        else
            note_walk(walk, text, facts);
        // These two kinds are filed with a real rule index; leftovers, for one, carry -1, which
        // must not index by_rule.
        if (line.kind == LINE_CASE)
            walk->uses->by_rule[line.rule].case_lines.push_back({index, line.lowered, line.odd});
        if (line.kind == LINE_PC_ONLY)
            walk->uses->by_rule[line.rule].pc_only_lines.push_back(index);
    }
}
