// Counts the malloc calls of the statically linked code, and makes a
// chosen one fail. A program linked with -Wl,--wrap=malloc and this file
// sees the browser's own allocations; SDL, SDL_ttf and the C library are
// shared libraries, so theirs never pass through here.
#pragma once

#include <stddef.h>

// Sizes kept of the first calls, in order.
const int MALLOC_SIZES_KEPT = 1024;

struct MallocCount {
    long calls;  // every call, failed ones too
    long failed;
    size_t sizes[MALLOC_SIZES_KEPT];
};

extern MallocCount malloc_count;

// The nth call from now (1 = the next one) returns NULL; 0 fails none.
void fail_malloc_at(long n);
void reset_malloc_count();
