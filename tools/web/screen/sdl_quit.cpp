// SDL_Quit for the Screen view, in place of emscripten's, which only
// prints "SDL_Quit called (and ignored)" into what tavro printed. The
// surfaces are tavro's own to free, and the page drops the module.
#include <SDL.h>

void SDL_Quit(void)
{
}
