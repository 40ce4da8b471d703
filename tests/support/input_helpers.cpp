/*
 * Feeds hand-made events to the browser and reads the arrow back from the screen's pixels. Every
 * push helper ends in push_event, so a failed push is reported in one place. BrowserInDirs::SetUp
 * joins the pieces in a fixed order: screen, directories, change of directory, listing, drawing,
 * empty queue. After that, poll runs poll_input on the fixture's own state, listing and rules.
 */
#include "input_helpers.h"
#include "console.h"

#include "input/joystick_input.h"
#include "joystick_events.h"
#include "screen_probe.h"
#include "screen/screen_drawing.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

const FlagField FLAG_FIELDS[7] = {
    {"up", &BrowserState::up},           {"down", &BrowserState::down},
    {"page_up", &BrowserState::page_up}, {"page_down", &BrowserState::page_down},
    {"parent", &BrowserState::parent},   {"activate", &BrowserState::activate},
    {"quit", &BrowserState::quit},
};

static const Rgb RGB_SENTINEL{255, 0, 255};

void clear_flags(BrowserState *state)
{
    for (const FlagField &f : FLAG_FIELDS)
        state->*f.field = 0;
}

std::string flags_set(const BrowserState &state)
{
    std::string out;
    for (const FlagField &f : FLAG_FIELDS) {
        // Values other than 1 show too: a flag holding 2 is written as "up=2".
        if (state.*f.field == 0)
            continue;
        if (!out.empty())
            out += ' ';
        out += std::string(f.name) + "=" + std::to_string(state.*f.field);
    }
    return out;
}

void drain_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

void push_event(SDL_Event event)
{
    // A fatal assertion returns from this function only; the calling test runs on, marked as
    // failed.
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

void push_button(Uint8 type, int button)
{
    push_event(joy_button_event(type, button));
}

void push_press(int button)
{
    push_button(SDL_JOYBUTTONDOWN, button);
}

void push_release(int button)
{
    push_button(SDL_JOYBUTTONUP, button);
}

void push_of_type(Uint8 type)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    // Keyboard events carry the down arrow key; events of other types keep an all-zero body.
    if (type == SDL_KEYDOWN || type == SDL_KEYUP)
        event.key.keysym.sym = SDLK_DOWN;
    push_event(event);
}

void fill_listing(DirListing *listing, const std::string &path, const std::vector<std::string> &names,
                  int kind)
{
    // The path must be strictly shorter, since strcpy also writes a terminating NUL; the count of
    // names may equal MAX_ENTRIES.
    ASSERT_LT(path.size(), static_cast<size_t>(PATH_BUFFER_SIZE));
    ASSERT_LE(names.size(), static_cast<size_t>(MAX_ENTRIES));
    strcpy(listing->path, path.c_str());
    for (size_t i = 0; i < names.size(); i++) {
        strcpy(listing->names[i], names[i].c_str());
        listing->kinds[i] = kind;
    }
    listing->count = static_cast<int>(names.size());
}

LaunchRules no_rules()
{
    // Slots of garbage past the count: nothing may read them.
    LaunchRules rules;
    memset(&rules, 0x5A, sizeof rules);
    rules.count = 0;
    return rules;
}

std::string current_dir()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) != nullptr ? buf : "?";
}

static const int ARROW_CELLS_WIDTH = 3 * console::CELL_WIDTH;

std::vector<int> arrow_rows(SDL_Surface *screen)
{
    std::vector<int> rows;
    // Both end rows are included, and one pixel of the arrow's colour is enough to report a row.
    for (int row = console::FIRST_ENTRY_ROW; row <= console::LAST_ARROW_ROW; row++)
        if (count_colour(screen, 0, row * console::CELL_HEIGHT, ARROW_CELLS_WIDTH, console::CELL_HEIGHT, RGB_DIRECTORY) > 0)
            rows.push_back(row);
    return rows;
}

int stray_pixels_in_arrow_cells(SDL_Surface *screen, int row)
{
    int y = row * console::CELL_HEIGHT;
    int all = ARROW_CELLS_WIDTH * console::CELL_HEIGHT;
    // If the cells cover 360 pixels, 300 of them background and 50 arrow, 10 are stray.
    // count_colour skips pixels outside the surface, so a row beyond its edge would count as
    // stray.
    return all - count_colour(screen, 0, y, ARROW_CELLS_WIDTH, console::CELL_HEIGHT, RGB_BACKGROUND) -
           count_colour(screen, 0, y, ARROW_CELLS_WIDTH, console::CELL_HEIGHT, RGB_DIRECTORY);
}

void paint_sentinel(SDL_Surface *screen, int x, int y, int w, int h)
{
    SDL_Rect rect = {static_cast<Sint16>(x), static_cast<Sint16>(y), static_cast<Uint16>(w),
                     static_cast<Uint16>(h)};
    SDL_FillRect(screen, &rect, SDL_MapRGB(screen->format, RGB_SENTINEL.r, RGB_SENTINEL.g, RGB_SENTINEL.b));
}

int count_sentinel(SDL_Surface *screen, int x, int y, int w, int h)
{
    return count_colour(screen, x, y, w, h, RGB_SENTINEL);
}

void BrowserInDirs::SetUp()
{
    // open_test_screen has already recorded the skip or the failure, so ready just stays false.
    if (!open_test_screen(&state))
        return;
    for (const std::string &name : dir_names)
        make_dir(tmp / name);
    in_tmp = std::make_unique<ScopedChdir>(tmp.path);
    // Read back after the change of directory, because getcwd resolves symbolic links and may
    // differ from tmp.path.
    root = current_dir();
    ASSERT_EQ(alloc_listing(&listing), MAX_ENTRIES);
    fill_listing(&listing, root, dir_names, KIND_DIRECTORY);
    draw_screen(&state, &listing);
    // Comes after opening and drawing, so that events queued by either are gone before the test
    // pushes its own.
    drain_events();
    // Set last: a failed assertion above returns early and leaves it false.
    ready = true;
}

int BrowserInDirs::poll()
{
    return poll_input(&state, &listing, &rules);
}
