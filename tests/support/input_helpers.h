// Shared by the input tests: events pushed into SDL's queue, listings
// made by hand, and what the arrow's cells show.
#pragma once

#include "app/browser_state.h"
#include "launch/launch_rules.h"
#include "listing/dir_listing.h"

#include "temp_tree.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// The seven flags, by name, for checks that walk them all.
struct FlagField {
    const char *name;
    int BrowserState::*field;
};
extern const FlagField FLAG_FIELDS[7];

void clear_flags(BrowserState *state);
// "up=1 quit=1" style: the flags that are set.
std::string flags_set(const BrowserState &state);

// Empties SDL's queue so a test sees only the events it pushes.
void drain_events();
void push_event(SDL_Event event);
void push_button(Uint8 type, int button);
void push_press(int button);
void push_release(int button);
void push_of_type(Uint8 type);  // a keyboard, mouse or quit event

// Fills a listing made by alloc_listing: path and names as given, every
// entry of one kind.
void fill_listing(DirListing *listing, const std::string &path, const std::vector<std::string> &names,
                  int kind);
// A rules table that matches nothing.
LaunchRules no_rules();

std::string current_dir();

// Rows 2 to 15 whose arrow cells (columns 0 to 2) hold arrow-coloured
// pixels.
std::vector<int> arrow_rows(SDL_Surface *screen);
// Pixels of the arrow cells of a row that are neither background nor the
// arrow colour: 0 once an erased arrow left nothing behind.
int stray_pixels_in_arrow_cells(SDL_Surface *screen, int row);
// A colour no drawing of the browser uses, to see what a step repaints.
void paint_sentinel(SDL_Surface *screen, int x, int y, int w, int h);
int count_sentinel(SDL_Surface *screen, int x, int y, int w, int h);

// The browser on real directories, made in a temporary directory that the
// test works in, listed in the given order with the arrow on the first and
// drawn, with SDL's queue empty: an activation shows as a change of
// directory. Without a screen, ready stays false and the test is skipped:
// begin each test with `if (!ready) return;`.
class BrowserInDirs : public ::testing::Test {
protected:
    explicit BrowserInDirs(std::vector<std::string> names) : dir_names(std::move(names)) {}
    void SetUp() override;
    int poll();

    std::vector<std::string> dir_names;
    BrowserState state;
    DirListing listing;
    LaunchRules rules = no_rules();
    TempDir tmp;
    std::unique_ptr<ScopedChdir> in_tmp;
    std::string root;  // tmp as getcwd spells it
    bool ready = false;
};
