#!/usr/bin/env python3
"""tavro-check against a plain walk of the same tree (scripts/bench --check),
and its peak RSS with a tavro.conf of 1 GiB.

Makes the card trees under BASE (a tmpfs), times `tavro-check TREE TREE`
against `find TREE -printf '%y %m %s %p\\n'`, both to /dev/null with a warm
cache, and takes each one's peak RSS, both through PEAK_RSS (peak_rss.cpp).
Prints the figures and their ratios; fails on none of them.

    check_against_find.py BASE PEAK_RSS TAVRO_CHECK VERA_TTF [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import time

# The size of the tavro.conf that the check reads only as far as can
# matter (1 MiB), with --diff and --fix too.
HUGE_RULES = 1 << 30

# (files, folders): the folders are 10 groups of folders/10, and every
# folder holds 200 files; the groups hold only folders, so that no folder
# has more than the 255 entries tavro shows and the whole tree is walked.
BIG = (200_000, 1_000)
SMALL = (20_000, 100)
GROUPS = 10
PEAK_RSS = None  # the measuring program, from the command line


def make_tree(root, files, folders, vera):
    """The start folder: tavro.conf with the rule "txt *", the font as a
    symlink, and the groups of folders of empty mode-644 files."""
    per_folder = files // folders
    os.makedirs(root)
    with open(os.path.join(root, "tavro.conf"), "w") as conf:
        conf.write("txt *\n")
    os.symlink(vera, os.path.join(root, "Vera.ttf"))
    old_umask = os.umask(0)
    try:
        for g in range(GROUPS):
            group = os.path.join(root, "g%02d" % (g + 1))
            os.mkdir(group, 0o755)
            for d in range(folders // GROUPS):
                folder = os.path.join(group, "d%04d" % (g * (folders // GROUPS) + d + 1))
                os.mkdir(folder, 0o755)
                for f in range(per_folder):
                    os.close(os.open(os.path.join(folder, "f%05d.txt" % (f + 1)),
                                     os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644))
    finally:
        os.umask(old_umask)


def make_huge_rules(root, vera, size):
    """A start folder whose tavro.conf is `size` bytes, sparse past its one
    rule, as a damaged FAT entry may claim."""
    os.makedirs(root)
    with open(os.path.join(root, "tavro.conf"), "w") as conf:
        conf.write("txt *\n")
        conf.truncate(size)
    os.symlink(vera, os.path.join(root, "Vera.ttf"))


def run(argv, out=None):
    """Wall time in seconds, peak RSS in KiB and exit status of one run of
    argv with its stdout to out (/dev/null by default), from PEAK_RSS."""
    wrapped = [PEAK_RSS] + (["-o", out] if out else []) + argv
    figures = subprocess.run(wrapped, stdout=subprocess.PIPE, check=True).stdout.split()
    return float(figures[0]), int(figures[1]), int(figures[2])


def note_exit(name, code):
    # 1 only says there were warnings, as there are here (every .txt is
    # mode 644 and "*" runs it itself).
    if code not in (0, 1):
        print("  (%s exited with %d: its figures mean little)" % (name, code), file=sys.stderr)


def measure(commands, runs):
    """One warm-up run of each, then runs turns, the commands taking turns
    so that a busy moment of the machine falls on both."""
    results = {name: [] for name, _ in commands}
    for name, argv in commands:
        note_exit(name, run(argv)[2])
    for _ in range(runs):
        for name, argv in commands:
            results[name].append(run(argv))
    return results


def median(values):
    return statistics.median(values)


def main():
    global PEAK_RSS
    base, PEAK_RSS, check, vera = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    sys.stdout.reconfigure(line_buffering=True)
    find = shutil.which("find")

    def commands(tree):
        return [("tavro-check", [check, tree, tree]),
                ("find", [find, tree, "-printf", "%y %m %s %p\\n"])]

    huge = os.path.join(base, "huge-rules")
    make_huge_rules(huge, vera, HUGE_RULES)

    trees = {}
    for files, folders in (BIG, SMALL):
        tree = os.path.join(base, "card-%d" % files)
        start = time.perf_counter()
        make_tree(tree, files, folders, vera)
        print("made %s files in %s folders in %.1f s" % (format(files, ","), format(folders, ","),
                                                          time.perf_counter() - start), file=sys.stderr)
        trees[files] = tree

    big = measure(commands(trees[BIG[0]]), runs)
    small = measure(commands(trees[SMALL[0]]), runs)

    listing = os.path.join(base, "listing")
    run(commands(trees[BIG[0]])[0][1], listing)
    with open(listing, "rb") as f:
        printed = f.read()

    t_check = median([r[0] for r in big["tavro-check"]])
    t_find = median([r[0] for r in big["find"]])
    spread = lambda rs: "%.3f to %.3f" % (min(r[0] for r in rs), max(r[0] for r in rs))
    print("tavro-check against find on the same tree: %s files in %s folders (%d groups),"
          " tmpfs, warm cache; median of %d runs after one warm-up:"
          % (format(BIG[0], ","), format(BIG[1], ","), GROUPS, runs))
    print("  tavro-check START TREE >/dev/null       %8.3f s   (%s s)" % (t_check, spread(big["tavro-check"])))
    print("  find TREE -printf '%%y %%m %%s %%p\\n'     %8.3f s   (%s s)" % (t_find, spread(big["find"])))
    print("  ratio                                   %8.2fx" % (t_check / t_find))
    print("  tavro-check printed %s lines, %s bytes"
          % (format(printed.count(b"\n"), ","), format(len(printed), ",")))

    rss = {n: {name: median([r[1] for r in rs]) for name, rs in res.items()}
           for n, res in ((BIG[0], big), (SMALL[0], small))}
    print("Peak RSS (ru_maxrss from wait4 in peak_rss, median of %d):" % runs)
    for files, folders in (BIG, SMALL):
        print("  %7s files in %5s folders   tavro-check %8s KiB   find %6s KiB"
              % (format(files, ","), format(folders, ","), format(rss[files]["tavro-check"], ","),
                 format(rss[files]["find"], ",")))
    print("  ratio, %s against %s files      tavro-check %8.2fx      find %6.2fx"
          % (format(BIG[0], ","), format(SMALL[0], ","),
             rss[BIG[0]]["tavro-check"] / rss[SMALL[0]]["tavro-check"],
             rss[BIG[0]]["find"] / rss[SMALL[0]]["find"]))


    modes = [("tavro-check START", []), ("tavro-check --diff START", ["--diff"]),
             ("tavro-check --fix START", ["--fix"])]
    huge_runs = measure([(name, [check] + options + [huge]) for name, options in modes], runs)
    print("Peak RSS with a tavro.conf of %s bytes (sparse, one rule), median of %d:"
          % (format(HUGE_RULES, ","), runs))
    for name, _ in modes:
        rs = huge_runs[name]
        print("  %-28s %8s KiB   %8.3f s" % (name, format(median([r[1] for r in rs]), ","),
                                              median([r[0] for r in rs])))


if __name__ == "__main__":
    main()
