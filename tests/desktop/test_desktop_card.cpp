// tavro-desktop on a FAT card written as Windows and cameras write one
// (bare 8.3 names in capitals, mtools into an image, mounted with
// fusefat, which shows them in capitals): each frame of its window is held,
// pixel for pixel, to the device program run natively
// (tavro_device_frames) on the card as the console's kernel shows it, at
// /mnt/sd, in FAT's order: the names written out below in lower case, not
// made by the code under test. And what it says of a launch from the
// card: a launcher missing from it, and one on it, started by its path on
// this PC in the card's folder. Given the card's root, it takes tavro's
// folder as tavro-check does, and leaves out the volume label.
#include "child.h"
#include "frames.h"
#include "fs_images.h"
#include "temp_tree.h"
#include "window_program.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const int FRAME_LIMIT_MS = 10000;
const int FRAME_BYTES = console::SCREEN_WIDTH * console::SCREEN_HEIGHT * 3;

// One entry of the card, in the order it is written (FAT's): its path in
// the image, and as the console shows it; "" as content for a folder.
struct CardEntry {
    const char *card;
    const char *console;
    bool folder;
    std::string content;
};

const char *const PICO = "#!/bin/sh\necho \"pico $1 in $(pwd)\" >> \"$TAVRO_TEST_LOG\"\n";

std::vector<CardEntry> card_entries()
{
    return {
        {"/TAVRO", "tavro", true, ""},
        {"/TAVRO/tavro.gpe", "tavro/tavro.gpe", false, ""},
        {"/TAVRO/Vera.ttf", "tavro/Vera.ttf", false, read_file(TAVRO_VERA_TTF)},
        {"/TAVRO/tavro.conf", "tavro/tavro.conf", false, "gpe *\nsmd /mnt/sd/emu/pico.gpe\ngba /mnt/sd/gpsp/gpsp.gpe\n"},
        {"/GAMES", "games", true, ""},
        {"/GAMES/TETRIS.GPE", "games/tetris.gpe", false, ""},
        {"/GAMES/SONIC.SMD", "games/sonic.smd", false, ""},
        {"/GAMES/METROID.GBA", "games/metroid.gba", false, ""},
        {"/GAMES/Zelda.gba", "games/Zelda.gba", false, ""},
        {"/EMU", "emu", true, ""},
        {"/EMU/PICO.GPE", "emu/pico.gpe", false, PICO},
    };
}

// The keys, and the GP2X buttons they stand for: L (Backspace) up to
// /mnt/sd, down to games and into it, Enter on tetris.gpe (gpe *), on
// sonic.smd (its launcher on the card) and metroid.gba (its launcher
// missing).
struct Key {
    const char *name;
    int button;
};
const Key WALK[] = {{"BackSpace", 10}, {"Down", 4}, {"Down", 4}, {"Down", 4}, {"Return", 11},
                    {"Down", 4},      {"Down", 4}, {"Return", 11}, {"Down", 4}, {"Return", 11},
                    {"Down", 4},      {"Return", 11}};

// tavro_device_frames on the card as the console shows it: every frame,
// the start's, then one after each press and each release.
std::vector<std::string> native_frames(const std::string &work, std::string *printed)
{
    std::string source = work + "/console", order = work + "/order", out = work + "/frames.rgb";
    make_dir(source);
    std::ofstream lines(order);
    for (const CardEntry &entry : card_entries()) {
        lines << (entry.folder ? "d " : "f ") << entry.console << "\n";
        if (entry.folder)
            make_dir(source + "/" + entry.console);
        else
            write_file(source + "/" + entry.console, entry.content, 0755);
    }
    lines.close();
    std::string command = std::string(TAVRO_DEVICE_FRAMES_BINARY) + " " + order + " " + source + " tavro " + out;
    for (const Key &key : WALK)
        command += " +" + std::to_string(key.button) + " -" + std::to_string(key.button);
    command += " > " + work + "/printed";
    int status = system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    *printed = read_file(work + "/printed");
    std::string bytes = read_file(out);
    std::vector<std::string> frames;
    for (size_t at = 0; at + FRAME_BYTES <= bytes.size(); at += FRAME_BYTES)
        frames.push_back(bytes.substr(at, FRAME_BYTES));
    return frames;
}

