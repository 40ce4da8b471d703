// The browser's own code prints its complaints to stdout: between
// begin_capture and end_capture they go to a temporary file instead, so
// that they cannot land in the middle of the listing.
#pragma once

#include <cstdio>
#include <string>

struct StdoutCapture {
    int saved;   // the real stdout
    FILE *file;  // what is printed meanwhile
};

// False, with errno, when stdout cannot be caught.
bool begin_capture(StdoutCapture *capture);
// Puts stdout back and returns what was printed.
std::string end_capture(StdoutCapture *capture);
