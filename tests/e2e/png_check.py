#!/usr/bin/env python3
"""Checks that a screenshot is a real picture: a PNG of the expected size whose pixels are
not all one colour. Standard library only.

usage: png_check.py FILE WIDTH HEIGHT MIN_COLOURS
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, chunks = 8, {}
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
        pos += 12 + length
    width, height, depth, colour_type = struct.unpack(">IIBB", chunks[b"IHDR"][:10])
    channels = {2: 3, 6: 4, 0: 1, 4: 2}.get(colour_type)
    if depth != 8 or channels is None:
        raise ValueError(f"unexpected format: depth {depth}, colour type {colour_type}")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def main():
    path, width, height, min_colours = sys.argv[1], *map(int, sys.argv[2:5])
    w, h, channels, rows = read_png(path)
    if (w, h) != (width, height):
        sys.exit(f"{path}: {w}x{h}, expected {width}x{height}")
    colours = set()
    # Every 7th pixel of every 5th row is plenty to tell a picture from a blank.
    for y in range(0, h, 5):
        row = rows[y]
        for x in range(0, w, 7):
            colours.add(row[x * channels:x * channels + 3])
    if len(colours) < min_colours:
        sys.exit(f"{path}: only {len(colours)} colours, expected at least {min_colours}")
    print(f"{path}: {w}x{h}, {len(colours)} colours sampled")


if __name__ == "__main__":
    main()
