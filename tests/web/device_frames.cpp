// tavro_device_frames ORDER SOURCE START OUT STEP...
//
// The console's main, compiled as tavro-desktop compiles it
// (tavro_device_main), natively on the real SDL 1.2 and SDL_ttf under
// SDL's dummy driver, on a card laid out at /mnt/sd as the page lays it
// out, driven by a button script; every frame goes to OUT. The Screen
// view's test holds the page's canvas to these frames.
//
// ORDER lists the card's entries as the page makes them, one a line:
// "d PATH" for a folder, "f PATH" for a file, PATH from the card's root,
// a folder before what it holds. SOURCE holds the files (their bytes are
// copied). START is the folder tavro starts in ("." for the root).
// A STEP is "+N" or "-N": a press or release of GP2X button N. After the
// last step Start is pressed, if tavro still runs.
//
// The card is made in a private mount namespace, on a tmpfs mounted on
// /mnt, so that the title bar says /mnt/sd as on the console and in the
// page; each folder is made so that readdir lists it in ORDER's order,
// and that is checked before tavro starts. Needs the right to mount
// (root).
//
// Its own seams, the page's in kind: next_event hands out one step at a
// time, and when a step's events are drained (or at the start) writes
// the screen as tavro left it, if tavro showed it since; run_launcher
// prints "launch: COMMAND NAME" and starts nothing; the screen is a
// 32-bit surface, as tavro-desktop's window on a 24-bit X display.
#include "input/joystick_input.h"
#include "launch/launch_rules.h"
#include "screen/screen_drawing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

int tavro_device_main();

namespace {

struct Step {
    int down;
    int button;
};

std::vector<Step> steps;
size_t next_step = 0;
bool step_handed = false;
bool start_pressed = false;
bool unshown = false;
SDL_Surface *screen = nullptr;
FILE *frames = nullptr;

[[noreturn]] void fail(const std::string &why)
{
    fprintf(stderr, "tavro_device_frames: %s\n", why.c_str());
    exit(2);
}

void write_frame()
{
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(screen->w) * screen->h * 3);
    SDL_LockSurface(screen);
    for (int y = 0; y < screen->h; y++) {
        const Uint8 *row = static_cast<const Uint8 *>(screen->pixels) + y * screen->pitch;
        for (int x = 0; x < screen->w; x++) {
            Uint32 pixel = reinterpret_cast<const Uint32 *>(row)[x];
            Uint8 r, g, b;
            SDL_GetRGB(pixel, screen->format, &r, &g, &b);
            rgb.push_back(r);
            rgb.push_back(g);
            rgb.push_back(b);
        }
    }
    SDL_UnlockSurface(screen);
    if (fwrite(rgb.data(), 1, rgb.size(), frames) != rgb.size())
        fail("cannot write the frames");
}

void button_event(SDL_Event *event, int down, int button)
{
    memset(event, 0, sizeof *event);
    event->jbutton.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event->jbutton.button = static_cast<Uint8>(button);
    event->jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
}

// A folder's entries in ORDER's order, and whether the file system
// lists a folder newest first (tmpfs) or oldest first.
std::map<std::string, std::vector<std::pair<std::string, bool>>> children;
std::vector<std::string> folders{""};

std::vector<std::string> listed(const std::string &path)
{
    std::vector<std::string> names;
    DIR *dir = opendir(path.c_str());
    if (dir == nullptr)
        fail("cannot read " + path + ": " + strerror(errno));
    while (const dirent *entry = readdir(dir))
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

bool lists_newest_first(const std::string &probe)
{
    std::filesystem::create_directory(probe);
    std::ofstream(probe + "/a").close();
    std::ofstream(probe + "/b").close();
    bool newest_first = listed(probe).front() == "b";
    std::filesystem::remove_all(probe);
    return newest_first;
}

void read_order(const char *path)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 3 || (line[0] != 'd' && line[0] != 'f') || line[1] != ' ')
            fail("a line of the order is not \"d PATH\" or \"f PATH\": " + line);
        std::string entry = line.substr(2);
        size_t slash = entry.rfind('/');
        std::string parent = slash == std::string::npos ? "" : entry.substr(0, slash);
        std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
        children[parent].push_back({name, line[0] == 'd'});
        if (line[0] == 'd')
            folders.push_back(entry);
    }
}

