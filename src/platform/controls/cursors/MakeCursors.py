#!/usr/bin/env python3
"""Writes the class library's own cursor shapes (crDrag, crNoDrop, crHSplit, crVSplit, crMultiDrag,
crSQLWait, crHandPoint) as 32 x 32 monochrome .cur files beside this script; Cursors.rc compiles them into
the program. Run it again after changing a shape and commit the files: the build does not need Python.

A shape is drawn on a grid of '.' (transparent), 'X' (black) and 'o' (white); shapes drawn in black get a
white outline, as the system's own cursors have, so they show on any background."""
import os
import struct

SIZE = 32


def grid():
    return [['.'] * SIZE for _ in range(SIZE)]


def stamp(g, art, left, top):
    for y, row in enumerate(art.strip('\n').split('\n')):
        for x, c in enumerate(row):
            if c != '.':
                g[top + y][left + x] = c


def fill(g, x0, y0, x1, y1, c='X'):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            g[y][x] = c


def outline(g):
    """White around every black pixel that touches transparency."""
    marks = []
    for y in range(SIZE):
        for x in range(SIZE):
            if g[y][x] != '.':
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    yy, xx = y + dy, x + dx
                    if 0 <= yy < SIZE and 0 <= xx < SIZE and g[yy][xx] == 'X':
                        marks.append((x, y))
    for x, y in marks:
        g[y][x] = 'o'


ARROW = """
X...........
XX..........
XoX.........
XooX........
XoooX.......
XooooX......
XoooooX.....
XooooooX....
XoooooooX...
XooooooooX..
XoooooXXXXX.
XooXooX.....
XoX.XooX....
XX..XooX....
X....XooX...
.....XooX...
......XX....
"""

HAND = """
.....XX...........
....XooX..........
....XooX..........
....XooX..........
....XooX..........
....XooXXX........
....XooXooXXX.....
....XooXooXooXX...
.XX.XooXooXooXoX..
XooXXooooooooXooX.
XoooXoooooooooooX.
.XooXoooooooooooX.
..XoXoooooooooooX.
..XooooooooooooX..
...XoooooooooooX..
...XooooooooooX...
....XoooooooooX...
....XoooooooooX...
.....XooooooooX...
.....XXXXXXXXXX...
"""

HOURGLASS = """
XXXXXXXXX
XoooooooX
.XoooooX.
..XoooX..
...XoX...
..XoXoX..
.XoXXXoX.
XoXXXXXoX
XXXXXXXXX
"""

SQL = """
XXX.XXX.X..
X...X.X.X..
XXX.X.X.X..
..X.X.X.X..
XXX.XXX.XXX
......X....
"""


def document(g, left, top, width=11, height=9):
    fill(g, left, top, left + width - 1, top + height - 1, 'X')
    fill(g, left + 1, top + 1, left + width - 2, top + height - 2, 'o')


def split(vertical_bars):
    """Two bars with arrows pointing away from them: crHSplit (vertical bars, arrows left and right)."""
    g = grid()
    fill(g, 13, 8, 14, 23)
    fill(g, 17, 8, 18, 23)
    fill(g, 6, 15, 11, 16)
    fill(g, 20, 15, 25, 16)
    for i in range(5):  # the arrow heads, widening towards the bars
        fill(g, 5 + i, 15 - i, 5 + i, 16 + i)
        fill(g, 26 - i, 15 - i, 26 - i, 16 + i)
    outline(g)
    if not vertical_bars:
        g = [list(col) for col in zip(*g)]
    return g, (15, 15)


def drag():
    g = grid()
    document(g, 4, 19)
    stamp(g, ARROW, 0, 0)
    return g, (0, 0)


def multi_drag():
    g = grid()
    document(g, 10, 23)
    document(g, 7, 21)
    document(g, 4, 19)
    stamp(g, ARROW, 0, 0)
    return g, (0, 0)


def no_drop():
    g = grid()
    c = 15.5
    for y in range(SIZE):
        for x in range(SIZE):
            d = ((x - c) ** 2 + (y - c) ** 2) ** 0.5
            if 7.5 <= d <= 10.5:
                g[y][x] = 'X'
    for i in range(9, 23):  # the bar across, from top left to bottom right
        fill(g, i - 1, i - 1, i + 1, i + 1)
    outline(g)
    return g, (15, 15)


def sql_wait():
    g = grid()
    stamp(g, SQL, 12, 25)
    outline(g)
    stamp(g, HOURGLASS, 13, 14)
    stamp(g, ARROW, 0, 0)
    return g, (0, 0)


def hand_point():
    g = grid()
    stamp(g, HAND, 0, 0)
    return g, (5, 0)


def cur_file(g, hotspot):
    """A .cur file of one 32 x 32 image with two colours (black, white) and its AND mask."""
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):  # bottom-up rows
        xor_bits = and_bits = 0
        for x in range(SIZE):
            c = g[y][x]
            bit = 1 << (SIZE - 1 - x)
            if c == '.':
                and_bits |= bit
            elif c == 'o':
                xor_bits |= bit
        xor_rows.append(struct.pack('>I', xor_bits))
        and_rows.append(struct.pack('>I', and_bits))
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack('<II', 0x000000, 0xFFFFFF)
    image = info + palette + b''.join(xor_rows) + b''.join(and_rows)
    header = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return header + entry + image


SHAPES = {
    'Drag': drag,
    'NoDrop': no_drop,
    'HSplit': lambda: split(True),
    'VSplit': lambda: split(False),
    'MultiDrag': multi_drag,
    'SQLWait': sql_wait,
    'HandPoint': hand_point,
}

if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    for name, make in SHAPES.items():
        g, hotspot = make()
        with open(os.path.join(here, name + '.cur'), 'wb') as f:
            f.write(cur_file(g, hotspot))
