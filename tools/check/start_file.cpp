#include "check.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

// What tavro does at start when a start file is not a regular file, for
// each kind of file, as the browser shows when it is run on one.
struct StartKind {
    mode_t type;
    const char *what;
    const char *font;   // when it is Vera.ttf
    const char *rules;  // when it is tavro.conf
};

static const char *const BLOCKS = "tavro blocks at start, waiting to read it, and never draws a screen";

static const StartKind START_KINDS[] = {
    {S_IFIFO, "a FIFO", BLOCKS, BLOCKS},
    {S_IFDIR, "a folder", "SDL_ttf cannot load it; tavro goes straight back to the menu",
     "tavro reads it as an empty file; no file can start"},
    {S_IFSOCK, "a socket", "it cannot be opened; tavro goes straight back to the menu",
     "it cannot be opened; no file can start"},
    {S_IFCHR, "a character device",
     "tavro reads the font from it at start; a terminal blocks it there, and what cannot load sends tavro back to "
     "the menu",
     "tavro reads its rules from it at start; a terminal blocks it there"},
    {S_IFBLK, "a block device", "tavro reads the font from it at start",
     "tavro reads its rules from it at start"},
};

static const char *const FONT_MISSING = "tavro goes straight back to the menu";
static const char *const RULES_MISSING = "no file can start";

bool start_file_is_regular(const char *name, Findings *findings)
{
    bool font = strcmp(name, FONT_FILE) == 0;
    struct stat st;
    if (stat(name, &st) != 0) {
        const char *then = font ? FONT_MISSING : RULES_MISSING;
        if (errno == ENOENT)
            warn(findings, name + std::string(": missing; ") + then);
        else
            warn(findings, name + std::string(": cannot be looked at (") + strerror(errno) + "); " + then);
        return false;
    }
    // Never opened otherwise: a FIFO would block the check, as it blocks
    // tavro.
    if (S_ISREG(st.st_mode))
        return true;
    for (const StartKind &kind : START_KINDS) {
        if ((st.st_mode & S_IFMT) == kind.type) {
            warn(findings, name + std::string(": ") + kind.what + ", not a regular file; " +
                               (font ? kind.font : kind.rules));
            return false;
        }
    }
    warn(findings, name + std::string(": not a regular file"));
    return false;
}
