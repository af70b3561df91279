#!/usr/bin/env python3
"""Checks that spots of a screenshot have the colours expected there: each probe takes the
middle colour of a 9x9 patch (so one stray pixel does not decide) and compares it with the
expected colour channel by channel. Standard library only.

usage: png_probe.py FILE WHAT@FX,FY=R,G,B [...]
  FX, FY: the spot as fractions of the width and height from the top left
  tolerance: 40 per channel
"""
import sys

from png_check import read_png

TOLERANCE = 40


def patch_colour(rows, channels, width, height, x, y):
    colours = []
    for yy in range(max(0, y - 4), min(height, y + 5)):
        for xx in range(max(0, x - 4), min(width, x + 5)):
            colours.append(tuple(rows[yy][xx * channels:xx * channels + 3]))
    colours.sort(key=sum)
    return colours[len(colours) // 2]


def main():
    path, probes = sys.argv[1], sys.argv[2:]
    width, height, channels, rows = read_png(path)
    failed = False
    for probe in probes:
        what, rest = probe.split("@")
        spot, colour = rest.split("=")
        fx, fy = map(float, spot.split(","))
        expected = tuple(map(int, colour.split(",")))
        x, y = int(fx * width), int(fy * height)
        seen = patch_colour(rows, channels, width, height, x, y)
        ok = all(abs(a - b) <= TOLERANCE for a, b in zip(seen, expected))
        print(f"{path}: {what} at ({x}, {y}) is {seen}, expected about {expected}"
              + ("" if ok else "  <-- wrong"))
        failed |= not ok
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
