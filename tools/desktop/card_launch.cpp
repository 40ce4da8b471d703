#include "desktop_card.h"

#include "card/card.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// Set by show_card_at_mnt_sd's caller through shown_card.
static DesktopCard shown;

void shown_card(const DesktopCard &card)
{
    shown = card;
}

// The path on this PC of a path under /mnt/sd in the view, each name
// looked up as FAT does; empty where the card has none.
static std::string on_card(const std::string &path)
{
    std::string inside;
    if (!path_within(path, CONSOLE_CARD, &inside))
        return "";
    if (inside.empty())
        return shown.mount;
    // Readable, so that each name is found as the card spells it.
    int card = open(shown.mount.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (card < 0)
        return "";
    struct stat st;
    std::string found;
    int error = stat_case_blind(card, inside.substr(1), &st, &found);
    close(card);
    return error == 0 ? shown.mount + "/" + found : "";
}

int card_launch(const char *command, const char *name, CardLaunch *launch)
{
    *launch = {command, name, ""};
    char here[PATH_MAX];
    if (shown.mount.empty() || getcwd(here, sizeof here) == nullptr || !path_within(here, CONSOLE_CARD))
        return 1;
    launch->folder = on_card(here);
    std::string file = on_card(std::string(here) + "/" + name);
    if (!file.empty())
        launch->name = file.substr(file.rfind('/') + 1);
    std::string asked = std::filesystem::path(command[0] == '/' ? command : std::string(here) + "/" + command)
                            .lexically_normal()
                            .string();
    if (!path_within(asked, CONSOLE_CARD)) {
        fprintf(stderr, "tavro-desktop: %s is off the card: this PC's own is started; the console starts its own, "
                        "if it has one\n",
                command);
        return 1;
    }
    launch->command = on_card(asked);
    if (launch->command.empty()) {
        fprintf(stderr, "tavro-desktop: cannot start %s: not on the card (looked for under %s)\n", command,
                shown.mount.c_str());
        return 0;
    }
    return 1;
}
