/*
 * Reports what the mount holding TREE means for the check, as a note for a detected FAT card and a
 * warning for exFAT, reading places without changing them.
 */
#include "card_view.h"

#include "console_card.h"
#include "message_text.h"

// The mount as the lines name it: its type and where it is.
static std::string mount_name(const PathMount &mount)
{
    return shown(mount.fs_type) + " at " + shown(mount.mount_point);
}

void card_findings(const CheckPlaces &places, Findings *findings)
{
    if (places.detected)
        note(findings, "TREE is on a FAT file system (" + mount_name(places.tree_mount) +
                           "), taken as the console's card: names, suffixes and launchers are judged as the console "
                           "shows them, with " + shown(places.mount) + " as " + CONSOLE_CARD +
                           "; --no-sd judges them as this machine shows them");
    // Tested apart from detected, so the warning does not hang on how the view was chosen. The
    // kind counts only once tree_mount_known is set.
    if (places.tree_mount_known && places.tree_mount.kind == MOUNT_EXFAT)
        warn(findings, "TREE is on exFAT (" + mount_name(places.tree_mount) +
                           "): the console's kernel cannot read an exFAT card at all, so tavro sees none of it; "
                           "format the card FAT32");
}
