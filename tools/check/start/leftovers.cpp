#include "start/start.h"

#include "app/browser_texts.h"
#include "write/write.h"

#include <fcntl.h>
#include <unistd.h>

void check_leftovers(const CheckPlaces &places, const RulesText &rules_text, Findings *findings)
{
    int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    for (const std::string &name : leftover_temporaries(folder)) {
        // The writer replaces tavro.conf only after both are in place.
        std::string what = name == BACKUP_TEMPORARY ? ": an unfinished backup, left" : ": left";
        FindingFacts facts = start_file_facts(places, name, "start.leftover");
        // The writer removes it before it writes, and where it writes nothing.
        facts.fixable = rules_text.fix_reads && rules_text.replaceable && removable_leftover(folder, name);
        warn(findings,
             name + what + " by a tavro-check --fix that was cut off; tavro never reads it, and " + RULES_FILE +
                 " holds what it held before that run: tavro-check --fix removes it, or delete it",
             facts);
    }
    close(folder);
}
