// The working directory's path and entries, directories first.
#pragma once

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

// Takes the 256 buffers once and leaves the listing empty.
// Returns MAX_ENTRIES, or -1 when a buffer cannot be had.
int alloc_listing(DirListing *listing);
// Fills the listing from ".". Returns the entry count, or -1 with the
// message printed and the entries left as they were.
int read_directory(DirListing *listing);
// Stable partition: directories first. Returns the entries placed.
int order_listing(DirListing *listing);
