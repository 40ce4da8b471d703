/*
 * Runs the fix writer's probe on a folder, to its end or up to a point where it stops itself, and
 * records folders so that the state before and after can be compared. run_probe does a whole run;
 * a StoppedRun is started, looked at while it is halted, then finished, and probe_result can turn
 * either outcome into a ProbeRun. The rest sets the scene: private mounts, a full disk, a FAT card
 * that can be mounted anew.
 */
#include "fix_probe.h"

#include "temp_tree.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sstream>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Exit code of the child when the namespace could not be made.
static const int NO_NAMESPACE = 124;

// The result holds only paths into inputs, so inputs must outlive the run.
std::vector<std::string> probe_argv(const std::string &folder, const std::string &new_bytes, const TempDir &inputs)
{
    write_file(inputs / "new", new_bytes, 0644);
    return {FIX_WRITER_PROBE, folder, inputs / "new"};
}

ProbeRun run_probe(const std::string &folder, const std::string &new_bytes, const std::vector<std::string> &env,
                   const std::string *old_bytes, bool as_nobody)
{
    TempDir inputs;
    std::vector<std::string> argv = probe_argv(folder, new_bytes, inputs);
    // A null old_bytes leaves the argument out; a pointer to an empty string passes an empty file
    // instead.
    if (old_bytes != nullptr) {
        write_file(inputs / "old", *old_bytes, 0644);
        argv.push_back(inputs / "old");
    }
    if (as_nobody) {
        // The build tree may sit where nobody cannot reach it.
        chmod(inputs.path.c_str(), 0755);
        argv[0] = inputs / "fix_writer_probe";
        copy_file(FIX_WRITER_PROBE, argv[0], 0755);
    }
    ChildResult child = run_in_child(
        [&] {
            // A fixed umask makes the modes of new files independent of the one the tests were
            // started with.
            umask(022);
            return exec_in(argv, "/", env);
        },
        as_nobody);
    return probe_result(child);
}

StoppedRun::~StoppedRun()
{
    // A stopped child would stay for good; SIGKILL ends it even while stopped, and waitpid reaps
    // it. The test for a positive pid matters: kill with -1 would signal every process this one
    // may signal.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// Returns true when the child has stopped and waits for finish, false when it has already ended.
// Output goes to files because nobody reads while waitpid blocks: a full pipe would hold the child
// up.
bool StoppedRun::start(const std::vector<std::string> &argv, const std::vector<std::string> &env)
{
    std::string out = files / "stdout", err = files / "stderr";
    pid = fork();
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (o < 0 || e < 0 || dup2(o, STDOUT_FILENO) < 0 || dup2(e, STDERR_FILENO) < 0)
            _exit(124);
        umask(022);
        // _exit, because this child is a copy of the test runner and must not run its exit
        // handlers or flush its buffers.
        _exit(exec_in(argv, "/", env));
    }
    if (pid < 0 || waitpid(pid, &status, WUNTRACED) != pid)
        throw std::runtime_error("cannot start or wait for " + argv[0]);
    if (WIFSTOPPED(status))
        return true;
    // The child is reaped and its number may be used again, so neither finish nor the destructor
    // may signal it.
    pid = -1;
    return false;
}

// Also works after start returned false: nothing is continued, and the status start saved is
// returned with the output.
ChildResult StoppedRun::finish(std::string *err)
{
    if (pid > 0) {
        kill(pid, SIGCONT);
        if (waitpid(pid, &status, 0) != pid)
            throw std::runtime_error("cannot wait for a stopped run");
        pid = -1;
    }
    if (err != nullptr)
        *err = read_file(files / "stderr");
    return {status, read_file(files / "stdout")};
}

ProbeRun probe_result(const ChildResult &child)
{
    ProbeRun run;
    run.status = child.status;
    run.exit_code = child.exit_code();
    run.killed = WIFSIGNALED(child.status) && WTERMSIG(child.status) == SIGKILL;
    run.out = child.out;
    std::istringstream lines(child.out);
    std::string line;
    while (std::getline(lines, line)) {
        // "result: " is eight characters long. Should several such lines come, the last one
        // counts.
        if (line.rfind("result: ", 0) == 0)
            run.result = line.substr(8);
        else
            run.lines.push_back(line);
    }
    return run;
}

// Empty when the probe printed nothing; otherwise the last character, the line's newline, is cut
// off.
std::string probe_leftover(const std::string &folder)
{
    ChildResult child = run_program({FIX_WRITER_PROBE, "--leftover", folder}, "/");
    return child.out.empty() ? child.out : child.out.substr(0, child.out.size() - 1);
}

