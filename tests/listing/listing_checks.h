// Comparing a DirListing with what the test's own readdir pass expects.
#pragma once

#include "listing/dir_listing.h"
#include "temp_tree.h"

#include <string>
#include <vector>

// One line per entry: "name/" for a directory, "name" for a file, so a
// failed comparison shows both listings readably. A kind that is neither
// shows as "name?<kind>".
std::string describe(const std::vector<ReadEntry> &entries);
std::string describe(const DirListing &listing);
