/*
 * Writes what the tool says about its own use: the help text, and the reasons it cannot go on.
 * Help goes to standard output and gives EXIT_CLEAN; a complaint goes to standard error and gives
 * EXIT_UNUSABLE, so a reader of the report on standard output does not get these errors mixed into
 * it. Each function returns the exit status for its case, so a caller can print and leave in one
 * return statement, as resolve_places does with cannot_use.
 */
#include "cli/cli.h"

#include "report/report.h"

#include <cstdio>

// Shared by usage() and help(), so both show the same synopsis. It carries its own newline, since
// fputs adds none.
static const char USAGE[] = "usage: tavro-check [--fix | --diff] [--sd MOUNT | --no-sd] [--json] START [CARD]\n";

int usage(const std::string &why)
{
    // The reason is an argument and not the format, so a percent sign in it is printed as it
    // stands.
    fprintf(stderr, "tavro-check: %s\n", why.c_str());
    fputs(USAGE, stderr);
    fputs("(tavro-check --help says more)\n", stderr);
    return EXIT_UNUSABLE;
}

int help()
{
    fputs(USAGE, stdout);
    // The exit statuses told at the end are the values in exit_status.h: a change there has to be
    // made here too.
    fputs("Shows what tavro, started in START, will do with every file under CARD,\n"
          "and what its tavro.conf gets silently wrong. Nothing is run, and nothing\n"
          "is written on the card but by --fix (the check's own temporary files go\n"
          "to /tmp and $TMPDIR).\n"
          "\n"
          "Without CARD, START may be the card: the folder under it that holds\n"
          "tavro.gpe is where tavro starts, and the whole card is listed (where\n"
          "several do, they are named). tavro's own folder on a card lists the\n"
          "whole card too; elsewhere CARD is START.\n"
          "\n"
          "  --fix          mend in START's tavro.conf what is sure (a byte-order\n"
          "                 mark, UTF-16, # lines, = or : between the words, a *\n"
          "                 before a suffix, a swapped pair, a suffix's case on the\n"
          "                 card, \"gpe *\" where no rule starts the programs, a\n"
          "                 launcher written from the card's top or as a Windows\n"
          "                 path where the card has it), shown as a diff first;\n"
          "                 the old file is kept as\n"
          "                 tavro.conf.bak; then the card is checked again\n"
          "  --diff         what --fix would change, and the check with it; nothing\n"
          "                 is written on the card\n"
          "  --sd MOUNT     the card is mounted at MOUNT here and is /mnt/sd on the\n"
          "                 console; CARD must lie on it\n"
          "  --no-sd        this machine's view, even where CARD lies on a FAT card\n"
          "  --json         the same report as data, JSON Lines: one object a line,\n"
          "                 each with the line's text, the last with the exit status\n"
          "  --format=FORM  the report as plain text (plain, the default) or as\n"
          "                 --json does (json)\n"
          "  --help         this text (also -h)\n"
          "  --version      the version\n"
          "\n"
          "A warning is something tavro will do that you did not mean; a note is a\n"
          "fact, or a limit of the check.\n"
          "\n"
          "Exit status: 0 no warnings (notes do not count), 1 warnings, 2 START or\n"
          "an argument cannot be used (the reason on standard error), or --fix\n"
          "could not write tavro.conf. With --fix and --diff the warnings are those\n"
          "of the check with the fixed file.\n",
          stdout);
    return EXIT_CLEAN;
}

// what is the word the usage line has for the argument. A CARD of /home/x outside the mount gives:
// tavro-check: cannot read CARD '/home/x': not on the card at --sd MOUNT.
int cannot_use(const char *what, const std::string &path, const char *why)
{
    fprintf(stderr, "tavro-check: cannot read %s '%s': %s\n", what, path.c_str(), why);
    return EXIT_UNUSABLE;
}
