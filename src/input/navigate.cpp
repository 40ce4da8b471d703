/*
 * Turns the held flags into movement and activation. navigate runs the four movement steps and
 * then activation, so several held buttons can all act in one call. The selection is the arrow's
 * row plus the scroll offset: a step either erases the arrow and moves its row, or changes the
 * offset and redraws the screen.
 */
#include "joystick_input.h"
#include "../screen/screen_drawing.h"

static void draw_arrow(BrowserState *state, int colour)
{
    state->text_row = state->cursor_row;
    draw_text("->", state, state->colours[colour]);
}

static void step_down(BrowserState *state, const DirListing *listing)
{
    // With 20 entries, row 15 at offset 6 selects 15 + 6 - 2 = 19, the last index, so the step
    // stops.
    if (selected_index(state) >= listing->count - 1)
        return;
    if (state->cursor_row >= LAST_ARROW_ROW) {
        state->offset++;
        draw_screen(state, listing);
        return;
    }
    // Erases the arrow at the old row; navigate draws it at the new one once the steps are done.
    draw_arrow(state, COLOUR_BACKGROUND);
    state->cursor_row++;
}

static void step_page_down(BrowserState *state, const DirListing *listing)
{
    // With 16 entries 0 + 15 >= 15 holds and the page stays; with 17 it turns and shows indexes 15
    // and 16.
    if (state->offset + PAGE_ENTRIES >= listing->count - 1)
        return;
    state->offset += PAGE_ENTRIES;
    state->cursor_row = FIRST_ENTRY_ROW;
    draw_screen(state, listing);
}

static void step_up(BrowserState *state, const DirListing *listing)
{
    if (state->cursor_row > FIRST_ENTRY_ROW) {
        draw_arrow(state, COLOUR_BACKGROUND);
        state->cursor_row--;
    } else if (state->offset > 0) {
        state->offset--;
        draw_screen(state, listing);
    }
}

static void step_page_up(BrowserState *state, const DirListing *listing)
{
    state->offset -= PAGE_ENTRIES;
    if (state->offset < 0)
        state->offset = 0;
    state->cursor_row = FIRST_ENTRY_ROW;
    draw_screen(state, listing);
}

// The parent button selects the second entry, normally "..", and
// activates it like the activate buttons do.
static void step_activate(BrowserState *state, DirListing *listing, const LaunchRules *rules)
{
    if (state->parent) {
        // With no second entry nothing redraws the screen, and the old
        // arrow would stay beside the new one.
        draw_arrow(state, COLOUR_BACKGROUND);
        state->offset = 0;
        state->cursor_row = FIRST_ENTRY_ROW + 1;
        state->activate = 1;
    }
    if (state->activate) {
        // Cleared before acting, so a held activate button fires once; a held parent button sets
        // it again on each step.
        state->activate = 0;
        activate_entry(state, listing, rules);
    }
}

int navigate(BrowserState *state, DirListing *listing, const LaunchRules *rules)
{
    if (state->down)
        step_down(state, listing);
    if (state->page_down)
        step_page_down(state, listing);
    if (state->up)
        step_up(state, listing);
    if (state->page_up)
        step_page_up(state, listing);
    step_activate(state, listing, rules);
    if (state->quit)
        return 1;
    // Relies on text_col being 0, as draw_screen leaves it.
    draw_arrow(state, COLOUR_DIRECTORY);
    return 0;
}
