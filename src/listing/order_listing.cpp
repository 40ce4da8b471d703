#include "dir_listing.h"

static const int KIND_ORDER[] = {KIND_DIRECTORY, KIND_FILE};
static const int KIND_COUNT = sizeof KIND_ORDER / sizeof KIND_ORDER[0];

// Moves buffer pointers, not bytes: the listing keeps owning exactly the
// buffers that alloc_listing took.
int order_listing(DirListing *listing)
{
    char *names[MAX_ENTRIES];
    int kinds[MAX_ENTRIES];
    int k = 0;

    for (int pass = 0; pass < KIND_COUNT; pass++) {
        int kind = KIND_ORDER[pass];
        for (int j = 0; j < listing->count; j++) {
            if (listing->kinds[j] != kind)
                continue;
            names[k] = listing->names[j];
            kinds[k] = kind;
            k++;
        }
    }
    for (int j = 0; j < k; j++) {
        listing->names[j] = names[j];
        listing->kinds[j] = kinds[j];
    }
    listing->count = k;
    return k;
}
