// The working directory's path and entries, directories first.
#pragma once

#include <dirent.h>

const int KIND_DIRECTORY = 0;
const int KIND_FILE = 1;

// Entries kept of one directory; readdir's later entries are dropped.
const int MAX_ENTRIES = 255;
// A Linux name has at most 255 bytes: one more for the terminator keeps
// every name whole.
const int NAME_BUFFER_SIZE = 256;
// getcwd gets this size, so a path of 255 characters or more fails to read.
const int PATH_BUFFER_SIZE = 255;

struct DirListing {
    char *path;
    char *names[MAX_ENTRIES];
    int kinds[MAX_ENTRIES];
    int count;
};

// The browser's decisions for each entry readdir returns, also used by
// tavro-check to predict the listing from entries it reads itself.

// Only DT_DIR makes a directory: a symlink to one, and an entry the file
// system gives no type, are files.
inline int entry_kind(unsigned char d_type)
{
    return d_type == DT_DIR ? KIND_DIRECTORY : KIND_FILE;
}

// 1 when the entry readdir returns after `taken` others is kept: the
// first MAX_ENTRIES are, later ones are dropped before the ordering.
inline int keeps_entry(int taken)
{
    return taken < MAX_ENTRIES ? 1 : 0;
}

// The listing's order for entries of these kinds, in readdir's order:
// order[k] is the index of the entry that stands k-th, directories
// first, each kind in the order given. Returns the entries placed, count.
int listing_order(const int *kinds, int count, int *order);

// Takes the 256 buffers once and leaves the listing empty.
// Returns MAX_ENTRIES, or -1 when a buffer cannot be had.
int alloc_listing(DirListing *listing);
// Fills the listing from ".". Returns the entry count, or -1 with the
// message printed and the entries left as they were.
int read_directory(DirListing *listing);
// Stable partition: directories first. Returns the entries placed.
int order_listing(DirListing *listing);
