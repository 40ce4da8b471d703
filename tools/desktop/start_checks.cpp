#include "start_checks.h"
#include "app/browser_texts.h"
#include "screen/screen_drawing.h"
#include "start_file_kind.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>

// open_font says why it failed on stdout, as the console's log; here the
// reason goes to stderr once, in tavro-desktop's words, and stdout stays
// for the browser's own lines.
static TTF_Font *open_font_without_its_line(const char *path)
{
    fflush(stdout);
    int kept = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    bool quiet = kept >= 0 && null >= 0 && dup2(null, STDOUT_FILENO) >= 0;
    TTF_Font *font = open_font(path);
    if (quiet) {
        fflush(stdout);
        dup2(kept, STDOUT_FILENO);
    }
    if (kept >= 0)
        close(kept);
    if (null >= 0)
        close(null);
    return font;
}

// A start file's path, for the messages: "/" is not doubled.
static std::string start_path(const char *dir, const char *name)
{
    size_t n = strlen(dir);
    return std::string(dir) + (n > 0 && dir[n - 1] == '/' ? "" : "/") + name;
}

// The start file's path, what it is and what tavro does then, in
// tavro-check's words, and what tavro-desktop adds.
static void print_start_file(const char *dir, const char *name, const StartFileKind &kind, const std::string &more)
{
    fprintf(stderr, "tavro-desktop: %s: %s%s\n", start_path(dir, name).c_str(), start_file_words(kind).c_str(),
            more.c_str());
}

int require_font(const char *dir)
{
    // Looked at before open_font opens it: a FIFO or a terminal would
    // block that, as it blocks tavro.
    StartFileKind kind = start_file_kind(FONT_FILE, START_FONT);
    if (!kind.readable) {
        print_start_file(dir, FONT_FILE, kind, kind.missing ? std::string("; copy ") + TAVRO_VERA_TTF + " there" : "");
        return 0;
    }
    TTF_Font *font = open_font_without_its_line(FONT_FILE);
    if (font == nullptr) {
        if (!TTF_WasInit()) {
            fprintf(stderr, "tavro-desktop: cannot start SDL_ttf: %s\n", TTF_GetError());
        } else {
            fprintf(stderr, "tavro-desktop: cannot use %s as a font: %s\n", start_path(dir, FONT_FILE).c_str(),
                    TTF_GetError());
            TTF_Quit();
        }
        return 0;
    }
    // The browser opens it again itself.
    TTF_CloseFont(font);
    TTF_Quit();
    return 1;
}

int require_display()
{
    const char *driver = getenv("SDL_VIDEODRIVER");
    const char *display = getenv("DISPLAY");
    if (driver == nullptr || driver[0] == '\0') {
        if (display == nullptr || display[0] == '\0') {
            fputs("tavro-desktop: no X display: DISPLAY is not set\n", stderr);
            return 0;
        }
        // Else SDL would fall back to other drivers, down to ASCII art in
        // the terminal.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        driver = "x11";
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return 1;
    if (strcasecmp(driver, "x11") == 0)
        fprintf(stderr, "tavro-desktop: cannot open the X display '%s': %s\n", display ? display : "",
                SDL_GetError());
    else
        fprintf(stderr, "tavro-desktop: cannot start SDL's video driver '%s': %s\n", driver, SDL_GetError());
    return 0;
}

int require_rules(const char *dir)
{
    StartFileKind kind = start_file_kind(RULES_FILE, START_RULES);
    if (kind.readable)
        return 1;
    print_start_file(dir, RULES_FILE, kind, "");
    // The browser's load_rules opens it by name with fopen, which waits
    // for a FIFO's writer (and reads a terminal until its end) before the
    // first frame; the console hangs there too. That cannot be kept from
    // happening without changing the device's code, so the line above
    // says why and tavro-desktop does not start.
    return kind.may_block ? 0 : 1;
}
