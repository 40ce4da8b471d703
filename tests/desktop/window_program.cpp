/*
 * Runs a windowed program on a private Xvfb server, so that a test can send it keys and signals
 * and look at its pixels, title, size, cursor, output and exit. The server is one static object,
 * started by the first call of display() and shared by the whole test process. A test calls start,
 * then wait_for_window, which stores the window that the later grabs, queries and close requests
 * work on. The program and xdotool find the server through DISPLAY, while the test process keeps
 * its own Xlib connection. Waits are polling loops that end at a deadline.
 */
#include "window_program.h"

#include "child.h"
#include "console.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Long enough for a sanitized start on a busy machine.
const int WINDOW_LIMIT_MS = 30000;
const int SCREEN_LIMIT_MS = 10000;

// Monotonic, so that setting the system's clock cannot move a deadline: 3 s and 250000000 ns give
// 3250.
long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void sleep_ms(int ms)
{
    // nanosleep wants tv_nsec below one second, hence the split: 1500 ms becomes 1 s and 500000000
    // ns.
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

struct Server {
    bool tried = false;
    pid_t pid = -1;
    std::string name;
    Display *x = nullptr;
    std::string why_not;
    // Runs when the test process exits normally; the forked children leave by exec or _exit and so
    // never stop the server. The connection is closed while the server still lives.
    ~Server()
    {
        if (x != nullptr)
            XCloseDisplay(x);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

Server server;

void start_server()
{
    // Set before anything can fail: a failed start is not tried again, and why_not keeps the
    // reason for each later test.
    server.tried = true;
    std::string xvfb = find_program("Xvfb");
    if (xvfb.empty()) {
        server.why_not = "no Xvfb here: scripts/test installs it";
        return;
    }
    // With -displayfd the server picks a free display number itself and writes it to this pipe, so
    // test processes can run side by side.
    int fds[2];
    if (pipe(fds) != 0) {
        server.why_not = std::string("pipe: ") + strerror(errno);
        return;
    }
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        // The server goes when this test process goes, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        std::string fd = std::to_string(fds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x960x24", "-nolisten",
              "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    // Without this the pipe would stay open after a server that died early, and the read below
    // would wait for its timeout instead of seeing the end.
    close(fds[1]);
    server.pid = pid;
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    // Reads up to the newline: "99\n" gives "99" and the name ":99". The ten seconds apply to each
    // byte. A timeout, an error or the end of the pipe also stops the loop, and an empty number
    // then means failure.
    while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty()) {
        server.why_not = "Xvfb did not start";
        return;
    }
    server.name = ":" + number;
    // A window may go while the test speaks of it: Xlib's default
    // handler would end the test process then.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    server.x = XOpenDisplay(server.name.c_str());
    if (server.x == nullptr)
        server.why_not = "cannot connect to the private Xvfb " + server.name;
}

std::string xdotool_path()
{
    static std::string path = find_program("xdotool");
    return path;
}

// A window without the property, or with one of another type or format, counts as no match.
bool has_pid(Display *x, Window w, pid_t pid)
{
    Atom net_wm_pid = XInternAtom(x, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    bool match = false;
    // Xlib returns format 32 items as unsigned longs, even where a long has 64 bits, so the value
    // is read as one and then narrowed.
    if (XGetWindowProperty(x, w, net_wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count == 1)
        match = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data)) == pid;
    // Outside the test above, because Xlib can allocate data for a property that does not match.
    if (data != nullptr)
        XFree(data);
    return match;
}

// Looks only at the root's direct children, which is enough without a window manager to reparent
// windows. Returns 0 if there is none yet. Unmapped windows are passed over, as X refuses them the
// input focus.
Window find_window(Display *x, pid_t pid)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[i], &a) && a.map_state == IsViewable && has_pid(x, children[i], pid))
            found = children[i];
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// The value of one colour channel of a pixel, scaled to 0-255.
int channel(unsigned long pixel, unsigned long mask)
{
    // A mask without bits would keep the loop below from ever ending.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        shift++;
    // With mask 0xF800 the shift is 11 and max is 31, so a channel value of 16 becomes 16 * 255 /
    // 31 = 131, and 31 becomes 255.
    unsigned long max = mask >> shift;
    return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
}

Display *display()
{
    if (!server.tried)
        start_server();
    return server.x;
}

}  // namespace