// How many pixels of the window's frame differ from the native one.
int differing(const Frame &frame, const std::string &native)
{
    SDL_Surface *s = frame.surface;
    if (s == nullptr)
        return -1;
    int differ = 0;
    for (int y = 0; y < console::SCREEN_HEIGHT; y++)
        for (int x = 0; x < console::SCREEN_WIDTH; x++) {
            Rgb shown = pixel_at(s, x, y);
            const unsigned char *n = reinterpret_cast<const unsigned char *>(native.data()) +
                                     (y * console::SCREEN_WIDTH + x) * 3;
            differ += shown.r != n[0] || shown.g != n[1] || shown.b != n[2];
        }
    return differ;
}

// Grabs the window until it shows the native frame, or the time is up.
::testing::AssertionResult shows_native(WindowProgram &program, const std::string &native, const std::string &name)
{
    int differ = -1;
    for (int waited = 0; waited < FRAME_LIMIT_MS; waited += 20) {
        Frame frame(program.grab(name));
        differ = differing(frame, native);
        if (differ == 0)
            return ::testing::AssertionSuccess();
        usleep(20000);
    }
    return ::testing::AssertionFailure() << name << ": " << differ << " pixels differ from the native frame";
}

// How the card is made and tavro-desktop started on it: DIR, under the
// card's mount, and the volume label mkfs.vfat gives it ("" for none).
// Given the card's root, it finds TAVRO by itself, as tavro-check does,
// and says so; the label, which fusefat lists in the root, is not shown
// (the frames at /mnt/sd hold it to the console's, which has none).
struct CardStart {
    const char *case_name;
    const char *label;
    const char *dir;
    const char *found;  // what it says of the start it found under DIR, after the mount's path
};
const CardStart CARD_STARTS[] = {
    {"tavro's folder", "", "/TAVRO", nullptr},
    {"the card's root, with a label", "GP2XCARD", "",
     "/TAVRO (on the console: /mnt/sd/tavro) holds tavro.gpe, so tavro starts there\n"},
};

