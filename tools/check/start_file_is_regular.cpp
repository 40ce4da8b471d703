/*
 * Warns of a start file that cannot be read; a name other than FONT_FILE is judged as the rules
 * file.
 */
#include "start_files.h"

#include "app/browser_texts.h"
#include "start_file_kind.h"

#include <cstring>

bool start_file_is_regular(const char *name, Findings *findings)
{
    StartFileKind kind = start_file_kind(name, strcmp(name, FONT_FILE) == 0 ? START_FONT : START_RULES);
    if (kind.readable)
        return true;
    warn(findings, name + std::string(": ") + start_file_words(kind));
    return false;
}
