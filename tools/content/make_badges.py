#!/usr/bin/env python3
"""Writes the finishing-place badges content/UIRank/Rank0.png .. Rank9.png (badge i shows place i + 1:
gold, silver, bronze, then blue; the last one reads "10+" and serves every place after). The discs
are plain RGBA PNGs made with zlib; ImageMagick's convert writes the place on them in League Spartan.
Run from the repository root: python3 tools/content/make_badges.py
"""
import math
import os
import struct
import subprocess
import zlib

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "UIRank")
SIZE = 256
PLACES = 10
COLOURS = [((255, 200, 61), (196, 134, 0)), ((214, 222, 232), (139, 151, 166)),
           ((231, 152, 92), (158, 86, 40)), ((90, 169, 255), (33, 95, 178))]


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def badge(fill, rim):
    rows = []
    c = (SIZE - 1) / 2
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            d = math.hypot(x - c, y - c)
            if d > c:
                row += [0, 0, 0, 0]
                continue
            colour = rim if d > c * 0.78 else fill
            # a soft highlight on the upper left
            shine = max(0.0, 1 - math.hypot(x - c * 0.7, y - c * 0.6) / (c * 0.6)) * 0.35
            r, g, b = (min(255, int(v + (255 - v) * shine)) for v in colour)
            alpha = 255 if d < c - 1 else int(255 * (c - d))
            row += [r, g, b, alpha]
        rows.append(row)
    return png(SIZE, SIZE, rows)


def label(place):
    if place == PLACES:
        return "%d+" % place
    suffix = {1: "st", 2: "nd", 3: "rd"}.get(place, "th")
    return "%d%s" % (place, suffix)


def main():
    os.makedirs(ROOT, exist_ok=True)
    for i in range(PLACES):
        fill, rim = COLOURS[min(i, len(COLOURS) - 1)]
        path = os.path.join(ROOT, "Rank%d.png" % i)
        with open(path, "wb") as f:
            f.write(badge(fill, rim))
        subprocess.run(["convert", path, "-font", "League-Spartan-Bold", "-pointsize", "92", "-fill", "white",
                        "-stroke", "#1d2340", "-strokewidth", "7", "-gravity", "center", "-annotate", "+0+10",
                        label(i + 1), "-stroke", "none", "-annotate", "+0+10", label(i + 1), path], check=True)


if __name__ == "__main__":
    main()
