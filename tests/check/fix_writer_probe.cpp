// fix_writer_probe FOLDER NEW [OLD]: FOLDER's tavro.conf replaced with the
// bytes of the file NEW, as tavro-check --fix will replace it. OLD holds
// the bytes the fix read before; without it tavro.conf is read now.
// Prints the writer's lines, then "result: written", "not needed",
// "refused" or "failed"; exits 0 for the first two, 2 for the others.
//
// fix_writer_probe --leftover FOLDER prints "leftover" or "none".
#include "write/write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

static const char *const RESULT_NAMES[] = {"written", "not needed", "refused", "failed"};

// Whatever can be read; a FIFO without a writer reads as nothing.
static std::string read_bytes(const std::string &path)
{
    std::string bytes;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char block[4096];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0)
        bytes.append(block, static_cast<size_t>(n));
    close(fd);
    return bytes;
}

static int open_folder(const char *path)
{
    int folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fprintf(stderr, "fix_writer_probe: %s: %s\n", path, strerror(errno));
    return folder;
}

int main(int argc, char **argv)
{
    if (argc == 3 && strcmp(argv[1], "--leftover") == 0) {
        int folder = open_folder(argv[2]);
        if (folder < 0)
            return 3;
        std::vector<std::string> names = leftover_temporaries(folder);
        printf("%s\n", names.empty() ? "none" : "leftover");
        return 0;
    }
    if (argc != 3 && argc != 4) {
        fprintf(stderr, "usage: fix_writer_probe FOLDER NEW [OLD]\n       fix_writer_probe --leftover FOLDER\n");
        return 3;
    }
    int folder = open_folder(argv[1]);
    if (folder < 0)
        return 3;
    std::string old_bytes = read_bytes(argc == 4 ? argv[3] : std::string(argv[1]) + "/" + RULES_FILE);
    RulesReplacement replacement;
    int result = replace_rules_file(folder, RULES_FILE, old_bytes, read_bytes(argv[2]), &replacement);
    for (const std::string &line : replacement.lines)
        printf("%s\n", line.c_str());
    printf("result: %s\n", RESULT_NAMES[result]);
    close(folder);
    return result == REPLACE_WRITTEN || result == REPLACE_NOT_NEEDED ? 0 : 2;
}
