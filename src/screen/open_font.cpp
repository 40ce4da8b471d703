/*
 * Starts SDL_ttf, which must happen before a font can be opened, then loads the font at the fixed
 * size.
 */
#include "screen_drawing.h"

#include <cstdio>

TTF_Font *open_font(const char *path)
{
    if (TTF_Init() < 0) {
        printf("Could not initialize TTF. Error: %s\n", SDL_GetError());
        return NULL;
    }
    TTF_Font *font = TTF_OpenFont(path, FONT_SIZE);
    if (font == NULL) {
        printf("Could not load '%s'. Error: %s\n", path, SDL_GetError());
        return NULL;
    }
    return font;
}
