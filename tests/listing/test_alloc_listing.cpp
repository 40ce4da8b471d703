/*
 * Checks that alloc_listing sets up a struct full of garbage, relying on nothing the caller left
 * in it.
 */
#include "listing/dir_listing.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>

TEST(AllocListing, TakesAllBuffersAndLeavesTheListingEmpty)
{
    DirListing listing;
    memset(&listing, 0x5A, sizeof listing);

    EXPECT_EQ(alloc_listing(&listing), 255);

    EXPECT_EQ(listing.count, 0);
    ASSERT_NE(listing.path, nullptr);
    EXPECT_STREQ(listing.path, "");
    // A set drops duplicates, so a pointer handed out twice would leave fewer than 1 + 255 = 256.
    std::set<char *> buffers{listing.path};
    for (int i = 0; i < MAX_ENTRIES; i++) {
        ASSERT_NE(listing.names[i], nullptr) << "name buffer " << i;
        buffers.insert(listing.names[i]);
        // The whole buffer is ours: a sanitizer build catches a short one.
        memset(listing.names[i], 'n', NAME_BUFFER_SIZE);
    }
    memset(listing.path, 'p', PATH_BUFFER_SIZE);
    EXPECT_EQ(buffers.size(), 256u) << "path and 255 names, all distinct";
}
