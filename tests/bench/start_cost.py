#!/usr/bin/env python3
"""tavro-check's start against find's (scripts/bench --check).

What tavro-check costs before it reads a byte of a card: the shared
libraries the loader maps (ldd), and the wall time and peak RSS of
`tavro-check --version` against `find --version`, paired medians of
rounds whose order turns, through PEAK_RSS (peak_rss.cpp); then a whole
check of a START folder that holds only Vera.ttf, where the font is opened
and made to draw. Prints the figures and their ratios; fails on none.

    start_cost.py BASE PEAK_RSS TAVRO_CHECK VERA_TTF [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys


def run(peak_rss, argv):
    figures = subprocess.run([peak_rss] + argv, stdout=subprocess.PIPE, check=True).stdout.split()
    return float(figures[0]), int(figures[1])


def libraries(program):
    out = subprocess.run(["ldd", program], stdout=subprocess.PIPE, text=True, check=True).stdout
    return [line.split()[0] for line in out.splitlines() if line.strip()]


def paired(peak_rss, commands, runs):
    """Each command's median wall time and peak RSS, and each one's median
    ratio to the last command's, the rounds turning their order."""
    times = {name: [] for name, _ in commands}
    rss = {name: [] for name, _ in commands}
    for name, argv in commands:
        run(peak_rss, argv)
    for r in range(runs):
        order = commands[r % len(commands):] + commands[:r % len(commands)]
        for name, argv in order:
            t, k = run(peak_rss, argv)
            times[name].append(t)
            rss[name].append(k)
    base = commands[-1][0]
    return {name: (statistics.median(times[name]), statistics.median(rss[name]),
                   statistics.median(a / b for a, b in zip(times[name], times[base])))
            for name, _ in commands}


def main():
    base, peak_rss, check, vera = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 41
    sys.stdout.reconfigure(line_buffering=True)
    find = shutil.which("find")
    ours, theirs = libraries(check), libraries(find)
    sdl = [lib for lib in ours if "SDL" in lib]
    print("tavro-check's start against find's, median of %d paired rounds:" % runs)
    print("  shared libraries   tavro-check %3d   find %3d   ratio %5.2fx   SDL among them: %s"
          % (len(ours), len(theirs), len(ours) / len(theirs), ", ".join(sdl) if sdl else "none"))
    start = os.path.join(base, "start-only-font")
    os.makedirs(start)
    os.symlink(vera, os.path.join(start, "Vera.ttf"))
    figures = paired(peak_rss, [("tavro-check --version", [check, "--version"]),
                                ("tavro-check START", [check, start]),
                                ("find --version", [find, "--version"])], runs)
    f_time, f_rss, _ = figures["find --version"]
    for name in ("tavro-check --version", "tavro-check START"):
        t, k, ratio = figures[name]
        print("  %-22s %7.2f ms %8s KiB   find --version %6.2f ms %7s KiB   ratio %5.2fx time, %5.2fx RSS"
              % (name, t * 1000, format(k, ","), f_time * 1000, format(f_rss, ","), ratio, k / f_rss))


if __name__ == "__main__":
    main()
