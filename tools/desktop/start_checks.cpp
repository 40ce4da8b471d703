#include "start_checks.h"
#include "screen/screen_drawing.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

const char DEBIAN_VERA_TTF[] = "/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf";

int check_font(const char *dir)
{
    if (access(FONT_FILE, F_OK) != 0) {
        fprintf(stderr, "tavro-desktop: no %s in %s: copy %s there\n", FONT_FILE, dir, DEBIAN_VERA_TTF);
        return 0;
    }
    if (TTF_Init() < 0) {
        fprintf(stderr, "tavro-desktop: cannot start SDL_ttf: %s\n", TTF_GetError());
        return 0;
    }
    TTF_Font *font = TTF_OpenFont(FONT_FILE, FONT_SIZE);
    if (font == nullptr) {
        fprintf(stderr, "tavro-desktop: cannot use %s/%s as a font: %s\n", dir, FONT_FILE, TTF_GetError());
        return 0;
    }
    TTF_CloseFont(font);
    TTF_Quit();
    return 1;
}

int check_display()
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
