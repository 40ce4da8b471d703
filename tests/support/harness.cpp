// Preloaded into the tavro binary by the end-to-end tests (LD_PRELOAD).
// It plays the script named by TAVRO_SCRIPT into SDL's event queue, one
// event for each poll_input call, and saves frames into TAVRO_FRAMES.
// Without TAVRO_SCRIPT every call goes straight on to SDL. The script
// format is described in tests/e2e/README.md.
#include "joystick_events.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum StepKind { STEP_PRESS, STEP_RELEASE, STEP_OTHER, STEP_FRAME, STEP_PAUSE };

struct Step {
    StepKind kind;
    int value;         // button, event type or milliseconds
    std::string name;  // frame name
    std::string text;  // as logged
};

struct Harness {
    bool loaded = false;
    bool active = false;
    std::vector<Step> steps;
    size_t next = 0;
    bool handed_out = false;  // the last poll returned a scripted event
    bool pausing = false;
    long long pause_end_ms = 0;
    bool done_logged = false;
    long flips = 0;
    int log_fd = STDERR_FILENO;
    std::string frames;
    // The screen as the last flip showed it: frames are what the user
    // saw, so drawing that was never flipped does not count.
    std::vector<Uint8> shown;
    int shown_w = 0, shown_h = 0, shown_pitch = 0;
};

Harness harness;

using PollFn = int (*)(SDL_Event *);
using FlipFn = int (*)(SDL_Surface *);

long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void log_line(const std::string &line)
{
    std::string text = line + "\n";
    // One write per line: the test may SIGKILL the program at any time.
    ssize_t put = write(harness.log_fd, text.data(), text.size());
    (void)put;
}

void fail(int line_no, const std::string &line, const std::string &why)
{
    log_line("error: line " + std::to_string(line_no) + ": " + why + ": " + line);
    harness.steps.clear();
}

bool parse_int(const std::string &word, int low, int high, int *value)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::atoi(word.c_str());
    return *value >= low && *value <= high;
}

bool parse_other(const std::string &word, int *type)
{
    if (word.empty() || word == "user")
        *type = SDL_USEREVENT;
    else if (word == "key")
        *type = SDL_KEYDOWN;
    else if (word == "quit")
        *type = SDL_QUIT;
    else
        return false;
    return true;
}

bool valid_frame_name(const std::string &name)
{
    return !name.empty() && name.size() < 64 && name[0] != '.' &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
               std::string::npos;
}

// False after logging why; the script then plays nothing.
bool parse_line(int line_no, const std::string &line)
{
    std::istringstream words(line);
    std::string verb, arg, extra;
    words >> verb >> arg >> extra;
    if (verb.empty() || verb[0] == '#')
        return true;
    if (!extra.empty()) {
        fail(line_no, line, "too many words");
        return false;
    }
    int value = 0;
    if (verb == "press" || verb == "release" || verb == "tap") {
        if (!parse_int(arg, 0, 255, &value)) {
            fail(line_no, line, "button must be 0 to 255");
            return false;
        }
        if (verb != "release")
            harness.steps.push_back({STEP_PRESS, value, "", "press " + arg});
        if (verb != "press")
            harness.steps.push_back({STEP_RELEASE, value, "", "release " + arg});
    } else if (verb == "other") {
        if (!parse_other(arg, &value)) {
            fail(line_no, line, "other takes key, user or quit");
            return false;
        }
        harness.steps.push_back({STEP_OTHER, value, "", "other " + (arg.empty() ? "user" : arg)});
    } else if (verb == "frame") {
        if (!valid_frame_name(arg) || harness.frames.empty()) {
            fail(line_no, line, "frame needs a plain name and TAVRO_FRAMES");
            return false;
        }
        harness.steps.push_back({STEP_FRAME, 0, arg, "frame " + arg});
    } else if (verb == "pause") {
        if (!parse_int(arg, 0, 600000, &value)) {
            fail(line_no, line, "pause takes milliseconds");
            return false;
        }
        harness.steps.push_back({STEP_PAUSE, value, "", "pause " + arg});
    } else {
        fail(line_no, line, "unknown step");
        return false;
    }
    return true;
}

void load_script()
{
    harness.loaded = true;
    const char *script = getenv("TAVRO_SCRIPT");
    if (script == nullptr)
        return;
    harness.active = true;
    const char *frames = getenv("TAVRO_FRAMES");
    if (frames != nullptr && *frames != '\0') {
        harness.frames = frames;
        std::string log = harness.frames + "/harness.log";
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0)
            harness.log_fd = fd;
    }
    std::ifstream in(script);
    if (!in) {
        log_line(std::string("error: cannot read ") + script);
        return;
    }
    log_line("start");
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        line_no++;
        if (!parse_line(line_no, line))
            return;
    }
}

