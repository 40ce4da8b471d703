#include "private_start.h"

#include "app/browser_texts.h"
#include "start/start.h"
#include "text/text.h"
#include "write/io_calls.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

static const char FOLDER_PREFIX[] = "tavro-check-";

// The folder's own entries, and then the folder: rmdir leaves a folder
// that holds anything else.
static void remove_folder(const std::string &dir, const std::string &rules_name, const std::string &font_name)
{
    for (const std::string &name : {rules_name, font_name})
        unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

// What a signal handler may still do: the paths made before, unlink,
// rmdir and raise, nothing that allocates.
static char signal_paths[3][PATH_MAX];
static volatile sig_atomic_t signal_armed = 0;
static const int CLEANUP_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

static void remove_then_end(int sig)
{
    if (signal_armed) {
        unlink(signal_paths[0]);
        unlink(signal_paths[1]);
        rmdir(signal_paths[2]);
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

static void arm_cleanup(const std::string &dir, const std::string &rules_name, const std::string &font_name)
{
    std::string paths[3] = {dir + "/" + rules_name, dir + "/" + font_name, dir};
    for (int i = 0; i < 3; i++)
        snprintf(signal_paths[i], sizeof signal_paths[i], "%s", paths[i].c_str());
    signal_armed = 1;
    for (int sig : CLEANUP_SIGNALS) {
        struct sigaction action = {};
        struct sigaction old = {};
        // An ignored signal stays ignored: --fix ignores SIGPIPE.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        action.sa_handler = remove_then_end;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

static void disarm_cleanup()
{
    signal_armed = 0;
    for (int sig : CLEANUP_SIGNALS) {
        struct sigaction old = {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == remove_then_end)
            signal(sig, SIG_DFL);
    }
}

// A folder tavro-check-PID-... of this user whose run has ended: made by
// a run that was killed (SIGKILL cannot be caught).
static bool left_by_ended_run(const std::string &tmp, const char *name)
{
    size_t prefix = sizeof FOLDER_PREFIX - 1;
    if (strncmp(name, FOLDER_PREFIX, prefix) != 0)
        return false;
    char *end = nullptr;
    long pid = strtol(name + prefix, &end, 10);
    if (end == name + prefix || *end != '-' || pid <= 0 || pid == getpid())
        return false;
    struct stat st;
    if (lstat((tmp + "/" + name).c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Such a folder holds the fixed tavro.conf and the link to Vera.ttf,
// each under the name START gave it.
static void remove_ended_run_folder(const std::string &dir)
{
    std::vector<std::string> names;
    if (DIR *folder = opendir(dir.c_str())) {
        while (const dirent *entry = readdir(folder))
            if (ascii_lower(entry->d_name) == RULES_FILE || ascii_lower(entry->d_name) == ascii_lower(FONT_FILE))
                names.push_back(entry->d_name);
        closedir(folder);
    }
    for (const std::string &name : names)
        unlink((dir + "/" + name).c_str());
    remove_folder(dir, RULES_FILE, FONT_FILE);
}

static void remove_ended_runs_folders(const std::string &tmp)
{
    DIR *dir = opendir(tmp.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::string> ended;
    while (const dirent *entry = readdir(dir))
        if (left_by_ended_run(tmp, entry->d_name))
            ended.push_back(tmp + "/" + entry->d_name);
    closedir(dir);
    for (const std::string &folder : ended)
        remove_ended_run_folder(folder);
}

// Written whole, or false with why.
static bool write_rules(const PrivateStart &private_start, const std::string &bytes, std::string *why)
{
    std::string path = private_start.dir + "/" + private_start.rules_name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    int error = fd < 0 ? errno : write_all(fd, bytes);
    if (fd >= 0 && close(fd) != 0 && error == 0)
        error = errno;
    bool whole = error == 0;
    if (whole)
        return true;
    *why = "cannot write " + path + ": " + strerror(error);
    return false;
}

bool enter_private_start(const std::string &rules_name, const std::string &rules_bytes, PrivateStart *private_start,
                         std::string *why)
{
    char start[PATH_MAX];
    if (getcwd(start, sizeof start) == nullptr) {
        *why = std::string("cannot name START: ") + strerror(errno);
        return false;
    }
    const char *tmp_variable = getenv("TMPDIR");
    std::string tmp = tmp_variable != nullptr && tmp_variable[0] != '\0' ? tmp_variable : "/tmp";
    remove_ended_runs_folders(tmp);
    std::string pattern = tmp + "/" + FOLDER_PREFIX + std::to_string(getpid()) + "-XXXXXX";
    // A signal between the folder's making and the handlers' arming would
    // end the run and leave the folder: it waits until they are armed.
    sigset_t cleanup_signals, before;
    sigemptyset(&cleanup_signals);
    for (int sig : CLEANUP_SIGNALS)
        sigaddset(&cleanup_signals, sig);
    sigprocmask(SIG_BLOCK, &cleanup_signals, &before);
    if (mkdtemp(&pattern[0]) == nullptr) {
        int error = errno;
        sigprocmask(SIG_SETMASK, &before, nullptr);
        *why = "cannot make a folder like " + pattern + ": " + strerror(error);
        return false;
    }
    // Vera.ttf as START has it: a link to it where START holds that name
    // in any form, under the name the check finds it by (where this
    // machine does not find Vera.ttf, the spelling the console's FAT
    // opens), so that a missing font stays missing.
    struct stat st;
    std::string font_name = FONT_FILE;
    if (lstat(FONT_FILE, &st) != 0 && errno == ENOENT)
        font_name = other_case_spelling(FONT_FILE);
    private_start->dir = pattern;
    private_start->rules_name = rules_name;
    private_start->font_name = font_name;
    arm_cleanup(pattern, rules_name, font_name);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    private_start->start = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool linked = true;
    if (!font_name.empty())
        linked = symlink((std::string(start) + "/" + font_name).c_str(), (pattern + "/" + font_name).c_str()) == 0;
    if (private_start->start < 0 || !linked) {
        *why = "cannot set up " + pattern + ": " + strerror(errno);
    } else if (write_rules(*private_start, rules_bytes, why)) {
        if (chdir(pattern.c_str()) == 0)
            return true;
        *why = "cannot enter " + pattern + ": " + strerror(errno);
    }
    leave_private_start(private_start);
    return false;
}

bool rewrite_private_rules(const PrivateStart &private_start, const std::string &rules_bytes, std::string *why)
{
    return write_rules(private_start, rules_bytes, why);
}

void leave_private_start(PrivateStart *private_start)
{
    if (private_start->start >= 0) {
        if (fchdir(private_start->start) != 0)
            perror("tavro-check: cannot go back to START");
        close(private_start->start);
        private_start->start = -1;
    }
    if (private_start->dir.empty())
        return;
    remove_folder(private_start->dir, private_start->rules_name, private_start->font_name);
    disarm_cleanup();
    private_start->dir.clear();
}
