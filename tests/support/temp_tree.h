// Real temporary directories for the tests, and the test's own readdir pass.
#pragma once

#include "listing/dir_listing.h"

#include <string>
#include <vector>

// A fresh directory under $TMPDIR (or /tmp), removed with all it holds
// when the object goes.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    std::string operator/(const std::string &name) const { return path + "/" + name; }
};

// Changes the working directory and goes back when the object goes.
struct ScopedChdir {
    std::string previous;
    explicit ScopedChdir(const std::string &dir);
    ~ScopedChdir();
    ScopedChdir(const ScopedChdir &) = delete;
    ScopedChdir &operator=(const ScopedChdir &) = delete;
};

void make_dir(const std::string &path);
void write_file(const std::string &path, const std::string &content, unsigned mode = 0644);
void make_symlink(const std::string &target, const std::string &path);
void copy_file(const std::string &from, const std::string &to, unsigned mode);
std::string read_file(const std::string &path);
void remove_tree(const std::string &path);
// The path as getcwd reports it; throws when it cannot be resolved.
std::string real_path(const std::string &path);

struct ReadEntry {
    std::string name;
    bool is_dir;
};
// What readdir returns for dir, in its order: the order a listing must keep.
std::vector<ReadEntry> readdir_order(const std::string &dir);
// The same entries as a listing should hold them: directories first,
// each group in readdir's order, at most `limit` of readdir's entries.
std::vector<ReadEntry> expected_listing(const std::string &dir, size_t limit = 255);

// Index of the entry with this name in the listing, or -1.
int index_of(const DirListing &listing, const std::string &name);
int index_of(const std::vector<ReadEntry> &listing, const std::string &name);

// Adds subdirectories to dir until ".." is the second entry of its
// listing, the one the parent button (L) activates: readdir's hash order
// may put "." there instead.
void put_parent_second(const std::string &dir);

// The paths of the files in dir, its dot files left out, sorted; none
// when it cannot be read.
std::vector<std::string> files_in(const std::string &dir);
