// The card tavro-desktop shows where it starts on one: found as tavro-check
// finds it (a FAT mount that holds the start folder, or --sd MOUNT), laid
// out at /mnt/sd in a private mount namespace by the names the console
// shows, and its launchers started from the card by their paths on this PC.
#pragma once

#include <string>

struct DesktopCard {
    std::string start;          // the folder tavro starts in, on this PC
    const char *found_by = "";  // what start was found by under DIR (tavro.gpe, tavro.conf), or ""
    std::string mount;          // the card's root on this PC; empty for this PC's own view
    std::string console_start;  // the start folder as the console names it, under /mnt/sd
    bool label_as_file = false;  // the mount lists the card's volume label as a file in its root
};

// The card that holds DIR (start, a real path), as tavro-check takes START
// and TREE from it: tavro's folder found under it where DIR is the card;
// sd is --sd MOUNT or empty. 1 with card filled (its mount empty where
// the start is on no card), or 0 with why --sd cannot be used, or with
// why empty where tavro is in several folders of DIR, which are on
// standard error.
int find_desktop_card(const std::string &start, const std::string &sd, DesktopCard *card, std::string *why);

// The card shown at /mnt/sd, for the launches (card_launch), once it is.
void shown_card(const DesktopCard &card);

// Lays the card out at /mnt/sd in a private mount namespace (this process's
// own; a user namespace too where it is not root): a tmpfs over /mnt, with
// what /mnt held put back, and /mnt/sd's folders made in the card's own
// order by the names the console shows, each file a symbolic link to the
// card's, the volume label left out where the mount lists it. Then
// enters the start folder there. 1 when done, else 0 with
// why, nothing of it left, in the folder it was called in.
int show_card_at_mnt_sd(const DesktopCard &card, std::string *why);

// What a launch runs on this PC where the card is shown at /mnt/sd.
struct CardLaunch {
    std::string command;  // the launcher by its path on this PC
    std::string name;     // the file, as this PC spells it
    std::string folder;   // the browsed folder on this PC, or empty to stay where it is
};
// The launch of command and name from the browsed folder, found on the
// card as the console's FAT looks names up (letters' case aside). 1 with
// launch filled; 0 where the launcher is on the card's paths but not on
// the card, having said so on stderr. A launcher off the card gets a line
// that says so, and is started from this PC as it is.
int card_launch(const char *command, const char *name, CardLaunch *launch);
