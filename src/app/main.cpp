/*
 * Sets up display, font, rules and first listing, then drains events until a step asks to leave;
 * without a display, font or listing it goes straight to the menu.
 */
#include "browser_state.h"
#include "browser_texts.h"
#include "../input/joystick_input.h"
#include "../launch/launch_rules.h"
#include "../listing/dir_listing.h"
#include "../screen/screen_drawing.h"

#include <cstdio>

int main()
{
    LaunchRules rules;
    BrowserState state;
    DirListing listing;

    state.screen = open_display();
    if (state.screen == NULL) {
        exit_to_menu();
        return -1;
    }
    state.font = open_font(FONT_FILE);
    if (state.font == NULL) {
        exit_to_menu();
        return -1;
    }
    init_state(&state);
    // The result is ignored: with no rules file the count is 0, so files start nothing but
    // directories still open.
    load_rules(RULES_FILE, &rules);
    if (alloc_listing(&listing) < 0) {
        puts("Could not allocate the directory listing.");
        exit_to_menu();
        return -1;
    }
    read_directory(&listing);
    draw_screen(&state, &listing);

    while (poll_input(&state, &listing, &rules) == 0) {
    }
    exit_to_menu();
    return 0;
}