// The card made as `start` says, its frames held to the native ones and
// what it says of its start and its launches held to what is written.
void walk_the_card(const CardStart &start)
{
    TempDir work;
    FuseMount card;  // unmounted before work is removed
    MountTrouble trouble;
    std::string image = work / "card.img";
    bool made = *start.label != '\0' ? make_labelled_fat_image(image, start.label, &trouble)
                                      : make_fat_image(image, &trouble);
    for (const CardEntry &entry : card_entries())
        made = made && (entry.folder ? fat_image_mkdir(image, entry.card, &trouble)
                                     : fat_image_put(image, entry.card, entry.content, &trouble));
    if (!made || !mount_fat_image(image, work / "card", &card, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    std::string printed;
    std::vector<std::string> native = native_frames(work.path, &printed);
    ASSERT_EQ(native.size(), 1 + 2 * std::size(WALK)) << "a frame for the start, each press and each release";

    std::string log = work / "launches";
    setenv("TAVRO_TEST_LOG", log.c_str(), 1);
    WindowProgram program;
    ASSERT_TRUE(program.start({TAVRO_DESKTOP_BINARY, card.dir + start.dir}, work.path));
    ASSERT_TRUE(program.wait_for_window());
    EXPECT_TRUE(shows_native(program, native[0], "start"));
    for (size_t i = 0; i < std::size(WALK); i++) {
        ASSERT_TRUE(program.keys({WALK[i].name}));
        // The release's frame, which the press's stands before.
        EXPECT_TRUE(shows_native(program, native[2 * i + 2], "after key " + std::to_string(i + 1)));
    }
    ASSERT_TRUE(program.keys({"Escape"}));
    ASSERT_TRUE(program.wait_exit(10000));
    unsetenv("TAVRO_TEST_LOG");

    std::string execs = "Exec: ./tetris.gpe tetris.gpe\nExec: /mnt/sd/emu/pico.gpe sonic.smd\n"
                        "Exec: /mnt/sd/gpsp/gpsp.gpe metroid.gba\n";
    EXPECT_EQ(program.out(), execs);
    std::string native_execs;
    for (size_t at = 0, end; at < printed.size(); at = end + 1) {
        end = printed.find('\n', at);
        end = end == std::string::npos ? printed.size() : end;
        if (printed.compare(at, 6, "Exec: ") == 0)
            native_execs += printed.substr(at, end - at) + "\n";
    }
    EXPECT_EQ(native_execs, execs) << "the same starts as the device program";
    // tetris.gpe is empty: this PC cannot run it, and says so by its path
    // on the card; the card's own emulator runs from the card's folder, with
    // the name as this PC spells it; gpsp is nowhere on the card.
    std::string err = program.err();
    if (start.found != nullptr) {
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), "tavro-desktop: " + card.dir + start.found);
    }
    EXPECT_NE(err.find("tavro-desktop: cannot start " + card.dir + "/GAMES/TETRIS.GPE: "), std::string::npos) << err;
    EXPECT_NE(err.find("tavro-desktop: cannot start /mnt/sd/gpsp/gpsp.gpe: not on the card (looked for under " +
                       card.dir + ")\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(read_file(log), "pico SONIC.SMD in " + card.dir + "/GAMES\n");
}

}  // namespace

TEST(DesktopCard, ShowsAFatCardOfCapitalsAsTheConsoleFrameForFrame)
{
    if (!desktop_tests_can_run())
        return;
    if (geteuid() != 0)
        GTEST_SKIP() << "tavro_device_frames mounts a tmpfs on /mnt: it needs root";
    for (const CardStart &start : CARD_STARTS) {
        SCOPED_TRACE(start.case_name);
        walk_the_card(start);
        if (::testing::Test::IsSkipped())
            return;
    }
}

// Where tavro is in two folders of the card it is given, tavro-desktop
// starts in neither: as tavro-check does, it names both, nearest the top
// first, and the command line that takes the first, and stops with
// status 2 before it opens a window.
TEST(DesktopCard, AsksWhichTavroWhereTheCardHoldsTwo)
{
    TempDir work;
    FuseMount card;  // unmounted before work is removed
    MountTrouble trouble;
    std::string image = work / "card.img";
    bool made = make_fat_image(image, &trouble);
    for (const char *folder : {"/TAVRO", "/OLD", "/OLD/TAVRO"})
        made = made && fat_image_mkdir(image, folder, &trouble);
    for (const char *program : {"/TAVRO/TAVRO.GPE", "/OLD/TAVRO/TAVRO.GPE"})
        made = made && fat_image_put(image, program, "", &trouble);
    if (!made || !mount_fat_image(image, work / "card", &card, &trouble)) {
        if (skip_or_fail(trouble))
            GTEST_SKIP() << trouble.why;
        return;
    }
    for (bool sd : {false, true}) {
        SCOPED_TRACE(sd ? "with --sd" : "a FAT mount");
        std::vector<std::string> argv{TAVRO_DESKTOP_BINARY, card.dir};
        if (sd)
            argv.insert(argv.begin() + 1, {"--sd", card.dir});
        ChildResult run = run_in_child([&] {
            dup2(1, 2);
            return exec_in(argv, work.path, {"SDL_VIDEODRIVER=dummy"});
        });
        EXPECT_EQ(run.exit_code(), 2);
        EXPECT_EQ(run.out, "tavro-desktop: tavro is in 2 folders of " + card.dir + ":\n  " + card.dir + "/TAVRO\n  " +
                               card.dir + "/OLD/TAVRO\nName the one the menu starts: tavro-desktop " +
                               (sd ? "--sd " + card.dir + " " : "") + card.dir + "/TAVRO\n");
    }
}
