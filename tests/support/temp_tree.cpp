/*
 * Creates, fills, lists and removes real directory trees for tests. Most helpers throw through
 * check() when a system call fails, so a broken fixture stops the test instead of misleading it;
 * clean-up in the destructors does not throw. The listing helpers build on one readdir pass, which
 * expected_listing cuts and regroups and put_parent_second uses to test each layout it tries.
 */
#include "temp_tree.h"

#include <algorithm>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

static void check(bool ok, const std::string &what)
{
    if (!ok)
        throw std::runtime_error(what);
}

TempDir::TempDir()
{
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/tavro-test-XXXXXX";
    // mkdtemp writes the name it chose over the six X's, so it needs a writable buffer with its
    // own terminator.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    check(mkdtemp(buf.data()) != nullptr, "mkdtemp " + pattern);
    path = buf.data();
}

TempDir::~TempDir()
{
    remove_tree(path);
}

ScopedChdir::ScopedChdir(const std::string &dir)
{
    char cwd[4096];
    check(getcwd(cwd, sizeof cwd) != nullptr, "getcwd");
    previous = cwd;
    check(chdir(dir.c_str()) == 0, "chdir " + dir);
}

ScopedChdir::~ScopedChdir()
{
    // A destructor must not throw, so a failed return is only reported.
    if (chdir(previous.c_str()) != 0)
        perror("chdir back");
}

void make_dir(const std::string &path)
{
    check(mkdir(path.c_str(), 0755) == 0, "mkdir " + path);
}

void write_file(const std::string &path, const std::string &content, unsigned mode)
{
    {
        // The inner block closes the stream, which flushes the content to disk before the mode
        // changes and before a caller reads the file.
        std::ofstream out(path, std::ios::binary);
        check(static_cast<bool>(out), "open " + path);
        out << content;
    }
    // Set after writing, so a mode without write permission works too, and by chmod, so the umask
    // does not alter it.
    check(chmod(path.c_str(), mode) == 0, "chmod " + path);
}

void make_symlink(const std::string &target, const std::string &path)
{
    check(symlink(target.c_str(), path.c_str()) == 0, "symlink " + path);
}

void copy_file(const std::string &from, const std::string &to, unsigned mode)
{
    write_file(to, read_file(from), mode);
}

std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    check(static_cast<bool>(in), "read " + path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

static int remove_one(const char *path, const struct stat *, int, struct FTW *)
{
    return remove(path);
}

// Tests leave directories that cannot be read or entered behind. Only
// directories are touched: chmod on a symlink would change its target,
// such as the system's font.
static int open_up(const char *path, const struct stat *st, int type, struct FTW *)
{
    // Adds the owner's rights and keeps the other bits: 0000 becomes 0700 and 0555 becomes 0755.
    if (type == FTW_D || type == FTW_DNR)
        chmod(path, (st->st_mode & 07777) | 0700);
    // Zero keeps nftw walking even when a chmod failed.
    return 0;
}

std::string real_path(const std::string &path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved) == nullptr)
        throw std::runtime_error("realpath " + path);
    return resolved;
}

void remove_tree(const std::string &path)
{
    // Two passes are needed: this one meets a directory before its contents and opens it up, while
    // the next goes depth first, since a directory must be empty to be removed. FTW_PHYS keeps
    // both from following links out of the tree.
    nftw(path.c_str(), open_up, 16, FTW_PHYS);
    nftw(path.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<ReadEntry> readdir_order(const std::string &dir)
{
    std::vector<ReadEntry> entries;
    DIR *d = opendir(dir.c_str());
    check(d != nullptr, "opendir " + dir);
    while (const dirent *e = readdir(d))
        entries.push_back({e->d_name, e->d_type == DT_DIR});
    closedir(d);
    return entries;
}

std::vector<ReadEntry> expected_listing(const std::string &dir, size_t limit)
{
    std::vector<ReadEntry> all = readdir_order(dir);
    // The limit cuts readdir's order before the grouping, so a late directory can be lost: with
    // limit 3, file a, file b, dir c, dir d gives c, a, b.
    if (all.size() > limit)
        all.resize(limit);
    std::vector<ReadEntry> ordered;
    for (bool dirs : {true, false})
        for (const ReadEntry &e : all)
            if (e.is_dir == dirs)
                ordered.push_back(e);
    return ordered;
}

int index_of(const DirListing &listing, const std::string &name)
{
    for (int i = 0; i < listing.count; i++)
        if (name == listing.names[i])
            return i;
    return -1;
}

int index_of(const std::vector<ReadEntry> &listing, const std::string &name)
{
    for (size_t i = 0; i < listing.size(); i++)
        if (listing[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void put_parent_second(const std::string &dir)
{
    // Each try adds one directory; one that sorts before ".." when "."
    // does not is kept. Hash order is fixed per name, so this ends soon.
    for (int i = 0; i < 200; i++) {
        std::vector<ReadEntry> listing = expected_listing(dir);
        if (listing.size() >= 2 && listing[1].name == "..")
            return;
        // The names tried must not exist in dir yet, as make_dir throws on an existing one.
        std::string spare = dir + "/saves" + std::to_string(i);
        make_dir(spare);
        listing = expected_listing(dir);
        if (listing.size() >= 2 && listing[1].name == "..")
            return;
        // A directory that did not help goes again, so at most one is left behind.
        rmdir(spare.c_str());
    }
    throw std::runtime_error("no layout puts '..' second in " + dir);
}

std::vector<std::string> files_in(const std::string &dir)
{
    std::vector<std::string> paths;
    DIR *d = opendir(dir.c_str());
    if (d == nullptr)
        return paths;
    while (const dirent *e = readdir(d))
        if (e->d_name[0] != '.')
            paths.push_back(dir + "/" + e->d_name);
    closedir(d);
    // readdir's order is not fixed, so sorting gives callers a stable result.
    std::sort(paths.begin(), paths.end());
    return paths;
}
