#include "card/card.h"

#include "app/browser_texts.h"
#include "text/text.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

const char TAVRO_PROGRAM[] = "tavro.gpe";

// How deep under the card tavro's folder is looked for: the release puts
// it at the top (tavro/), owners under a folder of programs
// (apps/tavro/) or of old copies (backup/tavro-0.8/).
static const int START_DEPTH = 3;

// Folders other systems make on a card, which hold no copy of tavro that
// the menu starts.
static bool other_systems_folder(const std::string &name)
{
    static const char *const NAMES[] = {".Trashes", ".fseventsd", ".Spotlight-V100", ".TemporaryItems",
                                        "System Volume Information", "$RECYCLE.BIN", "RECYCLER"};
    for (const char *n : NAMES)
        if (name == n)
            return true;
    return false;
}

// The folder at fd (which it closes), `rel` under the card: whether it
// holds either file, as FAT finds them whatever their case, then its
// subfolders, never through a symlink.
static void search_folder(int fd, const std::string &rel, int depth, StartFiles *found)
{
    DIR *dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return;
    }
    std::vector<std::string> folders;
    bool program = false, rules = false;
    const std::string program_name = ascii_lower(TAVRO_PROGRAM), rules_name = ascii_lower(RULES_FILE);
    while (const dirent *e = readdir(dir)) {
        std::string name = e->d_name;
        if (name == "." || name == ".." || (name.size() > 2 && name.compare(0, 2, "._") == 0))
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        std::string lower = ascii_lower(name);
        if (S_ISDIR(st.st_mode)) {
            if (!other_systems_folder(name))
                folders.push_back(name);
        } else if (lower == program_name) {
            program = true;
        } else if (lower == rules_name) {
            rules = true;
        }
    }
    if (program)
        found->program.push_back({rel, depth, TAVRO_PROGRAM});
    if (rules)
        found->rules.push_back({rel, depth, RULES_FILE});
    if (depth < START_DEPTH) {
        for (const std::string &name : folders) {
            int sub = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0)
                search_folder(sub, rel + (rel.empty() ? "" : "/") + name, depth + 1, found);
        }
    }
    closedir(dir);
}

// The menu's copy is most likely the one nearest the top: an old one
// kept in a backup folder lies deeper.
static void nearest_first(std::vector<StartFound> *starts)
{
    std::sort(starts->begin(), starts->end(), [](const StartFound &a, const StartFound &b) {
        return a.depth != b.depth ? a.depth < b.depth : a.rel < b.rel;
    });
}

StartFiles find_start_files(const std::string &card)
{
    StartFiles found;
    int fd = open(card.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        search_folder(fd, "", 0, &found);
    nearest_first(&found.program);
    nearest_first(&found.rules);
    return found;
}

std::vector<StartFound> find_tavro_starts(const std::string &card)
{
    StartFiles found = find_start_files(card);
    return found.program.empty() ? found.rules : found.program;
}
