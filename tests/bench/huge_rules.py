#!/usr/bin/env python3
"""tavro-check's peak RSS with a tavro.conf of 1 GiB (scripts/bench --check).

FAT lets a file hold 4 GiB less a byte, and a damaged entry may claim it;
the check reads tavro.conf only as far as can matter. Makes a start
folder under BASE (a tmpfs) whose tavro.conf is sparse past its one rule,
and takes the peak RSS and the time of the check, --diff and --fix there
through PEAK_RSS (peak_rss.cpp). Prints the figures; fails on none.

    huge_rules.py BASE PEAK_RSS TAVRO_CHECK VERA_TTF [RUNS]
"""
import os
import statistics
import subprocess
import sys

HUGE_RULES = 1 << 30


def make_huge_rules(root, vera, size):
    os.makedirs(root)
    with open(os.path.join(root, "tavro.conf"), "w") as conf:
        conf.write("txt *\n")
        conf.truncate(size)
    os.symlink(vera, os.path.join(root, "Vera.ttf"))


def run(peak_rss, argv):
    """Wall time in seconds, peak RSS in KiB and exit status of one run."""
    figures = subprocess.run([peak_rss] + argv, stdout=subprocess.PIPE, check=True).stdout.split()
    return float(figures[0]), int(figures[1]), int(figures[2])


def main():
    base, peak_rss, check, vera = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    sys.stdout.reconfigure(line_buffering=True)
    huge = os.path.join(base, "huge-rules")
    make_huge_rules(huge, vera, HUGE_RULES)
    modes = [("tavro-check START", []), ("tavro-check --diff START", ["--diff"]),
             ("tavro-check --fix START", ["--fix"])]
    print("Peak RSS with a tavro.conf of %s bytes (sparse, one rule), median of %d:"
          % (format(HUGE_RULES, ","), runs))
    for name, options in modes:
        # --fix leaves such a file as it is, so every run sees the same one.
        results = [run(peak_rss, [check] + options + [huge]) for _ in range(runs)]
        print("  %-28s %8s KiB   %8.3f s" % (name, format(int(statistics.median(r[1] for r in results)), ","),
                                              statistics.median(r[0] for r in results)))


if __name__ == "__main__":
    main()