void lay_out(const std::string &source, const std::string &card)
{
    bool reverse = lists_newest_first(card + "/.probe");
    for (const std::string &folder : folders) {
        std::vector<std::pair<std::string, bool>> made = children[folder];
        if (reverse)
            std::reverse(made.begin(), made.end());
        std::string at = folder.empty() ? card : card + "/" + folder;
        std::string from = folder.empty() ? source : source + "/" + folder;
        for (const auto &[name, is_folder] : made) {
            if (is_folder)
                std::filesystem::create_directory(at + "/" + name);
            else
                std::filesystem::copy_file(from + "/" + name, at + "/" + name);
        }
    }
    for (const std::string &folder : folders) {
        std::vector<std::string> expected;
        for (const auto &child : children[folder])
            expected.push_back(child.first);
        if (listed(folder.empty() ? card : card + "/" + folder) != expected)
            fail("the tmpfs did not list /mnt/sd/" + folder + " in the order the entries were made in");
    }
}

void card_at_mnt_sd(const char *order, const char *source)
{
    if (unshare(CLONE_NEWNS) != 0)
        fail(std::string("cannot make a mount namespace: ") + strerror(errno));
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/mnt", "tmpfs", 0, "mode=0755") != 0)
        fail(std::string("cannot mount a tmpfs on /mnt: ") + strerror(errno));
    std::filesystem::create_directory("/mnt/sd");
    read_order(order);
    lay_out(source, "/mnt/sd");
}

}  // namespace

int next_event(SDL_Event *event)
{
    if (start_pressed) {
        start_pressed = false;
        return 0;
    }
    if (!step_handed) {
        if (unshown)
            write_frame();
        unshown = false;
        step_handed = true;
        if (next_step < steps.size()) {
            const Step &step = steps[next_step++];
            button_event(event, step.down, step.button);
        } else {
            button_event(event, 1, GP2X_BUTTON_START);
        }
        start_pressed = event->jbutton.type == SDL_JOYBUTTONDOWN && event->jbutton.button == GP2X_BUTTON_START;
        return 1;
    }
    step_handed = false;
    return 0;
}

int run_launcher(BrowserState *, const char *command, const char *name)
{
    printf("launch: %s %s\n", command, name);
    fflush(stdout);
    return 0;
}

int set_mouse_cursor()
{
    return SDL_ShowCursor(SDL_DISABLE);
}

SDL_Surface *open_screen()
{
    screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, 32, SDL_SWSURFACE);
    return screen;
}

int show_screen(SDL_Surface *)
{
    unshown = true;
    return 0;
}

int main(int argc, char **argv)
{
    if (argc < 5) {
        fputs("usage: tavro_device_frames ORDER SOURCE START OUT STEP...\n", stderr);
        return 2;
    }
    for (int i = 5; i < argc; i++) {
        char *end = nullptr;
        long button = strtol(argv[i] + 1, &end, 10);
        if ((argv[i][0] != '+' && argv[i][0] != '-') || *end != '\0' || button < 0 || button > 255)
            fail(std::string("a step is +N or -N: ") + argv[i]);
        steps.push_back({argv[i][0] == '+', static_cast<int>(button)});
    }
    frames = fopen(argv[4], "wb");
    if (frames == nullptr)
        fail(std::string("cannot write ") + argv[4]);
    card_at_mnt_sd(argv[1], argv[2]);
    if (chdir((std::string("/mnt/sd/") + argv[3]).c_str()) != 0)
        fail(std::string("cannot enter the start folder ") + argv[3]);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Start ends it without drawing; tavro has freed the screen by then.
    int status = tavro_device_main();
    fclose(frames);
    return status;
}
