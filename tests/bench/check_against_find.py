#!/usr/bin/env python3
"""tavro-check against a plain walk of the same card (scripts/bench --check).

Makes realistic cards under BASE, a tmpfs (realistic_card.py: ten groups
of folders, names as cards hold them, ten rules), and holds tavro-check
to `find TREE -printf '%y %m %s %p\\n'` on each, all to /dev/null with a
warm cache: plain (`tavro-check TREE TREE`) and in the card's view
(`tavro-check --sd TREE TREE TREE`), as on every FAT card and in the page.

- Wall time: the three commands take turns, their order turning each
  round, so that a busy moment of the machine falls on all of them; each
  ratio is the median of the rounds' own ratios (paired), not a ratio of
  medians.
- Instructions: callgrind's count for the whole process on the smallest
  card, which does not wander from run to run (skipped without valgrind).
- Peak RSS of each, from the same runs, through PEAK_RSS (peak_rss.cpp).

Prints the figures and their ratios; fails on none of them.

    check_against_find.py BASE PEAK_RSS TAVRO_CHECK VERA_TTF [RUNS]
"""
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import realistic_card  # noqa: E402

# (files, folders): 200 files a folder, ten groups of folders.
CARDS = [(20_000, 100), (100_000, 500), (200_000, 1_000)]
PEAK_RSS = None  # the measuring program, from the command line

# What each ratio should stay within, where it has a target: (view,
# measure, files) -> most.
TARGETS = {
    ("plain", "wall", 200_000): 1.1,
    ("--sd", "wall", 200_000): 1.2,
    ("--sd", "instructions", 20_000): 1.5,
}


def run(argv, out=None):
    """Wall time in seconds, peak RSS in KiB and exit status of one run of
    argv with its stdout to out (/dev/null by default), from PEAK_RSS."""
    wrapped = [PEAK_RSS] + (["-o", out] if out else []) + argv
    figures = subprocess.run(wrapped, stdout=subprocess.PIPE, check=True).stdout.split()
    return float(figures[0]), int(figures[1]), int(figures[2])


def note_exit(name, code):
    # 1 only says there were warnings, as there are on such a card.
    if code not in (0, 1):
        print("  (%s exited with %d: its figures mean little)" % (name, code), file=sys.stderr)


def measure(commands, runs):
    """One warm-up run of each, then runs rounds, each command once a
    round, the order turning by one each round."""
    results = {name: [] for name, _ in commands}
    for name, argv in commands:
        note_exit(name, run(argv)[2])
    for r in range(runs):
        turn = commands[r % len(commands):] + commands[:r % len(commands)]
        for name, argv in turn:
            results[name].append(run(argv))
    return results


def paired(results, name, against):
    """The rounds' own ratios of name's time to against's."""
    return [a[0] / b[0] for a, b in zip(results[name], results[against])]


def instructions(argv, out_file):
    """callgrind's count of the instructions of one run of argv: the
    process started's, the last to end. tavro-check draws with the font in
    a child, which callgrind counts too, and which ends first."""
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file] + argv,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    found = re.findall(r"Collected : (\d+)", done.stderr)
    if not found:
        raise RuntimeError("callgrind counted nothing for %s:\n%s" % (argv, done.stderr))
    return int(found[-1])


def target_text(view, what, files, ratio):
    most = TARGETS.get((view, what, files))
    if most is None:
        return "none"
    return "<= %.2fx %s" % (most, "ok" if ratio <= most else "OVER")


def main():
    global PEAK_RSS
    base, PEAK_RSS, check, vera = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 15
    sys.stdout.reconfigure(line_buffering=True)
    find = shutil.which("find")

    def commands(tree):
        return [("find", [find, tree, "-printf", "%y %m %s %p\\n"]),
                ("plain", [check, tree, tree]),
                ("--sd", [check, "--sd", tree, tree, tree])]

    trees = {}
    for files, folders in CARDS:
        tree = os.path.join(base, "card-%d" % files)
        start = time.perf_counter()
        realistic_card.make_card(tree, files, folders, vera)
        print("made %s files in %s folders in %.1f s" % (format(files, ","), format(folders, ","),
                                                          time.perf_counter() - start), file=sys.stderr)
        trees[files] = tree

    print("tavro-check against find on realistic cards (tests/bench/realistic_card.py, seed %d: ten groups of"
          " folders, 200 files a folder, ten rules), tmpfs, warm cache" % realistic_card.SEED)
    print("  find:   find TREE -printf '%y %m %s %p\\n'")
    print("  plain:  tavro-check TREE TREE")
    print("  --sd:   tavro-check --sd TREE TREE TREE (the card's view)")
    print()
    print("Wall time, median of %d rounds after one warm-up, the commands taking turns; the ratio is the median"
          " of the rounds' own ratios to find (paired), with their spread:" % runs)
    print("| %-8s | %-6s | %9s | %8s | %-14s | %-13s | %8s |"
          % ("files", "run", "median", "ratio", "rounds", "target", "peak RSS"))
    print("|%s|%s|%s|%s|%s|%s|%s|" % ("-" * 10, "-" * 8, "-" * 11, "-" * 10, "-" * 16, "-" * 15, "-" * 10))
    rss = {}
    for files, _ in CARDS:
        results = measure(commands(trees[files]), runs)
        for name, _ in commands(trees[files]):
            t = statistics.median(r[0] for r in results[name])
            rss[(name, files)] = statistics.median(r[1] for r in results[name])
            if name == "find":
                ratio_text, spread, target = "", "", ""
            else:
                ratios = paired(results, name, "find")
                ratio = statistics.median(ratios)
                ratio_text = "%.3fx" % ratio
                spread = "%.2f to %.2f" % (min(ratios), max(ratios))
                target = target_text(name, "wall", files, ratio)
            print("| %-8s | %-6s | %7.3f s | %8s | %-14s | %-13s | %4s MiB |"
                  % (format(files, ","), name, t, ratio_text, spread, target,
                     "%.1f" % (rss[(name, files)] / 1024)))

    small = CARDS[0][0]
    print()
    print("Peak RSS (ru_maxrss from wait4 in peak_rss, median), the largest card against the smallest:"
          " %s" % ", ".join("%s %.2fx" % (name, rss[(name, CARDS[-1][0])] / rss[(name, small)])
                            for name in ("find", "plain", "--sd")))

    listing = os.path.join(base, "listing")
    for name, argv in commands(trees[small])[1:]:
        run(argv, listing)
        with open(listing, "rb") as f:
            lines = f.read().count(b"\n")
        print("  %s printed %s lines on %s files" % (name, format(lines, ","), format(small, ",")))

    print()
    if shutil.which("valgrind") is None:
        print("Instructions: skipped, no valgrind")
        return
    print("Instructions (Ir, callgrind, the whole process, repeatable) on %s files:" % format(small, ","))
    counted = os.path.join(base, "callgrind.out")
    counts = {name: instructions(argv, counted) for name, argv in commands(trees[small])}
    for name, _ in commands(trees[small]):
        ratio = counts[name] / counts["find"]
        extra = "" if name == "find" else "   ratio %.3fx   target %s" % (
            ratio, target_text(name, "instructions", small, ratio))
        print("  %-6s %6.1f M%s" % (name, counts[name] / 1e6, extra))


if __name__ == "__main__":
    main()
