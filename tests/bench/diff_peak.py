#!/usr/bin/env python3
"""tavro-check --diff and --fix's peak RSS against tavro.conf's size
(scripts/bench --diff).

Notepad's tavro.conf: CRLF lines, UTF-16 (little-endian, with its mark)
or UTF-8, of rules mended all over (comment lines, "=" and ":" between
words, stars), of 20 MB and of just under the 1 MiB tavro-check reads of
it, in START folders under BASE. Each is run through PEAK_RSS
(peak_rss.cpp), --fix on a fresh copy each time, and set against a
START whose tavro.conf is one rule: the peak over the file's size, and
what the file adds to the peak over its size. Prints the figures; fails
on none (tests/check/test_check_diff_peak.cpp holds the 20 MB files to
4x their size).

    diff_peak.py BASE PEAK_RSS TAVRO_CHECK VERA_TTF [RUNS]
"""
import os
import random
import shutil
import statistics
import subprocess
import sys

LINES = ["gpe *", "# my games", "nes = /mnt/sd/fceu/fceu.gpe", "nes /mnt/sd/fceu/fceu.gpe", "*.txt /bin/cat",
         "txt /bin/cat", "gba : /mnt/sd/gpsp/gpsp.gpe", "# Pok\u00e9mon Caf\u00e9"]
READ_LIMIT = 1 << 20


def notepad_text(size, utf16):
    rng = random.Random(size)
    lines, n = [], 0
    unit = 2 if utf16 else 1
    while True:
        line = rng.choice(LINES) + "\r\n"
        if n + unit * len(line.encode("utf-8")) + 2 > size:
            break
        lines.append(line)
        n += unit * len(line.encode("utf-8"))
    text = "".join(lines)
    return text.encode("utf-16") if utf16 else text.encode("utf-8")


def make_start(root, data, vera):
    os.makedirs(root)
    with open(os.path.join(root, "tavro.conf"), "wb") as f:
        f.write(data)
    os.symlink(vera, os.path.join(root, "Vera.ttf"))


def peak(peak_rss, argv):
    return int(subprocess.run([peak_rss] + argv, stdout=subprocess.PIPE, check=True).stdout.split()[1])


def main():
    base, peak_rss, check, vera = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    sys.stdout.reconfigure(line_buffering=True)
    one_rule = os.path.join(base, "one-rule")
    make_start(one_rule, b"gpe *\r\n", vera)
    print("tavro-check's peak RSS against tavro.conf's size (Notepad: CRLF), median of %d:" % runs)
    for mode in ("--diff", "--fix"):
        floor = statistics.median(peak(peak_rss, [check, mode, one_rule]) for _ in range(runs))
        print("  %s of a one-rule tavro.conf: %s KiB" % (mode, format(int(floor), ",")))
        for size in (20_000_000, READ_LIMIT - 64):
            for utf16 in (True, False):
                data = notepad_text(size, utf16)
                start = os.path.join(base, "notepad-%d-%s" % (size, "utf16" if utf16 else "utf8"))
                kib = []
                for _ in range(runs):
                    shutil.rmtree(start, ignore_errors=True)
                    make_start(start, data, vera)
                    kib.append(peak(peak_rss, [check, mode, start]))
                k = statistics.median(kib)
                print("  %-6s %-6s %10s bytes: peak %8s KiB   %6.2fx the size   the file adds %6.2fx its size"
                      % (mode, "UTF-16" if utf16 else "UTF-8", format(len(data), ","), format(int(k), ","),
                         k * 1024 / len(data), (k - floor) * 1024 / len(data)))
                shutil.rmtree(start)


if __name__ == "__main__":
    main()
