// Fixture trees for the end-to-end scenarios, and where their entries
// land on the screen.
#pragma once

#include "frames.h"
#include "script.h"
#include "temp_tree.h"

#include <string>
#include <vector>

// Vera.ttf in dir: a link to the font the tests use.
void add_font(const std::string &dir);
// A readable copy instead, for a browser that runs as nobody: the font
// package's file need not be readable by everyone.
void copy_font(const std::string &dir);
void add_rules(const std::string &dir, const std::string &text);
// The recorder under this name: a launcher that writes how it was started.
void add_program(const std::string &path);

// The screen of dir's listing with the arrow moved from the first entry
// down to `index` by single steps: the list scrolls once the arrow is on
// the bottom row.
ExpectedScreen screen_at(const std::string &dir, int index);
// Down taps that take the arrow from the first entry to `index`.
Script &move_down_to(Script &script, int index);