// Returns false after recording a skip, or a failure if TAVRO_REQUIRE_DISPLAY is set to any value,
// even an empty one. The caller must then return by itself.
bool desktop_tests_can_run()
{
    // This call comes before why_not is read, since it may start the server and fill in the
    // reason.
    bool ok = display() != nullptr;
    std::string why = server.why_not;
    if (ok && xdotool_path().empty()) {
        ok = false;
        why = "no xdotool here: scripts/test installs it";
    }
    if (ok)
        return true;
    // GTEST_SKIP contains a return without a value, which a bool function cannot use; the macro
    // beneath it only records the skip.
    if (getenv("TAVRO_REQUIRE_DISPLAY") != nullptr)
        ADD_FAILURE() << why;
    else
        GTEST_MESSAGE_(why.c_str(), ::testing::TestPartResult::kSkip);
    return false;
}

// Death by a signal is no exit, so it matches no code, not even 0.
bool exited_with(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

::testing::AssertionResult WindowProgram::signal(int sig)
{
    // kill takes 0 as the caller's process group and -1 as every process it may signal, and
    // running() leaves -1 here once the program has ended.
    if (pid <= 0)
        return ::testing::AssertionFailure() << "not running, so signal " << sig << " is not sent";
    if (kill(pid, sig) != 0)
        return ::testing::AssertionFailure() << "kill " << pid << ": " << strerror(errno);
    return ::testing::AssertionSuccess();
}

// SIGKILL cannot be caught, so the wait ends, and it leaves no zombie. A program already reaped by
// running() has pid -1 and is left alone.
WindowProgram::~WindowProgram()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (terminal.master >= 0)
        close(terminal.master);
}

// True means only that the fork worked. A child that cannot set up its output or directory exits
// with 120, one that cannot exec with 121, and the caller sees that in status.
bool WindowProgram::start(const std::vector<std::string> &argv, const std::string &cwd)
{
    if (display() == nullptr)
        return false;
    std::string name = server.name;
    out_path = files / "stdout";
    err_path = files / "stderr";
    fflush(stdout);
    if (stdout_terminal && !open_terminal(&terminal))
        return false;
    pid = fork();
    if (pid == 0) {
        int out = stdout_terminal ? dup(terminal.slave) : open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
            chdir(cwd.c_str()) != 0)
            _exit(120);
        // Set after the fork, so the test process's own environment stays as it was.
        setenv("DISPLAY", name.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        exec_argv(argv);
        _exit(121);
    }
    // The program must hold the only slave end, or the master would not notice when it goes.
    if (stdout_terminal) {
        close(terminal.slave);
        terminal.slave = -1;
    }
    return pid > 0;
}

// Reaps the program when it has ended: status then holds its wait status, and pid becomes -1, so
// later calls answer false without waiting again.
bool WindowProgram::running()
{
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid)
        pid = -1;
    return pid > 0;
}

::testing::AssertionResult WindowProgram::wait_for_window()
{
    Display *x = display();
    if (x == nullptr)
        return ::testing::AssertionFailure() << server.why_not;
    long long limit = now_ms() + WINDOW_LIMIT_MS;
    while ((window = find_window(x, pid)) == 0) {
        if (!running())
            return ::testing::AssertionFailure() << "the program ended before it showed a window, status "
                                                 << status << "; stdout: " << out() << "; stderr: " << err();
        if (now_ms() > limit)
            return ::testing::AssertionFailure() << "no window after " << WINDOW_LIMIT_MS << " ms";
        sleep_ms(20);
    }
    // No window manager runs here: the test hands the keyboard over.
    XSetInputFocus(x, window, RevertToParent, CurrentTime);
    // Makes the server handle the focus request first. A refusal would be swallowed by the error
    // handler, so the focus is read back and compared.
    XSync(x, False);
    Window focus;
    int revert;
    XGetInputFocus(x, &focus, &revert);
    if (focus != window)
        return ::testing::AssertionFailure() << "the window did not get the keyboard";
    return ::testing::AssertionSuccess();
}

