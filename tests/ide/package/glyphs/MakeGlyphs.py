#!/usr/bin/env python3
"""Draws the sample packages' class glyphs: 24 x 24 16-colour bitmaps named as their classes, the bottom-left
pixel's colour (olive) standing for transparent. Run it again after changing a picture: python3 MakeGlyphs.py"""
import os
import struct

PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, GRAY, SILVER, RED, LIME, YELLOW = 0, 1, 2, 3, 7, 8, 9, 10, 11
SIZE = 24


def disc(px, cx, cy, r, c):
    for y in range(SIZE):
        for x in range(SIZE):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                px[y][x] = c


def light(lit):
    px = [[OLIVE] * SIZE for _ in range(SIZE)]
    for y in range(1, 23):
        for x in range(7, 17):
            px[y][x] = BLACK
    for i, (on, off) in enumerate([(RED, MAROON), (YELLOW, OLIVE), (LIME, GREEN)]):
        disc(px, 11.5, 4.5 + i * 7, 2.6, on if i in lit else off)
    return px


def cycler():
    px = [[OLIVE] * SIZE for _ in range(SIZE)]
    disc(px, 11.5, 11.5, 10, GRAY)
    disc(px, 11.5, 11.5, 8, SILVER)
    for y in range(4, 12):
        px[y][11] = BLACK
        px[y][12] = BLACK
    for x in range(12, 18):
        px[11][x] = BLACK
    for i, c in enumerate([RED, YELLOW, LIME]):
        disc(px, 5 + i * 7, 20, 1.6, c)
    return px


def write(name, px):
    rows = b""
    for y in reversed(range(SIZE)):
        row = px[y]
        rows += bytes((row[x] << 4) | row[x + 1] for x in range(0, SIZE, 2))
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(rows), 0, 0, 16, 16)
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".bmp"), "wb") as f:
        f.write(header + info + palette + rows)


write("TTRAFFICLIGHT", light({0}))
write("TLIGHTCYCLER", cycler())
write("TBLINKINGLIGHT", light({1}))
