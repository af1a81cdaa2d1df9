#!/usr/bin/env python3
"""Writes the composite edit control's button glyphs and the object inspector's expand glyphs as 16-colour
BMP files, pixel by pixel. Run from anywhere; the files go beside their resource scripts:
  src/foundation/glyphs/DropDown.bmp, Dots.bmp    (ocedit.rc)
  src/designer/glyphs/Plus.bmp, Minus.bmp         (oinspect.rc)
"""
import os
import struct

# The standard 16-colour palette, in its usual order.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, GREY, WHITE = 0, 7, 15


def bmp16(rows):
    """A BMP file of the pixel rows (top first), each a list of palette indexes."""
    height, width = len(rows), len(rows[0])
    stride = ((width * 4 + 31) // 32) * 4
    pixels = b""
    for row in reversed(rows):  # bottom-up
        line = bytearray(stride)
        for x, index in enumerate(row):
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
        pixels += bytes(line)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(pixels), 0, 0, 16, 16)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def picture(width, height, black=(), grey=()):
    rows = [[WHITE] * width for _ in range(height)]
    for x, y in grey:
        rows[y][x] = GREY
    for x, y in black:
        rows[y][x] = BLACK
    return rows


def drop_down():
    # Top row white, below it a downward triangle 7, 5, 3 and 1 pixels wide, centred.
    black = [(x, 1 + r) for r in range(4) for x in range(r, 7 - r)]
    return picture(7, 5, black)


def dots():
    # Three 2 x 2 squares at x 1, 4 and 7.
    return picture(10, 2, [(x0 + dx, y) for x0 in (1, 4, 7) for dx in (0, 1) for y in (0, 1)])


def expand_box(plus):
    # A grey frame round a white box, a black minus across the middle, and for plus its upright.
    frame = [(x, y) for x in range(9) for y in range(9) if x in (0, 8) or y in (0, 8)]
    black = [(x, 4) for x in range(2, 7)]
    if plus:
        black += [(4, y) for y in range(2, 7)]
    return picture(9, 9, black, frame)


def main():
    src = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    files = {
        "foundation/glyphs/DropDown.bmp": drop_down(),
        "foundation/glyphs/Dots.bmp": dots(),
        "designer/glyphs/Plus.bmp": expand_box(True),
        "designer/glyphs/Minus.bmp": expand_box(False),
    }
    for name, rows in files.items():
        with open(os.path.join(src, name), "wb") as f:
            f.write(bmp16(rows))


if __name__ == "__main__":
    main()
