// tavro-list DIR: the entries of DIR as the browser lists them, one name a
// line, in its order (directories first, each group in readdir's order,
// the first 255 only). The browser's own read_directory decides, so
// scripts that drive the browser know where each entry stands.
#include "listing/dir_listing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fputs("usage: tavro-list DIR\n", stderr);
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "tavro-list: cannot enter '%s': %s\n", argv[1], strerror(errno));
        return 2;
    }
    DirListing listing;
    if (alloc_listing(&listing) < 0) {
        fputs("tavro-list: out of memory\n", stderr);
        return 1;
    }
    // read_directory prints its own message when the folder cannot be read.
    if (read_directory(&listing) < 0)
        return 1;
    for (int i = 0; i < listing.count; i++)
        printf("%s\n", listing.names[i]);
    return 0;
}
