/*
 * Shares one FreeType library among nested TTF_Init and TTF_Quit pairs.
 */
#include "ttf_on_freetype.h"

#include <cstddef>

namespace {

FT_Library library = NULL;
int init_count = 0;

}  // namespace

FT_Library ttf_freetype()
{
    return library;
}

int TTF_Init(void)
{
    // A failed open leaves the count at 0, so the next TTF_Init tries again.
    if (init_count == 0 && FT_Init_FreeType(&library) != 0) {
        library = NULL;
        SDL_SetError("Couldn't init FreeType engine");
        return -1;
    }
    ++init_count;
    return 0;
}

int TTF_WasInit(void)
{
    return init_count;
}

void TTF_Quit(void)
{
    if (init_count == 0)
        return;
    if (--init_count == 0) {
        FT_Done_FreeType(library);
        library = NULL;
    }
}
