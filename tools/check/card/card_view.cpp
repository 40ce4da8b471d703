#include "card/card.h"
#include "text/text.h"

bool whole_card(const PathMount &mount)
{
    return mount.root == "/";
}

void take_card_view(const PathMount &mount, CheckPlaces *places)
{
    places->tree_mount = mount;
    places->tree_mount_known = true;
    // --sd has named the card already. The console reads its card as
    // vfat: a FAT mount here is that card, whatever this machine's driver
    // shows of it, as long as it shows the whole card, whose root is
    // /mnt/sd there. A mount of one of its folders (a bind mount) would
    // put /mnt/sd in that folder.
    if (!places->mount.empty() || mount.kind != MOUNT_FAT || !whole_card(mount) ||
        !console_tree_path(places->tree, mount.mount_point, &places->console_tree))
        return;
    places->mount = mount.mount_point;
    places->detected = true;
}

// Each name of the path, "/" and all, as the console's FAT shows it.
static std::string console_names(const std::string &inside)
{
    std::string path;
    for (size_t start = 0; start < inside.size();) {
        size_t slash = inside.find('/', start);
        if (slash == std::string::npos)
            slash = inside.size();
        path += console_name(inside.substr(start, slash - start));
        if (slash < inside.size())
            path += '/';
        start = slash + 1;
    }
    return path;
}

bool console_tree_path(const std::string &tree, const std::string &mount, std::string *path)
{
    std::string inside;
    if (!path_within(tree, mount, &inside))
        return false;
    *path = CONSOLE_CARD + console_names(inside);
    return true;
}

void place_start(const std::string &start, CheckPlaces *places)
{
    places->start = start;
    places->console_start = places->mount.empty() ? start : "";
    // Off the card, the console does not see it.
    if (!places->mount.empty())
        console_tree_path(start, places->mount, &places->console_start);
}

// The mount as the lines name it: its type and where it is.
static std::string mount_name(const PathMount &mount)
{
    return shown(mount.fs_type) + " at " + shown(mount.mount_point);
}

// Where the command line took tavro's folder, or the card, by itself.
static void chosen_places(const CheckPlaces &places, Findings *findings)
{
    std::string there = places.console_start.empty() || places.console_start == places.start
                            ? ""
                            : " (on the console: " + shown(places.console_start) + ")";
    if (!places.start_found.empty())
        note(findings, shown(places.start_found) + there + " holds " + places.start_found_by +
                           ", so the check takes it for the folder tavro starts in, and lists every file of " +
                           shown(places.card_given),
             tree_facts(places, "card.start_found"));
    else if (places.tree_is_card && places.tree != places.start)
        note(findings, "tavro starts in " + shown(places.start) + there + ", and every file of the card, " +
                           shown(places.tree) + ", is listed; name a folder after it to list that one alone",
             tree_facts(places, "card.whole_card"));
}

void card_findings(const CheckPlaces &places, Findings *findings)
{
    chosen_places(places, findings);
    if (places.detected)
        note(findings, "the folder checked is on a FAT file system (" + mount_name(places.tree_mount) +
                           "), taken as the console's card: names, suffixes and launchers are judged as the console "
                           "shows them, with " + shown(places.mount) + " as " + CONSOLE_CARD +
                           "; --no-sd judges them as this PC shows them",
             tree_facts(places, "card.fat_view"));
    if (places.tree_mount_known && places.mount.empty() && places.tree_mount.kind == MOUNT_FAT &&
        !whole_card(places.tree_mount))
        note(findings, "the folder checked is on a FAT file system (" + mount_name(places.tree_mount) +
                           "), but that mount shows its folder " + shown(places.tree_mount.root) +
                           ", not its root, so it is not taken as the console's card, whose root is " +
                           CONSOLE_CARD + ": names and launchers are judged as this PC shows them; --sd "
                           "MOUNT, with MOUNT the card's root, judges them as the console shows them",
             tree_facts(places, "card.fat_folder"));
    if (places.tree_mount_known && places.tree_mount.kind == MOUNT_EXFAT)
        warn(findings, "on the console tavro sees nothing of this card: the folder checked is on exFAT (" +
                           mount_name(places.tree_mount) +
                           "), which the console's kernel cannot read at all; format the card FAT32",
             tree_facts(places, "card.exfat"));
}
