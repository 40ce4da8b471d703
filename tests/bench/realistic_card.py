#!/usr/bin/env python3
"""A card as people fill one, for scripts/bench --check.

Ten groups of folders at the top, as a console's card has them (GBA/,
NES/, DCIM/, Music/, ...), each of folders of FILES/FOLDERS files; the
names are those such folders hold: long titles with spaces and accents
("Pokémon Café 12.gba"), bare 8.3 names in capitals as old tools and
cameras write them ("ZELDA042.GBA", "IMG_0012.JPG") and names in mixed
case ("Track 12.MP3"). tavro.conf has ten rules, one "*"; their
launchers lie in EMU/. The same SEED makes the same card, name for name.

    realistic_card.py ROOT FILES FOLDERS VERA_TTF [SEED]

FOLDERS is a multiple of the ten groups, and no folder holds more than
the 255 entries tavro lists, so the whole tree is walked.
"""
import os
import random
import sys

SEED = 2026
GROUPS = 10
MOST_PER_FOLDER = 253  # with "." and "..", the 255 tavro lists

# Per group: its folder, how its folders are named, and its files' names
# as (weight, pattern) made from a title, a capitals stem, a number.
# A folder name in capitals of at most eight characters is a bare 8.3
# name: the console shows it in lower case, and so every path below it.
GROUP_SHAPES = [
    ("GBA", "Pack {n:02d}",
     [(5, "{title} {n:02d}.gba"), (4, "{STEM}{n:03d}.GBA"), (1, "{title} ({n}).GBA")]),
    ("NES", "NES{n:03d}",
     [(5, "{STEM}{n:03d}.NES"), (4, "{title} (USA) {n}.nes"), (1, "{title} {n}.Nes")]),
    ("SNES", "Disc {n}",
     [(6, "{title} {n:02d}.smc"), (4, "{STEM}{n:03d}.SMC")]),
    ("MD", "Mega Drive {n:02d}",
     [(6, "{title} (World) {n}.md"), (4, "{STEM}{n:03d}.MD")]),
    ("DCIM", "{n:03d}CANON",
     [(8, "IMG_{n:04d}.JPG"), (2, "IMG_{n:04d} (1).jpg")]),
    ("Music", "Album {n:02d}",
     [(5, "Track {n:02d}.MP3"), (4, "{n:02d} {title}.mp3"), (1, "TRACK{n:03d}.MP3")]),
    ("Videos", "Clips {n}",
     [(5, "Clip {n:04d}.avi"), (5, "MOV{n:05d}.AVI")]),
    ("Books", "Shelf {n}",
     [(6, "Chapter {n}.txt"), (3, "NOTE{n:04d}.TXT"), (1, "{title} – notes {n}.txt")]),
    ("APPS", "Tools {n:02d}",
     [(6, "{title} {n}.gpe"), (4, "TOOL{n:04d}.GPE")]),
    ("Arcade", "Set {n:02d}",
     [(6, "{title} {n}.zip"), (4, "{STEM}{n:03d}.ZIP")]),
]

TITLES = ["Pokémon Café", "Zelda – Minish Cap", "Mario Kart", "Golden Sun", "Metroid Fusion",
          "Advance Wars", "Super Mario Bros 3", "Chrono Trigger", "Sonic 2", "Streets of Rage",
          "Metal Slug", "Street Fighter II", "Über Tetris", "Señor Pac", "Ōkami Dreams",
          "Final Fantasy VI", "Castlevania", "Donkey Kong", "F-Zero", "Mega Man X"]
STEMS = ["ZELDA", "MARIO", "POKEM", "SONIC", "FZERO", "MSLUG", "KONG", "MEGAX", "CASTL", "TETRA"]

# Ten rules: one for each group's files, as they are mostly spelt.
RULES = [("gba", "/mnt/sd/EMU/gpsp.gpe"), ("nes", "/mnt/sd/EMU/fceu.gpe"), ("smc", "/mnt/sd/EMU/snes.gpe"),
         ("md", "/mnt/sd/EMU/picodrive.gpe"), ("jpg", "/mnt/sd/EMU/viewer.gpe"), ("mp3", "/mnt/sd/EMU/player.gpe"),
         ("avi", "/mnt/sd/EMU/mplayer.gpe"), ("txt", "/mnt/sd/EMU/reader.gpe"), ("gpe", "*"),
         ("zip", "/mnt/sd/EMU/mame.gpe")]


def file_names(rng, patterns, count):
    """count names, distinct, drawn from the weighted patterns."""
    weights = [w for w, _ in patterns]
    names, n = [], 0
    seen = set()
    while len(names) < count:
        n += rng.randint(1, 3)
        pattern = rng.choices([p for _, p in patterns], weights)[0]
        name = pattern.format(title=rng.choice(TITLES), STEM=rng.choice(STEMS), n=n)
        # FAT holds no two names that differ in case alone.
        if name.lower() not in seen:
            seen.add(name.lower())
            names.append(name)
    return names


def make_card(root, files, folders, vera, seed=SEED):
    """The start folder root, with the groups, the rules, the font as a
    symlink and the launchers; every file empty, mode 644."""
    if folders % GROUPS or files % folders or files // folders > MOST_PER_FOLDER:
        raise ValueError("%d files in %d folders: not ten groups of folders of at most %d files"
                         % (files, folders, MOST_PER_FOLDER))
    rng = random.Random(seed)
    per_folder = files // folders
    os.makedirs(root)
    with open(os.path.join(root, "tavro.conf"), "w") as conf:
        conf.writelines("%s %s\n" % rule for rule in RULES)
    os.symlink(vera, os.path.join(root, "Vera.ttf"))
    old_umask = os.umask(0)
    try:
        os.mkdir(os.path.join(root, "EMU"), 0o755)
        for _, launcher in RULES:
            if launcher != "*":
                path = os.path.join(root, "EMU", os.path.basename(launcher))
                os.close(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o755))
        for group, folder_pattern, patterns in GROUP_SHAPES:
            top = os.path.join(root, group)
            os.mkdir(top, 0o755)
            for d in range(folders // GROUPS):
                folder = os.path.join(top, folder_pattern.format(n=100 + d if "CANON" in folder_pattern else d + 1))
                os.mkdir(folder, 0o755)
                for name in file_names(rng, patterns, per_folder):
                    os.close(os.open(os.path.join(folder, name), os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644))
    finally:
        os.umask(old_umask)


def main():
    root, files, folders, vera = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    seed = int(sys.argv[5]) if len(sys.argv) > 5 else SEED
    make_card(root, files, folders, vera, seed)


if __name__ == "__main__":
    main()
