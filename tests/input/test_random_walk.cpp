// A seeded random walk through the buttons: presses, releases and other
// events go one at a time through SDL's real queue into poll_input, over
// real trees, and every step is checked against what must always hold.
#include "caught_stdout.h"
#include "console.h"
#include "flip_counter.h"
#include "input/joystick_input.h"
#include "input_helpers.h"
#include "joystick_events.h"
#include "screen/screen_drawing.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <ftw.h>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The walk repeats exactly for one seed on one file system (readdir's
// order comes from it). TAVRO_WALK_SEED tries another.
const unsigned DEFAULT_SEED = 20261218;
const int EVENTS_PER_PHASE = 1200;

// Launchers that cannot start: "*" on files without any execute bit
// (root cannot exec those either), an absolute path that does not exist,
// and a relative one that no directory of the tree holds.
const char RULES[] = "run *\ntxt /nonexistent/tavro-walk/launcher\ndat bin/missing\n";
const char *const SUFFIXES[] = {".run", ".txt", ".dat", ""};

std::string command_for(const std::string &name)
{
    auto ends = [&](const char *s) { return name.size() >= strlen(s) && name.rfind(s) == name.size() - strlen(s); };
    if (ends("run"))
        return "./" + name;
    if (ends("txt"))
        return "/nonexistent/tavro-walk/launcher";
    if (ends("dat"))
        return "bin/missing";
    return "";
}

// Names without descenders, so each stays inside its own row's cells.
struct WalkTree {
    TempDir tmp;
    // tmp/c1/c2/walk/tree: each phase is fenced in below tree, and the
    // levels above keep even a few parent steps in one drain inside tmp.
    std::string walk = tmp / "c1/c2/walk";
    std::string tree = walk + "/tree";
    std::string rules = tmp / "tavro.conf";
    std::set<std::string> exec_lines;  // every "Exec:" line the walk may print

    void files(const std::string &dir, int n, int first)
    {
        for (int i = first; i < first + n; i++) {
            char name[32];
            snprintf(name, sizeof name, "f%03d%s", i, SUFFIXES[i % 4]);
            write_file(dir + "/" + name, "", 0644);
            std::string command = command_for(name);
            if (!command.empty())
                exec_lines.insert("Exec: " + command + " " + name);
        }
    }

    WalkTree()
    {
        for (const std::string &d : {tmp / "c1", tmp / "c1/c2", walk, tree})
            make_dir(d);
        write_file(rules, RULES);
        // Listing sizes with "." and "..": tree 11, d2 2, d16 16, d17 17,
        // d30 30, d255 255; nested directories below d30 and nest.
        for (const char *d : {"d2", "d16", "d17", "d30", "d255", "nest", "nest/n1", "nest/n1/n2"})
            make_dir(tree + "/" + d);
        files(tree, 3, 1);
        files(tree + "/d16", 14, 1);
        for (const char *d : {"e1", "e2", "e3"})
            make_dir(tree + "/d17/" + d);
        files(tree + "/d17", 12, 1);
        // Twenty directories: entered from far down the list, into a
        // listing shorter than the offset was.
        for (int i = 1; i <= 20; i++)
            make_dir(tree + "/d30/s" + std::to_string(i));
        make_dir(tree + "/d30/s20/inner");
        make_dir(tree + "/d30/s20/inner/inmost");
        files(tree + "/d30/s20/inner/inmost", 2, 1);
        files(tree + "/d30", 8, 1);
        files(tree + "/d255", 253, 1);
        files(tree + "/nest/n1/n2", 5, 1);
    }
};

// No file the walk can reach may be executable: a launch that worked
// would replace the test process.
int executable_files = 0;
int count_executable(const char *, const struct stat *st, int type, struct FTW *)
{
    if (type == FTW_F && (st->st_mode & 0111) != 0)
        executable_files++;
    return 0;
}

// Pixels of a text as draw_text puts it at column `col`: those past the
// screen's right edge are cut off. -1 if a glyph reaches below its row.
int text_pixels(TTF_Font *font, const std::string &text, int col)
{
    SDL_Surface *s = TTF_RenderText_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 0});
    if (s == nullptr)
        return 0;
    int n = 0;
    bool below = false;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; y++) {
        const Uint8 *line = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w && col * console::CELL_WIDTH + x < console::SCREEN_WIDTH; x++) {
            if (line[x] == s->format->colorkey)
                continue;
            below = below || y >= console::CELL_HEIGHT;
            n++;
        }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return below ? -1 : n;
}

struct Phase {
    const char *what;
    std::string start;  // relative to the tree
    int cut_to;         // the listing is cut to this many entries; -1 not
};

