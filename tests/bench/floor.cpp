// The floor of the whole-process bench: what any browser of this kind
// must do to show the first screen of a folder and leave on Start. The
// same SDL and SDL_ttf start-up as tavro, a bare readdir of the folder,
// the same first draw (background, title bar, path, sixteen names, the
// arrow, each text by the same UTF-8 test and render call, a flip after
// each), the same wait for Start, SDL_Quit.
#include "input/gp2x_buttons.h"
#include "screen/screen_drawing.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

static SDL_Surface *screen;
static TTF_Font *font;

// As tavro draws a text: UTF-8 where the whole text is, else Latin-1,
// by the device's own test.
static void text(const char *s, int col, int row, SDL_Color colour)
{
    SDL_Rect where = {static_cast<Sint16>(10 * col), static_cast<Sint16>(15 * row), 0, 0};
    SDL_Surface *rendered = is_valid_utf8(s) ? TTF_RenderUTF8_Solid(font, s, colour)
                                             : TTF_RenderText_Solid(font, s, colour);
    if (rendered == nullptr)
        return;
    SDL_UpperBlit(rendered, nullptr, screen, &where);
    SDL_FreeSurface(rendered);
    SDL_Flip(screen);
}

int main()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0)
        return 1;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_JoystickOpen(0);
    screen = SDL_SetVideoMode(320, 240, 8, SDL_ANYFORMAT);
    if (screen == nullptr || TTF_Init() < 0 || (font = TTF_OpenFont("Vera.ttf", 15)) == nullptr)
        return 1;

    static char names[16][256];
    int count = 0;
    DIR *dir = opendir(".");
    if (dir == nullptr)
        return 1;
    while (const dirent *entry = readdir(dir))
        if (count < 16)
            snprintf(names[count++], sizeof names[0], "%s", entry->d_name);
    closedir(dir);
    char path[256];
    if (getcwd(path, sizeof path) == nullptr)
        path[0] = '\0';

    const SDL_Color title = {0xA3, 0x92, 0x58, 0}, white = {0xF0, 0xF0, 0xF0, 0}, file = {0x58, 0x76, 0xA3, 0};
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0x80, 0xAC, 0xEF));
    SDL_Rect bar = {0, 0, 320, 22};
    SDL_FillRect(screen, &bar, SDL_MapRGB(screen->format, 0xF0, 0xE8, 0x8B));
    text(path, 3, 0, title);
    for (int i = 0; i < count; i++)
        text(names[i], 3, i + 2, i < 2 ? white : file);
    text("->", 0, 2, white);

    for (bool quit = false; !quit;) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_JOYBUTTONDOWN && event.jbutton.button == GP2X_BUTTON_START)
                quit = true;
    }
    SDL_Quit();
    return 0;
}
