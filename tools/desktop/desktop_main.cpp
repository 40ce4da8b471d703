// tavro-desktop [OPTION]... [DIR]: the browser in a window on a PC,
// driven by the keyboard. Everything after the start checks is the
// console's own main, compiled a second time under the name
// tavro_device_main.
#include "desktop_card.h"
#include "desktop_options.h"
#include "exit_codes.h"
#include "key_table.h"
#include "start_checks.h"
#include "terminal_output.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

// Takes no arguments: the options reach the window and the launches through desktop_options, and
// the start folder is simply the working directory at the call.
int tavro_device_main();

// Ends in a newline because usage_error prints its hint straight after it.
static const char USAGE[] = "usage: tavro-desktop [--scale N] [--replace | --dry-run] [--sd MOUNT] [DIR]\n";

static void print_help(FILE *out)
{
    fputs(USAGE, out);
    fputs("Runs the tavro browser in a window on a PC, in DIR or else in the current\n"
          "directory, which must hold Vera.ttf and should hold tavro.conf; given a\n"
          "card, it starts in the folder of tavro it finds there, as tavro-check does.\n"
          "On a card (a FAT mount of the card's root, or --sd MOUNT) it shows the\n"
          "card as the console does: under /mnt/sd, with the names the console shows.\n\n",
          out);
    // The default comes from a fresh DesktopOptions, not from desktop_options, which an earlier
    // --scale on the same command line may already have changed.
    fprintf(out, "  --scale N   show the 320x240 screen N times larger (%d to %d, default %d)\n", MIN_SCALE,
            MAX_SCALE, DesktopOptions().scale);
    fputs("  --replace   a launcher replaces tavro-desktop, as on the console\n"
          "  --dry-run   print what a launch would run, and start nothing\n"
          "  --sd MOUNT  MOUNT is the card's root, /mnt/sd on the console\n"
          "  --help      this text (also -h)\n"
          "  --version   the version\n\n"
          "By default a file under a rule runs its launcher on this PC, with your\n"
          "rights, and tavro-desktop waits for it and goes on where it was.\n\n"
          "Keys stand for the GP2X's buttons; holding a key holds the button:\n\n",
          out);
    print_key_table(out);
    fputs("\nThe window's close button, Ctrl-C and SIGTERM act as Start.\n", out);
}

// Hands back the exit status, so that main can report and leave in one return statement.
static int usage_error(const char *why)
{
    fprintf(stderr, "tavro-desktop: %s\n%s(tavro-desktop --help shows the options and keys)\n", why, USAGE);
    return EXIT_USAGE;
}

// Leaves *scale as it was when the text is refused.
static bool parse_scale(const char *text, int *scale)
{
    char *end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    long n = strtol(text, &end, 10);
    // "3" passes; "3x" stops with end at the x, "" leaves end at text, and 5 is above MAX_SCALE.
    // The range test also means the cast to int loses nothing.
    if (errno != 0 || end == text || *end != '\0' || n < MIN_SCALE || n > MAX_SCALE)
        return false;
    *scale = static_cast<int>(n);
    return true;
}

// On a card, the card as the console shows it, here becoming the start
// folder there; elsewhere, or where that cannot be made, this PC's view,
// with a line that says so. False, with a line, where --sd cannot be used.
static bool show_card(char *here, const std::string &sd, size_t size)
{
    DesktopCard card;
    std::string why;
    if (!find_desktop_card(here, sd, &card, &why)) {
        // An empty why means the reason is already on stderr.
        if (!why.empty())
            fprintf(stderr, "tavro-desktop: %s\n", why.c_str());
        return false;
    }
    if (card.start != here) {
        // The process has to move along with here: the font and the rules file are later opened by
        // bare name in the working directory.
        if (chdir(card.start.c_str()) != 0) {
            fprintf(stderr, "tavro-desktop: cannot enter '%s': %s\n", card.start.c_str(), strerror(errno));
            return false;
        }
        std::string there = card.mount.empty() ? "" : " (on the console: " + card.console_start + ")";
        fprintf(stderr, "tavro-desktop: %s%s holds %s, so tavro starts there\n", card.start.c_str(),
                there.c_str(), card.found_by);
        // Keeps here equal to the working directory, for the later messages and the title.
        snprintf(here, size, "%s", card.start.c_str());
    }
    if (card.mount.empty())
        return true;
    // A failure here is not fatal: the browser goes on in the same folder with this PC's names, so
    // here still holds.
    if (!show_card_at_mnt_sd(card, &why)) {
        fprintf(stderr,
                "tavro-desktop: %s is a card, shown as this PC shows it, not under /mnt/sd with the console's "
                "names (%s)\n",
                card.mount.c_str(), why.c_str());
        return true;
    }
    shown_card(card);
    // The working directory is now the start folder under /mnt/sd, so its path is read afresh.
    if (getcwd(here, size) == nullptr) {
        fprintf(stderr, "tavro-desktop: cannot tell where it starts: %s\n", strerror(errno));
        return false;
    }
    return true;
}