struct Walk {
    BrowserState state;
    DirListing listing;
    LaunchRules rules;
    WalkTree tree;
    std::string walk_root;
    std::mt19937 rng;
    unsigned seed;
    std::map<std::string, int> pixels_of;  // text -> pixels drawn
    std::set<int> held;                    // buttons pressed, not released
    std::deque<std::string> recent;        // the last events, for a report
    const char *phase = "";
    int event = 0;
    // What the walk got to, so a run that never reached a part shows.
    int redraws = 0, entered = 0, bounces = 0, quits = 0, longest_offset = 0;

    unsigned pick(unsigned n) { return rng() % n; }

    int glyphs(const std::string &text, int col)
    {
        auto it = pixels_of.find(text);
        if (it == pixels_of.end())
            it = pixels_of.emplace(text, text_pixels(state.font, text, col)).first;
        return it->second;
    }

    // One random event into SDL's queue. Buttons already held are the
    // likely ones to be released, so holds stay short.
    std::string push_random()
    {
        static const int BUTTONS[] = {
            GP2X_BUTTON_UP, GP2X_BUTTON_UP, GP2X_BUTTON_UP, GP2X_BUTTON_UP,
            GP2X_BUTTON_DOWN, GP2X_BUTTON_DOWN, GP2X_BUTTON_DOWN, GP2X_BUTTON_DOWN,
            GP2X_BUTTON_Y, GP2X_BUTTON_Y, GP2X_BUTTON_X, GP2X_BUTTON_X,
            GP2X_BUTTON_R, GP2X_BUTTON_CLICK, GP2X_BUTTON_L, GP2X_BUTTON_START,
            GP2X_BUTTON_UPLEFT, GP2X_BUTTON_A,
            19, 200,  // numbers no button has
        };
        SDL_Event e;
        memset(&e, 0, sizeof e);
        unsigned kind = pick(100);
        std::string what;
        if (kind < 15) {
            static const Uint8 OTHERS[] = {SDL_KEYDOWN, SDL_MOUSEMOTION, SDL_QUIT, SDL_USEREVENT};
            static const char *const NAMES[] = {"key", "mouse", "quit", "user"};
            unsigned o = pick(4);
            e.type = OTHERS[o];
            if (e.type == SDL_KEYDOWN)
                e.key.keysym.sym = SDLK_DOWN;
            what = std::string("other ") + NAMES[o];
        } else {
            bool release = kind >= 60;
            int button = BUTTONS[pick(sizeof BUTTONS / sizeof BUTTONS[0])];
            // Start is let go soon: a step with it held draws no arrow,
            // so its screen is not checked.
            if (release && held.count(GP2X_BUTTON_START) != 0 && pick(2) == 0) {
                button = GP2X_BUTTON_START;
            } else if (release && !held.empty() && pick(5) != 0) {
                auto it = held.begin();
                std::advance(it, pick(static_cast<unsigned>(held.size())));
                button = *it;
            }
            if (release)
                held.erase(button);
            else
                held.insert(button);
            e = joy_button_event(release ? SDL_JOYBUTTONUP : SDL_JOYBUTTONDOWN, button);
            what = (release ? "release " : "press ") + std::to_string(button);
        }
        if (SDL_PushEvent(&e) != 0)
            return "";
        return what;
    }

    std::string where() const
    {
        return "cursor_row=" + std::to_string(state.cursor_row) + " offset=" + std::to_string(state.offset) +
               " count=" + std::to_string(listing.count) + " flags={" + flags_set(state) + "} cwd=" +
               current_dir();
    }

    // 2 <= cursor_row <= console::LAST_ARROW_ROW, 0 <= offset < max(count, 1), flags 0 or 1.
    std::string check_state(int result) const
    {
        if (state.cursor_row < console::FIRST_ENTRY_ROW || state.cursor_row > console::LAST_ARROW_ROW)
            return "cursor_row out of 2..15";
        if (state.offset < 0 || state.offset >= std::max(listing.count, 1))
            return "offset out of 0..max(count,1)-1";
        for (const FlagField &f : FLAG_FIELDS)
            if (state.*f.field != 0 && state.*f.field != 1)
                return std::string("flag ") + f.name + " is " + std::to_string(state.*f.field);
        if (result != state.quit)
            return "poll_input returned " + std::to_string(result) + " with quit " + std::to_string(state.quit);
        return "";
    }

