/*
 * Loads saved bitmaps and judges their pixels in two ways. The exact check renders the expected
 * texts with a font of its own and compares rectangle after rectangle, gathering the mismatches
 * into one report. The coarse probes count pixels of one colour per row; their results also go
 * into the exact check's failure message. Both leave out the same top lines of a row, taken from
 * the font that is opened on first use and then shared. A frame that failed to load has a null
 * surface, which the public functions test before they read pixels.
 */
#include "frames.h"
#include "console.h"

#include "screen/screen_drawing.h"

#include <SDL_ttf.h>
#include <algorithm>
#include <sstream>

// Pixels left of the names: only the arrow belongs there, so it and the names can be checked
// apart.
static const int ARROW_WIDTH = console::CELL_WIDTH * console::TEXT_COLUMN;

Frame::Frame(const std::string &bmp_path) : path(bmp_path)
{
    // A missing or unreadable file leaves surface null and throws nothing; the error shows up when
    // the frame is checked.
    surface = SDL_LoadBMP(bmp_path.c_str());
}

Frame::~Frame()
{
    if (surface != nullptr)
        SDL_FreeSurface(surface);
}

static TTF_Font *probe_font()
{
    // Kept for the whole process once it opens. After a failure it stays null, so the next call
    // tries again.
    static TTF_Font *font = nullptr;
    if (font == nullptr) {
        if (!TTF_WasInit() && TTF_Init() < 0)
            return nullptr;
        font = TTF_OpenFont(vera_path().c_str(), console::FONT_SIZE);
    }
    return font;
}

// Lines at the top of a row that the row above may reach into: its texts
// are taller than a cell.
static int row_top_skip()
{
    TTF_Font *font = probe_font();
    // A font 3 pixels taller than a cell gives 3 lines to skip; one that fits, or no font at all,
    // gives 0.
    return font == nullptr ? 0 : std::max(0, TTF_FontHeight(font) - console::CELL_HEIGHT);
}

// Which pixels of a text the renderer sets, as the browser renders it.
// Expected texts are UTF-8, as the tests write them and as the card and
// the PC give names (ASCII draws the same either way).
struct Glyphs {
    int w = 0, h = 0;
    std::vector<bool> set;
    bool at(int x, int y) const
    {
        // Any position outside the text counts as paper, negative ones too, so compare() can ask
        // about a whole rectangle without clipping it to the text.
        return x >= 0 && y >= 0 && x < w && y < h && set[static_cast<size_t>(y * w + x)];
    }
};

static Glyphs render(const std::string &text)
{
    Glyphs g;
    TTF_Font *font = probe_font();
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface *s = font == nullptr ? nullptr : TTF_RenderUTF8_Solid(font, text.c_str(), white);
    if (s == nullptr)
        return g;  // an empty text renders nothing
    g.w = s->w;
    g.h = s->h;
    g.set.resize(static_cast<size_t>(g.w * g.h));
    SDL_LockSurface(s);
    // Solid rendering gives one byte per pixel, with 0 for the background, so any other value is
    // glyph. Rows lie pitch bytes apart, which can be more than w.
    for (int y = 0; y < g.h; y++)
        for (int x = 0; x < g.w; x++)
            g.set[static_cast<size_t>(y * g.w + x)] =
                static_cast<const Uint8 *>(s->pixels)[y * s->pitch + x] != 0;
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return g;
}

