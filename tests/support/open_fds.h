// How many descriptors the process holds open, to catch a stream or file
// left open: compare before and after the work.
#pragma once

// The entries of /proc/self/fd, or -1 when it cannot be read.
int open_fds();