int main(int argc, char **argv)
{
    // Comes before the first line that could echo an argument or a path.
    escape_terminal_output();
    const char *dir = nullptr;
    std::string sd;
    bool replace = false, dry_run = false;
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0) {
            print_help(stdout);
            return 0;
        } else if (strcmp(arg, "--version") == 0) {
            printf("tavro-desktop %s\n", TAVRO_VERSION);
            return 0;
        } else if (strcmp(arg, "--replace") == 0) {
            replace = true;
        } else if (strcmp(arg, "--dry-run") == 0) {
            dry_run = true;
        } else if (strcmp(arg, "--scale") == 0 || strncmp(arg, "--scale=", 8) == 0) {
            // "--scale" has 7 characters, so arg[7] is '=' or the closing NUL. "--scale=3" gives
            // "3" from arg + 8, while "--scale 3" takes the next argument and moves i past it; as
            // the last argument it gives nullptr.
            const char *value = arg[7] == '=' ? arg + 8 : (i + 1 < argc ? argv[++i] : nullptr);
            if (value == nullptr || !parse_scale(value, &desktop_options.scale))
                return usage_error(("--scale takes a whole number from " + std::to_string(MIN_SCALE) + " to " +
                                    std::to_string(MAX_SCALE))
                                       .c_str());
        } else if (strcmp(arg, "--sd") == 0 || strncmp(arg, "--sd=", 5) == 0) {
            const char *value = arg[4] == '=' ? arg + 5 : (i + 1 < argc ? argv[++i] : nullptr);
            // An empty MOUNT is refused because show_card takes an empty sd as no --sd at all.
            if (value == nullptr || value[0] == '\0')
                return usage_error("--sd takes the card's root folder");
            sd = value;
        } else if (arg[0] == '-') {
            return usage_error((std::string("unknown option ") + arg).c_str());
        } else if (dir != nullptr) {
            return usage_error("one DIR at most");
        } else {
            dir = arg;
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (replace && dry_run)
        return usage_error("--replace and --dry-run do not go together");
    desktop_options.launch = replace ? LAUNCH_REPLACE : dry_run ? LAUNCH_DRY_RUN : LAUNCH_AND_COME_BACK;

    // The browser opens Vera.ttf and tavro.conf where it starts.
    if (dir != nullptr && chdir(dir) != 0) {
        fprintf(stderr, "tavro-desktop: cannot enter '%s': %s\n", dir, strerror(errno));
        return EXIT_START;
    }
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) {
        fprintf(stderr, "tavro-desktop: cannot tell where it starts: %s\n", strerror(errno));
        return EXIT_START;
    }
    // Runs before the start checks because it can change both the working directory and here, and
    // they must look at the final folder.
    if (!show_card(here, sd, sizeof here))
        return EXIT_START;
    // Each check prints its own reason and the first failure ends the start. require_rules may
    // print a line and still let the browser start.
    if (!require_font(here) || !require_display() || !require_rules(here))
        return EXIT_START;
    // desktop_options.title keeps a bare pointer into this string, so it must stay alive and
    // unchanged while the browser runs.
    static std::string title = std::string("tavro-desktop: ") + here;
    desktop_options.title = title.c_str();
    return tavro_device_main();
}
