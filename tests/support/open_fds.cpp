/*
 * Includes ".", ".." and opendir's own descriptor, so only differences between counts matter.
 */
#include "open_fds.h"

#include <dirent.h>

int open_fds()
{
    DIR *d = opendir("/proc/self/fd");
    if (d == nullptr)
        return -1;
    int n = 0;
    while (readdir(d) != nullptr)
        n++;
    closedir(d);
    return n;
}