    // The screen against the listing: rows 2 to 15 hold the entries from
    // offset on, each exactly as many pixels of its kind's colour as its
    // name has, nothing in the other colour; one arrow, on cursor_row.
    std::string check_screen()
    {
        SDL_Surface *screen = state.screen;
        const Uint32 bg = SDL_MapRGB(screen->format, RGB_BACKGROUND.r, RGB_BACKGROUND.g, RGB_BACKGROUND.b);
        const Uint32 kind_colour[2] = {
            SDL_MapRGB(screen->format, RGB_DIRECTORY.r, RGB_DIRECTORY.g, RGB_DIRECTORY.b),
            SDL_MapRGB(screen->format, RGB_FILE.r, RGB_FILE.g, RGB_FILE.b)};
        const int arrow_width = console::TEXT_COLUMN * console::CELL_WIDTH;
        const int bpp = screen->format->BytesPerPixel;
        std::string problem;
        std::vector<int> arrows;
        SDL_LockSurface(screen);
        for (int row = console::FIRST_ENTRY_ROW; row <= console::LAST_ARROW_ROW && problem.empty(); row++) {
            int arrow = 0, stray = 0, in_kind[2] = {0, 0};
            for (int y = row * console::CELL_HEIGHT; y < (row + 1) * console::CELL_HEIGHT; y++) {
                const Uint8 *line = static_cast<const Uint8 *>(screen->pixels) + y * screen->pitch;
                for (int x = 0; x < screen->w; x++) {
                    const Uint8 *p = line + x * bpp;
                    Uint32 v = bpp == 4 ? *reinterpret_cast<const Uint32 *>(p)
                               : bpp == 2 ? *reinterpret_cast<const Uint16 *>(p)
                               : bpp == 3 ? static_cast<Uint32>(p[0] | p[1] << 8 | p[2] << 16)
                                          : *p;
                    if (v == bg)
                        continue;
                    if (x < arrow_width)
                        (v == kind_colour[KIND_DIRECTORY] ? arrow : stray)++;
                    else if (v == kind_colour[KIND_DIRECTORY])
                        in_kind[KIND_DIRECTORY]++;
                    else if (v == kind_colour[KIND_FILE])
                        in_kind[KIND_FILE]++;
                    else
                        stray++;
                }
            }
            if (arrow > 0)
                arrows.push_back(row);
            int i = state.offset + row - console::FIRST_ENTRY_ROW;
            int want[2] = {0, 0};
            std::string shown = "no entry";
            if (i < listing.count) {
                int kind = listing.kinds[i];
                want[kind] = glyphs(listing.names[i], console::TEXT_COLUMN);
                shown = std::string(kind == KIND_DIRECTORY ? "directory " : "file ") + listing.names[i];
            }
            if (stray > 0)
                problem = "row " + std::to_string(row) + ": " + std::to_string(stray) + " pixels in no colour of the browser";
            else if (in_kind[0] != want[0] || in_kind[1] != want[1])
                problem = "row " + std::to_string(row) + " should show " + shown + " (" + std::to_string(want[0]) +
                          " directory, " + std::to_string(want[1]) + " file pixels), shows " +
                          std::to_string(in_kind[0]) + " and " + std::to_string(in_kind[1]);
            else if (row == state.cursor_row && arrow != glyphs("->", 0))
                problem = "the arrow on row " + std::to_string(row) + " has " + std::to_string(arrow) + " pixels";
        }
        SDL_UnlockSurface(screen);
        if (problem.empty() && arrows != std::vector<int>{state.cursor_row}) {
            problem = "arrows on rows";
            for (int r : arrows)
                problem += " " + std::to_string(r);
            if (arrows.empty())
                problem += " none";
        }
        return problem;
    }

    std::string report(const std::string &problem) const
    {
        std::string text = "seed " + std::to_string(seed) + " (TAVRO_WALK_SEED=" + std::to_string(seed) +
                           " repeats it), phase \"" + phase + "\", event " + std::to_string(event) + ": " +
                           problem + "\n  after: " + where() + "\n  last events:";
        for (const std::string &e : recent)
            text += " [" + e + "]";
        return text;
    }

    // The start of a phase, as the browser starts: a fresh state and the
    // listing of the start directory, drawn.
    void start(const Phase &p)
    {
        phase = p.what;
        recent.clear();
        held.clear();
        init_state(&state);
        if (chdir((tree.tree + "/" + p.start).c_str()) != 0)
            return;
        read_directory(&listing);
        if (p.cut_to >= 0)
            listing.count = p.cut_to;
        if (p.cut_to == 0)
            listing.path[0] = '\0';
        draw_screen(&state, &listing);
    }

