/*
 * Writes the command line's messages and hands back a status; nothing here ends the program, so
 * the caller must return it. Complaints go to standard error and requested help to standard
 * output, where it can be piped.
 */
#include "usage.h"

#include "exit_status.h"

#include <cstdio>

// Shared by the error and the help, so both give the same synopsis. It carries its own newline, as
// fputs adds none.
static const char USAGE[] = "usage: tavro-check [--sd MOUNT | --no-sd] START [TREE]\n";

int usage(const std::string &why)
{
    fprintf(stderr, "tavro-check: %s\n", why.c_str());
    fputs(USAGE, stderr);
    fputs("(tavro-check --help says more)\n", stderr);
    return EXIT_UNUSABLE;
}

int help()
{
    fputs(USAGE, stdout);
    // The statuses are typed as digits: a change to the constants in exit_status.h must be made
    // here too.
    fputs("Shows what tavro, started in START, will do with every file under TREE\n"
          "(START by default), and what its tavro.conf gets silently wrong. Nothing\n"
          "is run or written.\n"
          "\n"
          "  --sd MOUNT  the card is mounted at MOUNT here and is /mnt/sd on the\n"
          "              console; TREE must lie on it\n"
          "  --no-sd     this machine's view, even where TREE lies on a FAT card\n"
          "  --help      this text (also -h)\n"
          "  --version   the version\n"
          "\n"
          "A warning is something tavro will do that you did not mean; a note is a\n"
          "fact, or a limit of the check.\n"
          "\n"
          "Exit status: 0 no warnings (notes do not count), 1 warnings, 2 START or\n"
          "an argument cannot be used (the reason on standard error).\n",
          stdout);
    return EXIT_CLEAN;
}

int cannot_use(const char *what, const std::string &path, const char *why)
{
    fprintf(stderr, "tavro-check: cannot read %s '%s': %s\n", what, path.c_str(), why);
    return EXIT_UNUSABLE;
}
