#include "start_checks.h"
#include "app/browser_texts.h"
#include "screen/screen_drawing.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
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

int require_font(const char *dir)
{
    if (access(FONT_FILE, F_OK) != 0) {
        fprintf(stderr, "tavro-desktop: no %s in %s: copy %s there\n", FONT_FILE, dir, TAVRO_VERA_TTF);
        return 0;
    }
    TTF_Font *font = open_font_without_its_line(FONT_FILE);
    if (font == nullptr) {
        if (!TTF_WasInit()) {
            fprintf(stderr, "tavro-desktop: cannot start SDL_ttf: %s\n", TTF_GetError());
        } else {
            fprintf(stderr, "tavro-desktop: cannot use %s/%s as a font: %s\n", dir, FONT_FILE, TTF_GetError());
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

void note_rules(const char *dir)
{
    FILE *rules = fopen(RULES_FILE, "r");
    if (rules != nullptr) {
        fclose(rules);
        return;
    }
    fprintf(stderr, "tavro-desktop: no %s in %s: folders can be entered, but no file can start\n", RULES_FILE,
            dir);
}
