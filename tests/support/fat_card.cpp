/*
 * Builds the contents of a test SD card and mounts its image. The card image and the mount point
 * both lie under the work folder, which has to be the same for both steps.
 */
#include "fat_card.h"

#include "child.h"
#include "temp_tree.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <sys/stat.h>

std::string card_image(const std::string &work)
{
    return work + "/card.img";
}

bool mount_fat_card(const std::string &work, FuseMount *card, MountTrouble *trouble)
{
    card->noted_in = TAVRO_CARD_MOUNTS;
    return mount_fat_image(card_image(work), work + "/card", card, trouble);
}

bool install_card_folder(const std::string &prefix, std::string *why)
{
    ChildResult r = run_program({TAVRO_CMAKE_COMMAND, "--install", TAVRO_BUILD_DIR, "--prefix", prefix}, "/");
    if (r.exit_code() != 0) {
        *why = "cmake --install " + std::string(TAVRO_BUILD_DIR) + " failed: " + r.out;
        return false;
    }
    return true;
}

void put_bytes(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary);
    if (!out)
        throw std::runtime_error("open " + path);
    out << content;
    // Closing writes out what is still buffered, so an error such as a full card may show only in
    // the check after it.
    out.close();
    if (!out)
        throw std::runtime_error("write " + path);
}

std::vector<std::string> copy_folder_bytes(const std::string &from, const std::string &to)
{
    std::vector<std::string> names;
    for (const ReadEntry &e : readdir_order(from)) {
        struct stat st;
        // stat follows links, so a link to a regular file is copied as a file; folders and entries
        // that cannot be examined are left out.
        if (stat((from + "/" + e.name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(e.name);
    }
    std::sort(names.begin(), names.end());
    // Files are created one by one in sorted order, capitals first: "b", "a", "C" are written as
    // "C", "a", "b".
    for (const std::string &name : names)
        put_bytes(to + "/" + name, read_file(from + "/" + name));
    return names;
}