    // Walks one phase; "" when every step held.
    std::string run(const Phase &p)
    {
        start(p);
        std::string fence = current_dir();
        if (fence.rfind(walk_root + "/", 0) != 0)
            return report("the phase does not start inside the walk's tree");
        if (std::string problem = check_screen(); !problem.empty())
            return report("at the start: " + problem);
        for (event = 0; event < EVENTS_PER_PHASE; event++) {
            drain_events();
            std::string what = push_random();
            if (what.empty())
                return report(std::string("SDL_PushEvent failed: ") + SDL_GetError());
            recent.push_back(what);
            if (recent.size() > 16)
                recent.pop_front();
            std::string path_before = listing.path;
            int flips_before = flip_count;

            int result = poll_input(&state, &listing, &rules);

            if (std::string problem = check_state(result); !problem.empty())
                return report(problem);
            if (listing.count == MAX_ENTRIES)
                longest_offset = std::max(longest_offset, state.offset);
            quits += result;
            bool drew = flip_count != flips_before;
            if (drew && result == 0) {
                if (std::string problem = check_screen(); !problem.empty())
                    return report(problem);
            }
            if (flip_count - flips_before > 2)
                redraws++;
            if (path_before != listing.path)
                entered++;
            // The fence: a step that left the phase's directory is taken
            // back to it, as if it had been entered. So each phase stays
            // with its listing, and the walk never gets near a directory
            // that the test did not make.
            std::string cwd = current_dir();
            if (cwd != fence && cwd.rfind(fence + "/", 0) != 0) {
                bounces++;
                if (chdir((tree.tree + "/" + p.start).c_str()) != 0)
                    return report("cannot go back into the tree");
                read_directory(&listing);
                state.cursor_row = console::FIRST_ENTRY_ROW;
                state.offset = 0;
                draw_screen(&state, &listing);
            }
        }
        return "";
    }
};

}  // namespace

TEST(RandomWalk, EveryStepKeepsTheStateAndTheScreenRight)
{
    Walk w;
    if (!open_test_screen(&w.state))
        return;
    const char *seed_env = getenv("TAVRO_WALK_SEED");
    w.seed = seed_env != nullptr && *seed_env ? static_cast<unsigned>(strtoul(seed_env, nullptr, 10)) : DEFAULT_SEED;
    w.rng.seed(w.seed);
    w.walk_root = real_path(w.tree.walk);
    ASSERT_FALSE(w.walk_root.empty());

    nftw(w.tree.walk.c_str(), count_executable, 16, FTW_PHYS);
    ASSERT_EQ(executable_files, 0) << "a launch in the walk could replace the test process";
    struct stat st;
    ASSERT_NE(stat("/nonexistent", &st), 0);
    ASSERT_EQ(load_rules(w.tree.rules.c_str(), &w.rules), 1);
    ASSERT_EQ(w.rules.count, 3);
    ASSERT_EQ(alloc_listing(&w.listing), MAX_ENTRIES);
    for (const std::string &name : {std::string("->"), std::string("d255"), std::string("f253.dat")})
        ASSERT_GT(w.glyphs(name, name == "->" ? 0 : console::TEXT_COLUMN), 0) << name << " must stay inside its row";

    // readdir always gives "." and "..": the listing of one entry is the
    // tree's, cut to its first entry as if the rest had been removed, and
    // the empty one is what a failed first read leaves.
    const Phase phases[] = {
        {"empty listing", "", 0},
        {"one entry", "", 1},
        {"2 entries", "d2", -1},
        {"16 entries", "d16", -1},
        {"17 entries", "d17", -1},
        {"30 entries", "d30", -1},
        {"255 entries", "d255", -1},
    };
    // Window-system events would add steps of their own.
    Uint8 active = SDL_EventState(SDL_ACTIVEEVENT, SDL_IGNORE);
    Uint8 expose = SDL_EventState(SDL_VIDEOEXPOSE, SDL_IGNORE);
    ScopedChdir back_after(w.tree.tree);
    std::string problem;
    {
        // The failed launches print their "Exec:" lines: they are checked
        // afterwards.
        std::string out = with_stdout_caught([&] {
            for (const Phase &p : phases) {
                problem = w.run(p);
                if (!problem.empty())
                    break;
            }
        });
        SDL_EventState(SDL_ACTIVEEVENT, active);
        SDL_EventState(SDL_VIDEOEXPOSE, expose);
        ASSERT_EQ(problem, "");

        // Every line is the Exec line of a file of the tree, whose
        // launcher then failed to start.
        int launches = 0;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
            EXPECT_EQ(w.tree.exec_lines.count(line), 1u) << "unexpected output: " << line;
            launches++;
            start = end == std::string::npos ? out.size() : end + 1;
        }
        printf("walk: seed %u, %d events, %d redraws, %d directory changes, %d failed launches, "
               "%d quit steps, %d fenced back, deepest offset in 255 entries %d\n",
               w.seed, EVENTS_PER_PHASE * static_cast<int>(sizeof phases / sizeof phases[0]), w.redraws,
               w.entered, launches, w.quits, w.bounces, w.longest_offset);
        // The walk must have reached what it is there to check.
        EXPECT_GT(launches, 0);
        EXPECT_GT(w.entered, 0);
        EXPECT_GE(w.longest_offset, console::PAGE_SIZE) << "the walk never paged through the 255 entries";
    }
}
