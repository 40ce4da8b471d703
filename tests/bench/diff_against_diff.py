#!/usr/bin/env python3
"""tavro-check --diff against diff -u of the same bytes (scripts/bench --diff).

Makes START folders under BASE with a tavro.conf of 250 kB and of 1 MB
(tavro-check fixes none past 1 MiB), of
lines that repeat in both files and are mended all over (comment lines,
"=" and ":" between words, stars, a rule written right), takes the fixed
bytes from the --json run's write record, and times `tavro-check --diff
START` against `diff -u OLD NEW` on them, both to /dev/null, through
PEAK_RSS (peak_rss.cpp). Prints the figures and their ratios; fails on
none of them.

    diff_against_diff.py BASE PEAK_RSS TAVRO_CHECK VERA_TTF [RUNS]
"""
import json
import os
import random
import shutil
import statistics
import subprocess
import sys

SIZES = (250_000, 1_000_000)
LINES = ["gpe *\n", "# my games\n", "nes = /mnt/sd/fceu/fceu.gpe\n", "nes /mnt/sd/fceu/fceu.gpe\n",
         "*.txt /bin/cat\n", "txt /bin/cat\n", "gba : /mnt/sd/gpsp/gpsp.gpe\n"]


def make_start(root, size, vera):
    os.makedirs(root)
    rng = random.Random(size)
    lines, n = [], 0
    while n < size:
        line = rng.choice(LINES)
        lines.append(line)
        n += len(line)
    with open(os.path.join(root, "tavro.conf"), "w") as conf:
        conf.write("".join(lines))
    os.symlink(vera, os.path.join(root, "Vera.ttf"))


def fixed_bytes(check, start):
    out = subprocess.run([check, "--json", "--diff", start], stdout=subprocess.PIPE, check=False).stdout
    for line in out.splitlines():
        record = json.loads(line)
        if record["type"] == "write":
            return record["bytes"].encode("utf-8", "surrogateescape")
    raise SystemExit("no write record from --diff --json")


def run(peak_rss, argv):
    figures = subprocess.run([peak_rss, "-o", os.devnull] + argv, stdout=subprocess.PIPE, check=True).stdout.split()
    return float(figures[0]), int(figures[1])


def main():
    base, peak_rss, check, vera = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    sys.stdout.reconfigure(line_buffering=True)
    diff = shutil.which("diff")
    print("tavro-check --diff against diff -u of the same bytes, tmpfs, warm cache; median of %d runs after one"
          " warm-up:" % runs)
    for size in SIZES:
        start = os.path.join(base, "start-%d" % size)
        make_start(start, size, vera)
        new = os.path.join(base, "new-%d" % size)
        with open(new, "wb") as f:
            f.write(fixed_bytes(check, start))
        commands = [("tavro-check", [check, "--diff", start]),
                    ("diff", [diff, "-u", os.path.join(start, "tavro.conf"), new])]
        times = {name: [] for name, _ in commands}
        for name, argv in commands:
            run(peak_rss, argv)
        for _ in range(runs):
            for name, argv in commands:
                times[name].append(run(peak_rss, argv)[0])
        t_check, t_diff = statistics.median(times["tavro-check"]), statistics.median(times["diff"])
        label = "%4d kB" % (size // 1_000)
        print("  %s  tavro-check --diff START %8.3f s   diff -u OLD NEW %8.3f s   ratio %6.2fx"
              % (label, t_check, t_diff, t_check / t_diff))


if __name__ == "__main__":
    main()
