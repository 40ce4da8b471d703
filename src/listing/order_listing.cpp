/*
 * Orders entries with one pass over the kinds for each value in KIND_ORDER. listing_order yields
 * only indexes; order_listing applies them to names and kinds together.
 */
#include "dir_listing.h"

static const int KIND_ORDER[] = {KIND_DIRECTORY, KIND_FILE};
static const int KIND_COUNT = sizeof KIND_ORDER / sizeof KIND_ORDER[0];

int listing_order(const int *kinds, int count, int *order)
{
    int k = 0;
    for (int pass = 0; pass < KIND_COUNT; pass++) {
        for (int j = 0; j < count; j++) {
            // Kinds {1, 0, 1, 0} give order {1, 3, 0, 2}.
            if (kinds[j] == KIND_ORDER[pass])
                order[k++] = j;
        }
    }
    return k;
}

// Moves buffer pointers, not bytes: the listing keeps owning exactly the
// buffers that alloc_listing took.
int order_listing(DirListing *listing)
{
    int order[MAX_ENTRIES];
    char *names[MAX_ENTRIES];
    int kinds[MAX_ENTRIES];
    int k = listing_order(listing->kinds, listing->count, order);

    // Goes through temporary arrays, as writing in place would overwrite pointers still to be
    // moved.
    for (int j = 0; j < k; j++) {
        names[j] = listing->names[order[j]];
        kinds[j] = listing->kinds[order[j]];
    }
    for (int j = 0; j < k; j++) {
        listing->names[j] = names[j];
        listing->kinds[j] = kinds[j];
    }
    listing->count = k;
    return k;
}
