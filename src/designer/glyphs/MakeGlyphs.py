#!/usr/bin/env python3
"""Draws the designer's class glyphs: 24 x 24 pictures for the icons of non-visual components, the bottom-left
pixel's colour (olive) standing for transparent. Writes <NAME>.bmp beside this script; Glyphs.rc names them.
Run it again after changing a picture: python3 MakeGlyphs.py"""
import math
import os
import struct

SIZE = 24
OLIVE = (128, 128, 0)
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
GRAY = (128, 128, 128)
SILVER = (192, 192, 192)
NAVY = (0, 0, 128)
YELLOW = (255, 255, 0)
MAROON = (128, 0, 0)


def canvas():
    return [[OLIVE] * SIZE for _ in range(SIZE)]


def rect(img, x0, y0, x1, y1, color):  # filled, x1 and y1 excluded
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y][x] = color


def frame(img, x0, y0, x1, y1, color):
    for x in range(x0, x1):
        img[y0][x] = color
        img[y1 - 1][x] = color
    for y in range(y0, y1):
        img[y][x0] = color
        img[y][x1 - 1] = color


def line(img, x0, y0, x1, y1, color):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        img[round(y0 + (y1 - y0) * i / steps)][round(x0 + (x1 - x0) * i / steps)] = color


def component():  # a box with a raised face: any component without a picture of its own
    img = canvas()
    rect(img, 4, 4, 20, 20, SILVER)
    frame(img, 4, 4, 20, 20, BLACK)
    line(img, 5, 5, 18, 5, WHITE)
    line(img, 5, 5, 5, 18, WHITE)
    rect(img, 9, 9, 15, 15, NAVY)
    return img


def timer():  # a clock
    img = canvas()
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - 11.5, y - 11.5)
            if d <= 9.5:
                img[y][x] = BLACK if d > 8.5 else WHITE
    line(img, 12, 12, 12, 5, BLACK)
    line(img, 12, 12, 16, 14, MAROON)
    return img


def main_menu():  # a bar of items over an open list
    img = canvas()
    rect(img, 1, 3, 23, 8, SILVER)
    frame(img, 1, 3, 23, 8, BLACK)
    rect(img, 3, 5, 7, 6, BLACK)
    rect(img, 9, 5, 13, 6, BLACK)
    rect(img, 15, 5, 19, 6, BLACK)
    rect(img, 8, 8, 20, 21, WHITE)
    frame(img, 8, 8, 20, 21, BLACK)
    for y in (11, 14, 17):
        rect(img, 10, y, 18, y + 1, NAVY)
    return img


def popup_menu():  # a list with an arrow pointing at it
    img = canvas()
    rect(img, 9, 2, 22, 21, WHITE)
    frame(img, 9, 2, 22, 21, BLACK)
    for y in (5, 9, 13, 17):
        rect(img, 11, y, 20, y + 1, NAVY)
    line(img, 1, 21, 8, 14, BLACK)
    line(img, 8, 14, 8, 18, BLACK)
    line(img, 8, 14, 4, 14, BLACK)
    return img


def open_dialog():  # a folder
    img = canvas()
    rect(img, 2, 6, 10, 9, YELLOW)
    rect(img, 2, 8, 22, 20, YELLOW)
    frame(img, 2, 8, 22, 20, BLACK)
    line(img, 2, 6, 9, 6, BLACK)
    line(img, 2, 6, 2, 8, BLACK)
    line(img, 9, 6, 10, 8, BLACK)
    return img


def write_bmp(path, img):
    row = SIZE * 3
    pad = (4 - row % 4) % 4
    data = b""
    for y in reversed(range(SIZE)):
        for (r, g, b) in img[y]:
            data += bytes((b, g, r))
        data += b"\0" * pad
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, draw in (("TCOMPONENT", component), ("TTIMER", timer), ("TMAINMENU", main_menu),
                       ("TPOPUPMENU", popup_menu), ("TOPENDIALOG", open_dialog)):
        write_bmp(os.path.join(here, name + ".bmp"), draw())
