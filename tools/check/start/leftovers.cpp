#include "start/start.h"

#include "app/browser_texts.h"
#include "write/write.h"

#include <fcntl.h>
#include <unistd.h>

// What the writer does with it, in its words: a cut-off run's file is
// removed by the next --fix, anything else under that name is left.
static std::string leftover_words(const std::string &name, bool removable)
{
    if (!removable)
        return name + ": in the way of tavro-check --fix, and " + NOT_LEFT_BY_A_RUN +
               ": --fix leaves it as it is, and writes nothing while it is there; move it away";
    // The writer replaces tavro.conf only after both are in place.
    std::string what = name == BACKUP_TEMPORARY ? ": an unfinished backup, left" : ": left";
    return name + what + " by a tavro-check --fix that was cut off; tavro never reads it, and " + RULES_FILE +
           " holds what it held before that run: tavro-check --fix removes it, or delete it";
}

void check_leftovers(const CheckPlaces &places, const RulesText &rules_text, Findings *findings)
{
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    for (const std::string &name : leftover_temporaries(folder)) {
        bool removable = removable_leftover(folder, name);
        FindingFacts facts = start_file_facts(places, name, "start.leftover");
        // The writer removes it before it writes, and where it writes nothing.
        facts.fixable = rules_text.fix_reads && rules_text.replaceable && removable;
        warn(findings, leftover_words(name, removable), facts);
    }
    close(folder);
}
