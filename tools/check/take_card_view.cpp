#include "card_view.h"

void take_card_view(const PathMount &mount, CheckPlaces *places)
{
    places->tree_mount = mount;
    places->tree_mount_known = true;
    // --sd has named the card already. The console reads its card as
    // vfat: a FAT mount here is that card, whatever this machine's driver
    // shows of it.
    if (!places->mount.empty() || mount.kind != MOUNT_FAT || !console_tree_path(places->tree, mount.mount_point, &places->console_tree))
        return;
    places->mount = mount.mount_point;
    places->detected = true;
}
