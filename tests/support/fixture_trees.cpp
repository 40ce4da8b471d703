/*
 * Builds small test trees from helpers declared elsewhere and works out the screen that a listing
 * should give.
 */
#include "fixture_trees.h"

#include "console.h"
#include "record.h"
#include "screen_probe.h"

#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

void add_font(const std::string &dir)
{
    make_symlink(vera_path(), dir + "/Vera.ttf");
}

void copy_font(const std::string &dir)
{
    copy_file(vera_path(), dir + "/Vera.ttf", 0644);
}

void add_rules(const std::string &dir, const std::string &text)
{
    write_file(dir + "/tavro.conf", text);
}

void add_program(const std::string &path)
{
    copy_file(recorder_path(), path, 0755);
}

ExpectedScreen screen_at(const std::string &dir, int index)
{
    ExpectedScreen s;
    s.path = real_path(dir);
    s.entries = expected_listing(dir);
    int last_row_index = console::LAST_ARROW_ROW - console::FIRST_ENTRY_ROW;
    // The arrow walks down to row 15 before the list scrolls. From row 2 that is index 13, so
    // index 20 gives offset 7 and row 15.
    s.offset = index > last_row_index ? index - last_row_index : 0;
    s.cursor_row = console::FIRST_ENTRY_ROW + index - s.offset;
    return s;
}

Script &move_down_to(Script &script, int index)
{
    return script.tap(GP2X_BUTTON_DOWN, index);
}