// Saves the window's pixels as a BMP in files and returns its path, also when the capture fails.
// The scale is window pixels per console pixel: at 2, both sides of the area double.
std::string WindowProgram::grab(const std::string &name, int scale)
{
    const int width = console::SCREEN_WIDTH * scale, height = console::SCREEN_HEIGHT * scale;
    Display *x = display();
    // The server's own pixels at the window's place: without a window
    // manager nothing else lies on top of it.
    int wx = 0, wy = 0;
    Window child;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &wx, &wy, &child);
    XImage *image = XGetImage(x, DefaultRootWindow(x), wx, wy, width, height, AllPlanes, ZPixmap);
    std::string path = files / (name + ".bmp");
    if (image == nullptr)
        return path;
    SDL_Surface *s = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
    if (s != nullptr) {
        SDL_LockSurface(s);
        for (int y = 0; y < height; y++)
            for (int xx = 0; xx < width; xx++) {
                unsigned long p = XGetPixel(image, xx, y);
                // Going through the image's masks makes the result independent of the server's
                // pixel layout: red 0x12, green 0x34 and blue 0x56 always pack to 0x123456.
                Uint32 rgb = static_cast<Uint32>(channel(p, image->red_mask) << 16 |
                                                 channel(p, image->green_mask) << 8 |
                                                 channel(p, image->blue_mask));
                // pitch counts bytes, so the row is found on a byte pointer before the cast to
                // pixels.
                reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(s->pixels) + y * s->pitch)[xx] = rgb;
            }
        SDL_UnlockSurface(s);
        SDL_SaveBMP(s, path.c_str());
        SDL_FreeSurface(s);
    }
    XDestroyImage(image);
    return path;
}

::testing::AssertionResult WindowProgram::wait_for_screen(const ExpectedScreen &expected)
{
    long long limit = now_ms() + SCREEN_LIMIT_MS;
    for (int i = 0;; i++) {
        // Two names in turn keep the previous capture on disk beside the latest.
        Frame frame(grab("screen" + std::to_string(i % 2)));
        ::testing::AssertionResult shown = shows_screen(frame, expected);
        // The deadline is checked after a comparison, so at least one is made, and a timeout
        // returns the last mismatch with its explanation.
        if (shown || now_ms() > limit)
            return shown;
        sleep_ms(50);
    }
}

::testing::AssertionResult WindowProgram::keys(const std::vector<std::string> &names)
{
    // All the names go to one xdotool run, which sends them in order.
    std::vector<std::string> args = {"key"};
    args.insert(args.end(), names.begin(), names.end());
    return xdotool(args);
}

::testing::AssertionResult WindowProgram::xdotool(const std::vector<std::string> &args)
{
    std::vector<std::string> argv = {xdotool_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildResult r = run_program(argv, "/", {"DISPLAY=" + server.name});
    if (r.exit_code() != 0)
        return ::testing::AssertionFailure() << "xdotool failed, status " << r.status << ": " << r.out;
    return ::testing::AssertionSuccess();
}

std::string WindowProgram::title()
{
    char *name = nullptr;
    std::string title;
    if (XFetchName(display(), window, &name) && name != nullptr)
        title = name;
    if (name != nullptr)
        XFree(name);
    return title;
}

// A window that has gone gives {0, 0}.
std::pair<int, int> WindowProgram::size()
{
    XWindowAttributes a;
    if (!XGetWindowAttributes(display(), window, &a))
        return {0, 0};
    return {a.width, a.height};
}

bool WindowProgram::cursor_shown()
{
    Display *x = display();
    // The server reports the cursor of whatever lies under the pointer, so the pointer must first
    // be inside the window. A cursor whose pixels are all transparent counts as hidden.
    XWarpPointer(x, None, window, 0, 0, 0, 0, console::SCREEN_WIDTH / 2, console::SCREEN_HEIGHT / 2);
    XSync(x, False);
    XFixesCursorImage *image = XFixesGetCursorImage(x);
    if (image == nullptr)
        return false;
    bool shown = false;
    // ARGB, one unsigned long a pixel; the alpha byte on top.
    for (int i = 0; i < image->width * image->height && !shown; i++)
        shown = (image->pixels[i] >> 24 & 0xFF) != 0;
    XFree(image);
    return shown;
}

// Sends the message a window manager sends when the user closes a window. It does not wait for the
// program to react; wait_exit does.
void WindowProgram::request_close()
{
    Display *x = display();
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window.
    XSendEvent(x, window, False, NoEventMask, &event);
    XSync(x, False);
}

// On a timeout the program is left running. After true, status tells how it ended.
bool WindowProgram::wait_exit(int ms)
{
    long long limit = now_ms() + ms;
    while (running()) {
        if (now_ms() > limit)
            return false;
        sleep_ms(10);
    }
    return true;
}

std::string WindowProgram::out() const
{
    // Terminal output can be read only once, so each call appends what is new and returns
    // everything so far.
    if (stdout_terminal)
        return terminal_out += read_terminal(terminal);
    struct stat st;
    // The child creates the file after the fork, so it may not exist yet.
    return stat(out_path.c_str(), &st) == 0 ? read_file(out_path) : "";
}

std::string WindowProgram::err() const
{
    struct stat st;
    return stat(err_path.c_str(), &st) == 0 ? read_file(err_path) : "";
}