SDL_Event make_event(const Step &step)
{
    SDL_Event event;
    memset(&event, 0, sizeof event);
    if (step.kind == STEP_OTHER) {
        event.type = static_cast<Uint8>(step.value);
        if (step.value == SDL_KEYDOWN) {
            event.key.state = SDL_PRESSED;
            event.key.keysym.sym = SDLK_SPACE;
        }
        return event;
    }
    return joy_button_event(step.kind == STEP_PRESS ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP, step.value);
}

void keep_shown(SDL_Surface *screen)
{
    if (SDL_LockSurface(screen) != 0)
        return;
    const Uint8 *pixels = static_cast<const Uint8 *>(screen->pixels);
    harness.shown.assign(pixels, pixels + static_cast<size_t>(screen->pitch) * screen->h);
    harness.shown_w = screen->w;
    harness.shown_h = screen->h;
    harness.shown_pitch = screen->pitch;
    SDL_UnlockSurface(screen);
}

void save_frame(const Step &step)
{
    std::string path = harness.frames + "/" + step.name + ".bmp";
    SDL_Surface *screen = SDL_GetVideoSurface();
    if (screen == nullptr || harness.shown.empty()) {
        log_line("error: frame " + step.name + ": nothing has been shown yet");
        return;
    }
    const SDL_PixelFormat *f = screen->format;
    SDL_Surface *copy = SDL_CreateRGBSurfaceFrom(harness.shown.data(), harness.shown_w, harness.shown_h,
                                                 f->BitsPerPixel, harness.shown_pitch, f->Rmask, f->Gmask,
                                                 f->Bmask, f->Amask);
    if (copy != nullptr && f->palette != nullptr)
        SDL_SetColors(copy, f->palette->colors, 0, f->palette->ncolors);
    if (copy == nullptr || SDL_SaveBMP(copy, path.c_str()) != 0)
        log_line("error: frame " + step.name + " not saved: " + SDL_GetError());
    if (copy != nullptr)
        SDL_FreeSurface(copy);
}

void log_step(const Step &step)
{
    log_line("step " + std::to_string(harness.next + 1) + ": " + step.text +
             " flips=" + std::to_string(harness.flips));
}

// Runs steps until one yields an event for the program; 0 when none does
// on this call (a pause is running, or the script is over).
int play(PollFn real_poll, SDL_Event *event)
{
    while (harness.next < harness.steps.size()) {
        const Step &step = harness.steps[harness.next];
        if (step.kind == STEP_PAUSE) {
            if (!harness.pausing) {
                log_step(step);
                harness.pausing = true;
                harness.pause_end_ms = now_ms() + step.value;
            }
            if (now_ms() < harness.pause_end_ms)
                return 0;
            harness.pausing = false;
            harness.next++;
            continue;
        }
        log_step(step);
        harness.next++;
        if (step.kind == STEP_FRAME) {
            save_frame(step);
            continue;
        }
        SDL_Event scripted = make_event(step);
        if (SDL_PushEvent(&scripted) != 0) {
            log_line("error: SDL_PushEvent failed: " + std::string(SDL_GetError()));
            return 0;
        }
        // The queue was empty, so the event just pushed comes out first.
        if (real_poll(event) == 0) {
            log_line("error: the pushed event did not come back");
            return 0;
        }
        harness.handed_out = true;
        return 1;
    }
    if (!harness.done_logged) {
        harness.done_logged = true;
        log_line("done flips=" + std::to_string(harness.flips));
    }
    return 0;
}

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event *event)
{
    static PollFn real_poll = reinterpret_cast<PollFn>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    if (!harness.loaded)
        load_script();
    if (!harness.active || event == nullptr)
        return real_poll(event);

    // Under a script the program sees the scripted events only: what the
    // window system sends (focus, expose) would make runs differ.
    SDL_Event got;
    while (real_poll(&got) != 0)
        log_line("dropped type=" + std::to_string(got.type));
    // A scripted event is the only one of its poll_input call.
    if (harness.handed_out) {
        harness.handed_out = false;
        return 0;
    }
    return play(real_poll, event);
}

extern "C" int SDL_Flip(SDL_Surface *screen)
{
    static FlipFn real_flip = reinterpret_cast<FlipFn>(dlsym(RTLD_NEXT, "SDL_Flip"));
    if (!harness.loaded)
        load_script();
    harness.flips++;
    int result = real_flip(screen);
    if (harness.active && screen != nullptr)
        keep_shown(screen);
    return result;
}