static std::string rgb(Rgb c)
{
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Compares a rectangle with a text drawn at (tx, ty): glyph pixels in
// ink, all others in paper. Adds a line to `report` on a mismatch.
static void compare(const Frame &frame, int x0, int y0, int x1, int y1, const Glyphs &text, int tx, int ty,
                    Rgb ink, Rgb paper, const std::string &what, std::ostringstream *report)
{
    SDL_Surface *s = frame.surface;
    // Cut to the surface so that no pixel beyond its right or bottom edge is read.
    x1 = std::min(x1, s->w);
    y1 = std::min(y1, s->h);
    int wrong = 0, first_x = 0, first_y = 0;
    Rgb first_got{}, first_want{};
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) {
            // Moves the frame position into the text's own coordinates: with tx 24, frame x 30 is
            // text x 6. Empty glyphs make every pixel want paper, which is how blank areas are
            // checked.
            Rgb want = text.at(x - tx, y - ty) ? ink : paper;
            Rgb got = pixel_at(s, x, y);
            if (got == want)
                continue;
            // Only the first mismatch keeps its place and colours; later ones just raise the
            // count, so a row that is wholly wrong still gives one line.
            if (wrong++ == 0) {
                first_x = x;
                first_y = y;
                first_got = got;
                first_want = want;
            }
        }
    if (wrong > 0)
        *report << "\n  " << what << ": " << wrong << " pixels differ, first at (" << first_x << ","
                << first_y << "): " << rgb(first_got) << " instead of " << rgb(first_want);
}

