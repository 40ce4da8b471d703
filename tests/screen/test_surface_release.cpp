// Every surface the renderer hands draw_text is freed again. A leaked
// surface per text would fill the console's 32 MB within minutes of
// scrolling. Counted through the renderer and SDL_FreeSurface, so it
// holds in every build, on SDL's dummy driver, with no X display.
#include "input/joystick_input.h"
#include "screen/screen_drawing.h"
#include "screen_probe.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace {

std::set<SDL_Surface *> rendered_alive;
int rendered_total = 0;

SDL_Surface *note_rendered(SDL_Surface *s)
{
    if (s != nullptr) {
        rendered_alive.insert(s);
        rendered_total++;
    }
    return s;
}

}  // namespace

extern "C" {
SDL_Surface *__real_TTF_RenderText_Solid(TTF_Font *font, const char *text, SDL_Color fg);
SDL_Surface *__real_TTF_RenderUTF8_Solid(TTF_Font *font, const char *text, SDL_Color fg);
void __real_SDL_FreeSurface(SDL_Surface *surface);

SDL_Surface *__wrap_TTF_RenderText_Solid(TTF_Font *font, const char *text, SDL_Color fg)
{
    return note_rendered(__real_TTF_RenderText_Solid(font, text, fg));
}

SDL_Surface *__wrap_TTF_RenderUTF8_Solid(TTF_Font *font, const char *text, SDL_Color fg)
{
    return note_rendered(__real_TTF_RenderUTF8_Solid(font, text, fg));
}

void __wrap_SDL_FreeSurface(SDL_Surface *surface)
{
    rendered_alive.erase(surface);
    __real_SDL_FreeSurface(surface);
}
}

TEST(SurfaceRelease, EveryRenderedTextIsFreedAfterItsBlit)
{
    BrowserState state;
    state.screen = open_display();
    ASSERT_NE(state.screen, nullptr) << SDL_GetError();
    state.font = open_font(vera_path().c_str());
    ASSERT_NE(state.font, nullptr) << SDL_GetError();
    init_state(&state);

    DirListing listing;
    ASSERT_EQ(alloc_listing(&listing), MAX_ENTRIES);
    strcpy(listing.path, "/mnt/sd/games");
    // ASCII, UTF-8 and Latin-1 names: each renderer the text may take.
    const char *const names[] = {".", "..", "caf\xc3\xa9", "caf\xe9", "readme.txt"};
    for (int i = 0; i < 40; i++) {
        strcpy(listing.names[i], names[i % 5]);
        listing.kinds[i] = i < 2 ? KIND_DIRECTORY : KIND_FILE;
    }
    listing.count = 40;
    LaunchRules rules;
    rules.count = 0;

    draw_screen(&state, &listing);
    // Down to the bottom row and on, so the list scrolls and redraws.
    state.down = 1;
    for (int i = 0; i < 30; i++)
        navigate(&state, &listing, &rules);

    EXPECT_GT(rendered_total, 60) << "the screen was hardly drawn";
    EXPECT_TRUE(rendered_alive.empty()) << rendered_alive.size() << " of " << rendered_total
                                        << " rendered surfaces were never freed";
}