// Looks for text anywhere within a line. The result line is not searched, as probe_result keeps it
// apart.
bool says(const ProbeRun &run, const std::string &text)
{
    for (const std::string &line : run.lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

std::string joined(const ProbeRun &run)
{
    std::string all;
    for (const std::string &line : run.lines)
        all += "\n  " + line;
    return all + "\n  result: " + run.result;
}

static std::string link_target(const std::string &path)
{
    char target[4096];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the length has to be passed on.
    return n < 0 ? std::string() : std::string(target, static_cast<size_t>(n));
}

FolderState folder_state(const std::string &dir)
{
    FolderState state;
    DIR *d = opendir(dir.c_str());
    if (d == nullptr)
        throw std::runtime_error("opendir " + dir + ": " + strerror(errno));
    while (const dirent *e = readdir(d)) {
        std::string name = e->d_name, path = dir + "/" + name;
        struct stat st;
        // lstat records a link itself rather than its target. An entry that vanishes between
        // readdir and here is left out.
        if (name == "." || name == ".." || lstat(path.c_str(), &st) != 0)
            continue;
        FolderEntry entry;
        entry.mode = st.st_mode;
        entry.inode = st.st_ino;
        // Subfolders are not entered: they keep mode and inode, with bytes empty.
        if (S_ISREG(st.st_mode))
            entry.bytes = read_file(path);
        else if (S_ISLNK(st.st_mode))
            entry.bytes = link_target(path);
        state[name] = entry;
    }
    closedir(d);
    return state;
}

// Gives, for example, "a (5) b (0)", the number being the bytes recorded; a folder shows 0.
std::string names_in(const FolderState &state)
{
    std::string names;
    for (const auto &entry : state)
        names += (names.empty() ? "" : " ") + entry.first + " (" + std::to_string(entry.second.bytes.size()) + ")";
    return names;
}

// Copies regular files with their permission bits and leaves out folders and links. The copies
// have inodes of their own, so same_folder suits one folder before and after, not a copy and its
// source.
void copy_folder(const std::string &from, const std::string &to)
{
    for (const auto &entry : folder_state(from))
        if (S_ISREG(entry.second.mode))
            write_file(to + "/" + entry.first, entry.second.bytes, entry.second.mode & 07777);
}

// False means only that no namespace could be made; result is then untouched and why_not is set.
// body must not return 124, which would be read as that case.
bool in_private_mounts(const std::function<int()> &body, ChildResult *result, std::string *why_not)
{
    ChildResult r = run_in_child([&]() -> int {
        // The new namespace still shares mount events with the old one until "/" is made private,
        // so without the second call body's mounts could show outside.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            printf("%s", strerror(errno));
            return NO_NAMESPACE;
        }
        // A throw must not unwind into the test runner's copy in this child.
        try {
            return body();
        } catch (const std::exception &e) {
            printf("%s\n", e.what());
            return 120;
        }
    });
    if (r.exit_code() == NO_NAMESPACE) {
        *why_not = "cannot make a private mount namespace here (" + r.out + "): needs root and unshare -m";
        return false;
    }
    *result = r;
    return true;
}

// Writes until write fails, then gives spare bytes back: with 102400 written and a spare of 4096,
// the filler is cut to 98304. Returns the errno that ended the writing, ENOSPC on a full disk, or
// 0 when the filler could not be made or cut. O_EXCL makes a second call in the same folder return
// 0.
int fill_up(const std::string &dir, off_t spare)
{
    std::string path = dir + "/filler";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    std::string block(2048, 'f');
    off_t size = 0;
    ssize_t n;
    while ((n = write(fd, block.data(), block.size())) > 0)
        size += n;
    // Saved at once, as the calls below may overwrite errno.
    int stopped = errno;
    // fusefat refuses a truncation to the size a full card already has.
    bool given_back = (spare == 0 || ftruncate(fd, size > spare ? size - spare : 0) == 0) && fsync(fd) == 0;
    close(fd);
    return given_back ? stopped : 0;
}

bool FatCard::make(const TempDir &work, const std::vector<std::pair<std::string, std::string>> &files)
{
    image = work / "card.img";
    dir = work / "card";
    if (!make_small_fat_image(image, 1024, &trouble))
        return false;
    // The files go into the image while it is not mounted; the mount comes last.
    for (const auto &file : files)
        if (!fat_image_put(image, "/" + file.first, file.second, &trouble))
            return false;
    return remount();
}

bool FatCard::remount()
{
    // Drops the old mount first: reset(new FuseMount) alone would build the new object before
    // destroying the old.
    mount.reset();
    mount.reset(new FuseMount);
    return mount_fat_image(image, dir, mount.get(), &trouble);
}

// With equal sizes, finding each entry of a in b is enough. Comparing inodes makes a file replaced
// by an identical one count as a change.
bool same_folder(const FolderState &a, const FolderState &b)
{
    if (a.size() != b.size())
        return false;
    for (const auto &entry : a) {
        auto other = b.find(entry.first);
        if (other == b.end() || other->second.mode != entry.second.mode ||
            other->second.inode != entry.second.inode || other->second.bytes != entry.second.bytes)
            return false;
    }
    return true;
}