::testing::AssertionResult shows_screen(const Frame &frame, const ExpectedScreen &expected)
{
    if (frame.surface == nullptr)
        return ::testing::AssertionFailure() << "no frame at " << frame.path;
    // The rectangles below assume the full screen size. Since compare() clips silently, a smaller
    // frame could otherwise pass with parts unchecked.
    if (frame.surface->w != console::SCREEN_WIDTH || frame.surface->h != console::SCREEN_HEIGHT)
        return ::testing::AssertionFailure()
               << frame.path << " is " << frame.surface->w << "x" << frame.surface->h;
    // Without this check render() would return empty glyphs, and a missing font would look like
    // missing text in the frame.
    if (probe_font() == nullptr)
        return ::testing::AssertionFailure() << "cannot open " << vera_path() << ": " << TTF_GetError();

    // Differences are collected instead of returned at the first one, so a failure names each area
    // that is wrong.
    std::ostringstream report;
    Glyphs none;
    compare(frame, 0, 0, console::SCREEN_WIDTH, console::TITLE_BAR_HEIGHT, render(expected.path), console::TEXT_COLUMN * console::CELL_WIDTH, 0,
            RGB_TITLE_TEXT, RGB_TITLE_BAR, "title '" + expected.path + "'", &report);
    compare(frame, 0, console::TITLE_BAR_HEIGHT, console::SCREEN_WIDTH, console::FIRST_ENTRY_ROW * console::CELL_HEIGHT, none, 0, 0, RGB_BACKGROUND,
            RGB_BACKGROUND, "gap below the title bar", &report);

    Glyphs arrow = render("->");
    int skip = row_top_skip();
    for (int row = console::FIRST_ENTRY_ROW; row <= console::LAST_ARROW_ROW; row++) {
        int top = row * console::CELL_HEIGHT;
        // Offset 7 puts entry 7 on row 2 and entry 20 on row 15.
        size_t index = static_cast<size_t>(expected.offset + row - console::FIRST_ENTRY_ROW);
        if (index < expected.entries.size()) {
            const ReadEntry &e = expected.entries[index];
            compare(frame, ARROW_WIDTH, top + skip, console::SCREEN_WIDTH, top + console::CELL_HEIGHT, render(e.name),
                    ARROW_WIDTH, top, e.is_dir ? RGB_DIRECTORY : RGB_FILE, RGB_BACKGROUND,
                    "row " + std::to_string(row) + " (entry " + std::to_string(index) + ", " +
                        (e.is_dir ? "directory" : "file") + " '" + e.name + "')",
                    &report);
        } else {
            // Rows past the end of the listing must be blank, which catches names left over from a
            // longer listing.
            compare(frame, ARROW_WIDTH, top + skip, console::SCREEN_WIDTH, top + console::CELL_HEIGHT, none, 0, 0,
                    RGB_BACKGROUND, RGB_BACKGROUND, "row " + std::to_string(row) + " (no entry)", &report);
        }
        // The arrow column is checked on each row, not just the expected one, so a second arrow or
        // one that was not erased is reported too.
        bool on = row == expected.cursor_row;
        compare(frame, 0, top + skip, ARROW_WIDTH, top + console::CELL_HEIGHT, on ? arrow : none, 0, top,
                RGB_DIRECTORY, RGB_BACKGROUND,
                "arrow column of row " + std::to_string(row) + (on ? " (arrow)" : " (empty)"), &report);
    }
    std::string problems = report.str();
    if (problems.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << frame.path << " differs from the expected screen:" << problems
                                         << "\n  the frame shows: " << describe(frame);
}

static int count_in_row(const Frame &frame, int x0, int x1, int row, Rgb colour)
{
    int top = row * console::CELL_HEIGHT + row_top_skip();
    // The height is what remains of the cell below the skipped lines, so glyphs hanging down from
    // the row above are not counted for this row.
    return count_colour(frame.surface, x0, top, x1 - x0, row * console::CELL_HEIGHT + console::CELL_HEIGHT - top, colour);
}

std::vector<int> rows_with(const Frame &frame, Rgb colour)
{
    std::vector<int> rows;
    // A frame that did not load gives an empty list, the same as a frame with no such pixels.
    for (int row = console::FIRST_ENTRY_ROW; frame.surface != nullptr && row <= console::LAST_ARROW_ROW; row++)
        if (count_in_row(frame, ARROW_WIDTH, console::SCREEN_WIDTH, row, colour) > 0)
            rows.push_back(row);
    return rows;
}

std::vector<int> arrow_rows(const Frame &frame)
{
    std::vector<int> rows;
    // Directory names share the arrow's colour but start at ARROW_WIDTH, so stopping there keeps
    // them from counting as arrows.
    for (int row = console::FIRST_ENTRY_ROW; frame.surface != nullptr && row <= console::LAST_ARROW_ROW; row++)
        if (count_in_row(frame, 0, ARROW_WIDTH, row, RGB_DIRECTORY) > 0)
            rows.push_back(row);
    return rows;
}

int title_text_pixels(const Frame &frame)
{
    if (frame.surface == nullptr)
        return 0;
    return count_colour(frame.surface, 0, 0, console::SCREEN_WIDTH, console::TITLE_BAR_HEIGHT, RGB_TITLE_TEXT);
}

static std::string join(const std::vector<int> &rows)
{
    std::string s;
    for (int r : rows)
        s += (s.empty() ? "" : " ") + std::to_string(r);
    return s.empty() ? "none" : s;
}

std::string describe(const Frame &frame)
{
    if (frame.surface == nullptr)
        return "no frame";
    int bar = count_colour(frame.surface, 0, 0, console::SCREEN_WIDTH, console::TITLE_BAR_HEIGHT, RGB_TITLE_BAR);
    // Counted over the whole screen, unlike the title bar's two counts.
    int background = count_colour(frame.surface, 0, 0, console::SCREEN_WIDTH, console::SCREEN_HEIGHT, RGB_BACKGROUND);
    return "title bar pixels " + std::to_string(bar) + ", title text pixels " +
           std::to_string(title_text_pixels(frame)) + ", background pixels " + std::to_string(background) +
           "; directory rows " + join(rows_with(frame, RGB_DIRECTORY)) + "; file rows " +
           join(rows_with(frame, RGB_FILE)) + "; arrow rows " + join(arrow_rows(frame));
}

bool same_pixels(const Frame &a, const Frame &b)
{
    // Two frames that both failed to load do not count as the same, so a comparison cannot pass on
    // missing files.
    if (a.surface == nullptr || b.surface == nullptr || a.surface->w != b.surface->w ||
        a.surface->h != b.surface->h)
        return false;
    for (int y = 0; y < a.surface->h; y++)
        for (int x = 0; x < a.surface->w; x++)
            if (!(pixel_at(a.surface, x, y) == pixel_at(b.surface, x, y)))
                return false;
    return true;
}
