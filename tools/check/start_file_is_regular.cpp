#include "start_files.h"

#include "app/browser_texts.h"
#include "consequences.h"
#include "message_text.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// What tavro does at start when a start file is not a regular file, for
// each kind of file, as the browser shows when it is run on one.
struct StartKind {
    mode_t type;
    const char *what;
    std::string font;   // when it is Vera.ttf
    std::string rules;  // when it is tavro.conf
};

static const std::string BLOCKS = "tavro blocks at start, waiting to read it, and never draws a screen";

static const StartKind START_KINDS[] = {
    {S_IFIFO, "a FIFO", BLOCKS, BLOCKS},
    {S_IFDIR, "a folder", "SDL_ttf cannot load it; " + BACK_TO_MENU,
     "tavro reads it as an empty file; " + NO_FILE_STARTS},
    {S_IFSOCK, "a socket", "it cannot be opened; " + BACK_TO_MENU, "it cannot be opened; " + NO_FILE_STARTS},
    {S_IFCHR, "a character device",
     "tavro reads the font from it at start; a terminal blocks it there, and what cannot load sends tavro back to "
     "the menu",
     "tavro reads its rules from it at start; a terminal blocks it there"},
    {S_IFBLK, "a block device", "tavro reads the font from it at start",
     "tavro reads its rules from it at start"},
};

static void warn_not_regular(const char *name, mode_t mode, bool font, Findings *findings)
{
    for (const StartKind &kind : START_KINDS) {
        if ((mode & S_IFMT) == kind.type) {
            warn(findings, name + std::string(": ") + kind.what + ", not a regular file; " +
                               (font ? kind.font : kind.rules));
            return;
        }
    }
    warn(findings, name + std::string(": not a regular file"));
}

bool start_file_is_regular(const char *name, Findings *findings)
{
    bool font = strcmp(name, FONT_FILE) == 0;
    struct stat st;
    if (stat(name, &st) != 0) {
        int error = errno;
        const std::string &then = font ? BACK_TO_MENU : NO_FILE_STARTS;
        if (error == ENOENT)
            warn(findings, name + std::string(": missing; ") + then);
        else
            warn(findings, name + std::string(": ") + cannot_be_looked_at(error) + "; " + then);
        return false;
    }
    // Never opened otherwise: a FIFO would block the check, as it blocks
    // tavro.
    if (S_ISREG(st.st_mode))
        return true;
    warn_not_regular(name, st.st_mode, font, findings);
    return false;
}
