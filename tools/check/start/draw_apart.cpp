#include "start/font_ink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// In the child: each text's ink, written as soon as it is known, so that
// the parent knows which text the child was drawing when it ended.
static void draw_in_child(TTF_Font *font, const std::vector<DrawnText> &texts, int out)
{
    for (const DrawnText &t : texts) {
        long ink = text_ink(font, t.text.c_str(), t.ink, t.ground);
        if (write(out, &ink, sizeof ink) != static_cast<ssize_t>(sizeof ink))
            _exit(2);
    }
    _exit(0);
}

static std::string how_it_ended(int status)
{
    if (WIFSIGNALED(status))
        return strsignal(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status));
}

static DrawnInk draw_here(TTF_Font *font, const std::vector<DrawnText> &texts)
{
    DrawnInk drawn;
    for (const DrawnText &t : texts)
        drawn.ink.push_back(text_ink(font, t.text.c_str(), t.ink, t.ground));
    return drawn;
}

DrawnInk draw_apart(TTF_Font *font, const std::vector<DrawnText> &texts)
{
    int fds[2];
    if (pipe(fds) != 0)
        return draw_here(font, texts);
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return draw_here(font, texts);
    }
    if (pid == 0) {
        // What the C library or a sanitizer says as the child dies is
        // the warning's to say.
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, STDERR_FILENO);
        close(fds[0]);
        draw_in_child(font, texts, fds[1]);
    }
    close(fds[1]);
    DrawnInk drawn;
    long ink = 0;
    for (;;) {
        ssize_t n = read(fds[0], &ink, sizeof ink);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != static_cast<ssize_t>(sizeof ink))
            break;
        drawn.ink.push_back(ink);
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (drawn.ink.size() < texts.size() || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        drawn.ended = how_it_ended(status);
    return drawn;
}
