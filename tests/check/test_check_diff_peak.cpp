// --diff and --fix of a 20 MB tavro.conf as Notepad saves it (CRLF lines,
// UTF-16 or UTF-8, rules to mend all over) stay within 4x the file's
// size in peak memory: tavro-check reads no more of it than can matter.
// The peak is the child's ru_maxrss from wait4, as scripts/bench takes it
// (tests/bench/peak_rss.cpp); this process stays small, since a child's
// figure starts from the memory of the process it was forked from.
#include "check_run.h"
#include "screen_probe.h"
#include "temp_tree.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const long FILE_SIZE = 20 * 1000 * 1000;

// The lines, written a line at a time until the file is FILE_SIZE bytes
// or just short of it; UTF-16 little-endian after its mark.
void write_notepad_file(const std::string &path, bool utf16)
{
    const char *lines[] = {"gpe *", "# my games", "nes = /mnt/sd/fceu/fceu.gpe", "*.txt /bin/cat",
                           "gba : /mnt/sd/gpsp/gpsp.gpe", "txt /bin/cat"};
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    long size = 0;
    if (utf16)
        size += static_cast<long>(fwrite("\xFF\xFE", 1, 2, f));
    for (size_t i = 0;; i = (i * 7 + 3) % (sizeof lines / sizeof lines[0])) {
        std::string line = std::string(lines[i]) + "\r\n", bytes;
        for (char c : line)
            bytes += utf16 ? std::string{c, '\0'} : std::string{c};
        if (size + static_cast<long>(bytes.size()) > FILE_SIZE)
            break;
        size += static_cast<long>(fwrite(bytes.data(), 1, bytes.size(), f));
    }
    ASSERT_EQ(fclose(f), 0);
}

// The child's peak RSS in bytes, its output dropped; -1 where it did not
// exit normally.
long peak_of(const std::vector<std::string> &argv)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage = {};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) >= 2)
        return -1;
    return usage.ru_maxrss * 1024L;
}

}  // namespace

TEST(CheckDiffPeak, ANotepadFileOf20MbStaysWithinFourTimesItsSize)
{
    for (bool utf16 : {true, false}) {
        for (const char *mode : {"--diff", "--fix"}) {
            TempDir start;
            write_notepad_file(start / "tavro.conf", utf16);
            ASSERT_EQ(symlink(vera_path().c_str(), (start / "Vera.ttf").c_str()), 0);
            long peak = peak_of({check_binary(), mode, start.path});
            SCOPED_TRACE(std::string(mode) + (utf16 ? " UTF-16" : " UTF-8"));
            ASSERT_GT(peak, 0) << "tavro-check did not finish";
            EXPECT_LE(peak, 4 * FILE_SIZE) << "peak " << peak << " bytes";
        }
    }
}
