/*
 * Checks the directories-first order in its two forms: order_listing, which rearranges a
 * DirListing in place, and listing_order, which only fills an array of indexes. Both must keep the
 * given order within each group. The first test also compares the set of buffers before and after,
 * so that no pointer is lost or held twice.
 */
#include "listing_checks.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>

namespace {

struct OrderCase {
    const char *what;
    std::vector<ReadEntry> given;     // as readdir returned them
    std::vector<ReadEntry> expected;  // directories first, stable
};

// The dot entries get no special place: they are sorted as plain directories and can end up behind
// others.
const ReadEntry DOT{".", true}, DOTDOT{"..", true};

// Takes the path and all name slots, also those past count, since the listing owns them too. A set
// ignores which slot holds a buffer, so reordering the pointers is allowed.
std::set<char *> buffers_of(const DirListing &listing)
{
    std::set<char *> buffers{listing.path};
    for (char *name : listing.names)
        buffers.insert(name);
    return buffers;
}

}  // namespace

TEST(OrderListing, StablePartitionInTheListingsOwnBuffers)
{
    const std::vector<OrderCase> cases = {
        {"mixed",
         {DOT, DOTDOT, {"b.txt", false}, {"games", true}, {"a.run", false}, {"apps", true}},
         {DOT, DOTDOT, {"games", true}, {"apps", true}, {"b.txt", false}, {"a.run", false}}},
        {"dots last, files first",
         {{"z", false}, {"y", false}, {"sub", true}, DOTDOT, DOT},
         {{"sub", true}, DOTDOT, DOT, {"z", false}, {"y", false}}},
        {"all files", {{"c", false}, {"a", false}, {"b", false}}, {{"c", false}, {"a", false}, {"b", false}}},
        {"all directories", {{"c", true}, DOT, {"a", true}, DOTDOT}, {{"c", true}, DOT, {"a", true}, DOTDOT}},
        {"empty", {}, {}},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.what);
        DirListing listing;
        alloc_listing(&listing);
        strcpy(listing.path, "/some/where");
        for (size_t i = 0; i < c.given.size(); i++) {
            strcpy(listing.names[i], c.given[i].name.c_str());
            listing.kinds[i] = c.given[i].is_dir ? KIND_DIRECTORY : KIND_FILE;
        }
        listing.count = static_cast<int>(c.given.size());
        std::set<char *> before = buffers_of(listing);

        EXPECT_EQ(order_listing(&listing), static_cast<int>(c.given.size()));

        EXPECT_EQ(listing.count, static_cast<int>(c.given.size()));
        EXPECT_EQ(describe(listing), describe(c.expected));
        EXPECT_STREQ(listing.path, "/some/where");
        std::set<char *> after = buffers_of(listing);
        EXPECT_EQ(after.size(), 256u) << "a buffer is held twice, or one was lost";
        EXPECT_EQ(after, before) << "the listing must keep exactly the buffers it was given";
    }
}

// The order as indexes, as tavro-check takes it for entries it read
// itself: the same stable partition, no buffer involved.
TEST(ListingOrder, GivesTheIndexOfTheEntryThatStandsAtEachPlace)
{
    // Directories stand at 0, 1, 3 and 5, files at 2 and 4, so the order is 0 1 3 5 and then 2 4.
    const int kinds[] = {KIND_DIRECTORY, KIND_DIRECTORY, KIND_FILE, KIND_DIRECTORY, KIND_FILE, KIND_DIRECTORY};
    int order[MAX_ENTRIES];
    ASSERT_EQ(listing_order(kinds, 6, order), 6);
    EXPECT_EQ(std::vector<int>(order, order + 6), (std::vector<int>{0, 1, 3, 5, 2, 4}));
    EXPECT_EQ(listing_order(kinds, 0, order), 0);
}
