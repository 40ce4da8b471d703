// tavro-desktop [DIR]: the browser in a window on a PC, driven by the
// keyboard. Everything after the change of directory is the console's
// own main, compiled a second time under the name tavro_device_main.
#include "key_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int tavro_device_main();

static const int EXIT_USAGE = 2;

static void print_help(FILE *out)
{
    fputs("usage: tavro-desktop [DIR]\n"
          "Runs the tavro browser in a 320x240 window, in DIR or else in the current\n"
          "directory, which must hold Vera.ttf and tavro.conf. Keys stand for the\n"
          "GP2X's buttons; holding a key holds the button:\n\n",
          out);
    print_key_table(out);
    fputs("\nThe window's close button, Ctrl-C and SIGTERM act as Start. A file under a\n"
          "rule replaces tavro-desktop with its launcher, as on the console.\n",
          out);
}

int main(int argc, char **argv)
{
    if (argc > 2 || (argc == 2 && argv[1][0] == '-' && strcmp(argv[1], "--help") != 0)) {
        fputs("usage: tavro-desktop [DIR]   (tavro-desktop --help shows the keys)\n", stderr);
        return EXIT_USAGE;
    }
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        print_help(stdout);
        return 0;
    }
    // The browser opens Vera.ttf and tavro.conf where it starts.
    if (argc == 2 && chdir(argv[1]) != 0) {
        fprintf(stderr, "tavro-desktop: cannot enter '%s': %s\n", argv[1], strerror(errno));
        return EXIT_USAGE;
    }
    return tavro_device_main();
}
