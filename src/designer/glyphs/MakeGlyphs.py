#!/usr/bin/env python3
"""Draws the class glyphs: 24 x 24 pictures for the palette's buttons and the designer's icons of non-visual
components, one per palette class (a class without one takes its nearest ancestor's), the bottom-left pixel's
colour (olive) standing for transparent; and the main window's 16 x 16 speed button glyphs. Writes
<NAME>.bmp beside this script and Glyphs.rc one folder up, which names them; the speed buttons' go to
src/ide/glyphs (Ide.rc names them). Every picture is a 16-colour bitmap.
Run it again after changing a picture: python3 MakeGlyphs.py"""
import importlib.util
import math
import os

_spec = importlib.util.spec_from_file_location(
    "foundation_glyphs", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "foundation", "glyphs",
                                      "MakeGlyphs.py"))
FOUNDATION_GLYPHS = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(FOUNDATION_GLYPHS)

SIZE = 24
# The standard 16-colour palette, in its usual order; every colour below is one of these.
PALETTE = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
           (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
           (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, GRAY = PALETTE[:8]
SILVER, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = PALETTE[8:]

# A 3 x 5 pixel font: five rows of three bits each, the top row first.
FONT = {
    "A": "010101111101101", "B": "110101110101110", "C": "011100100100011", "D": "110101101101110",
    "E": "111100110100111", "F": "111100110100100", "G": "011100101101011", "H": "101101111101101",
    "I": "111010010010111", "J": "001001001101010", "K": "101101110101101", "L": "100100100100111",
    "M": "101111111101101", "N": "110101101101101", "O": "010101101101010", "P": "110101110100100",
    "Q": "010101101111011", "R": "110101110101101", "S": "011100010001110", "T": "111010010010010",
    "U": "101101101101111", "V": "101101101101010", "W": "101101111111101", "X": "101101010101101",
    "Y": "101101010010010", "Z": "111001010100111", "0": "111101101101111", "1": "010110010010111",
    "2": "110001010100111", "3": "110001010001110", "4": "101101111001001", "5": "111100110001110",
    "6": "011100111101111", "7": "111001010010010", "8": "111101111101111", "9": "111101111001110",
    "#": "101111101111101", "-": "000000111000000", "*": "101010111010101", ".": "000000000000010",
    "?": "110001010000010", "=": "000111000111000", "{": "011010110010011", "}": "110010011010110",
    ";": "000010000010100", "(": "010100100100010", ")": "010001001001010", "+": "000010111010000",
    "|": "010010010010010", ":": "000010000010000", "/": "001001010100100", "^": "010101000000000",
}


class Picture:
    def __init__(self, size=SIZE):
        self.size = size
        self.px = [[OLIVE] * size for _ in range(size)]

    def dot(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):  # x1 and y1 excluded
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.hline(x0, x1 - 1, y0, c)
        self.hline(x0, x1 - 1, y1 - 1, c)
        self.vline(x0, y0, y1 - 1, c)
        self.vline(x1 - 1, y0, y1 - 1, c)

    def box(self, x0, y0, x1, y1, face, edge=BLACK):
        self.fill(x0, y0, x1, y1, face)
        self.frame(x0, y0, x1, y1, edge)

    def hline(self, x0, x1, y, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.dot(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.dot(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def raised(self, x0, y0, x1, y1, face=SILVER):  # a 3-D face: light top-left, dark bottom-right
        self.fill(x0, y0, x1, y1, face)
        self.hline(x0, x1 - 1, y0, WHITE)
        self.vline(x0, y0, y1 - 1, WHITE)
        self.hline(x0, x1 - 1, y1 - 1, BLACK)
        self.vline(x1 - 1, y0, y1 - 1, BLACK)
        self.hline(x0 + 1, x1 - 2, y1 - 2, GRAY)
        self.vline(x1 - 2, y0 + 1, y1 - 2, GRAY)

    def sunken(self, x0, y0, x1, y1, face=WHITE):
        self.fill(x0, y0, x1, y1, face)
        self.hline(x0, x1 - 1, y0, GRAY)
        self.vline(x0, y0, y1 - 1, GRAY)
        self.hline(x0 + 1, x1 - 2, y0 + 1, BLACK)
        self.vline(x0 + 1, y0 + 1, y1 - 2, BLACK)
        self.hline(x0, x1 - 1, y1 - 1, WHITE)
        self.vline(x1 - 1, y0, y1 - 1, WHITE)

    def disc(self, cx, cy, r, face, edge=BLACK):
        for y in range(self.size):
            for x in range(self.size):
                d = math.hypot(x - cx, y - cy)
                if d <= r:
                    self.dot(x, y, edge if d > r - 1 else face)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            rows = FONT[ch]
            for i, bit in enumerate(rows):
                if bit == "1":
                    self.fill(x + (i % 3) * scale, y + (i // 3) * scale, x + (i % 3 + 1) * scale,
                              y + (i // 3 + 1) * scale, c)
            x += 4 * scale

    def tri_down(self, cx, y, w, c):  # a downward triangle w pixels wide at its top
        r = 0
        while w - 2 * r > 0:
            self.hline(cx - (w - 1) // 2 + r, cx - (w - 1) // 2 + w - 1 - r, y + r, c)
            r += 1

    def tri_right(self, x, cy, h, c):
        r = 0
        while h - 2 * r > 0:
            self.vline(x + r, cy - (h - 1) // 2 + r, cy - (h - 1) // 2 + h - 1 - r, c)
            r += 1

    def tri_left(self, x, cy, h, c):
        r = 0
        while h - 2 * r > 0:
            self.vline(x - r, cy - (h - 1) // 2 + r, cy - (h - 1) // 2 + h - 1 - r, c)
            r += 1

    def tri_up(self, cx, y, w, c):  # an upward triangle w pixels wide at its bottom
        r = 0
        while w - 2 * r > 0:
            self.hline(cx - (w - 1) // 2 + r, cx - (w - 1) // 2 + w - 1 - r, y - r, c)
            r += 1


# ---------------------------------------------------------------------------------------------------------
# Motifs shared by several pictures


def edit_box(p, y0=7, y1=17, x0=1, x1=23):
    p.sunken(x0, y0, x1, y1)


def check(p, x, y, c=BLACK):  # a 7 x 5 check mark, its top-left at x, y
    for i, (dx, dy) in enumerate(((0, 2), (1, 3), (2, 4), (3, 3), (4, 2), (5, 1), (6, 0))):
        p.vline(x + dx, y + dy, y + dy + 1, c)


def check_box(p, x, y, checked=True):
    p.sunken(x, y, x + 9, y + 9)
    if checked:
        check(p, x + 1, y + 2)


def radio(p, cx, cy, on=True):
    p.disc(cx, cy, 4, WHITE, GRAY)
    if on:
        p.fill(cx - 1, cy - 1, cx + 2, cy + 2, BLACK)


def text_lines(p, x0, y0, x1, rows, c=NAVY, step=3):
    for i in range(rows):
        p.hline(x0, x1 - (i % 3) * 2, y0 + i * step, c)


def scroll_v(p, x, y0, y1):
    p.fill(x, y0, x + 4, y1, SILVER)
    p.tri_up(x + 1, y0 + 2, 3, BLACK)
    p.tri_down(x + 1, y1 - 3, 3, BLACK)


def drop_button(p, x0, y0, y1):
    p.raised(x0, y0, x0 + 7, y1)
    p.tri_down(x0 + 3, (y0 + y1) // 2 - 1, 5, BLACK)


def grid(p, x0, y0, x1, y1, cols, rows, fixed=True):
    p.fill(x0, y0, x1, y1, WHITE)
    cw, rh = (x1 - x0) // cols, (y1 - y0) // rows
    if fixed:
        p.fill(x0, y0, x1, y0 + rh, SILVER)
        p.fill(x0, y0, x0 + cw, y1, SILVER)
    for i in range(cols + 1):
        p.vline(min(x0 + i * cw, x1 - 1), y0, y1 - 1, GRAY if 0 < i < cols else BLACK)
    for i in range(rows + 1):
        p.hline(x0, x1 - 1, min(y0 + i * rh, y1 - 1), GRAY if 0 < i < rows else BLACK)


def window(p, x0=1, y0=2, x1=23, y1=22):  # a window with a navy caption
    p.box(x0, y0, x1, y1, SILVER)
    p.fill(x0 + 1, y0 + 1, x1 - 1, y0 + 4, NAVY)


def folder(p, x0, y0, x1, y1):
    p.fill(x0, y0, x0 + 6, y0 + 2, YELLOW)
    p.hline(x0, x0 + 5, y0, BLACK)
    p.box(x0, y0 + 2, x1, y1, YELLOW)


def floppy(p, x0, y0, s=14):
    p.box(x0, y0, x0 + s, y0 + s, NAVY)
    p.fill(x0 + 3, y0 + 1, x0 + s - 3, y0 + 5, WHITE)
    p.fill(x0 + 3, y0 + s - 5, x0 + s - 3, y0 + s - 1, SILVER)


def landscape(p, x0, y0, x1, y1):  # a picture: sky, sun, a green hill
    p.box(x0, y0, x1, y1, AQUA)
    p.disc(x1 - 5, y0 + 4, 2, YELLOW, YELLOW)
    for x in range(x0 + 1, x1 - 1):
        top = y1 - 2 - round(3 * math.sin((x - x0) / (x1 - x0) * math.pi))
        p.vline(x, top, y1 - 2, GREEN)


def printer(p, x0, y0):
    p.box(x0 + 3, y0, x0 + 13, y0 + 6, WHITE)
    p.box(x0, y0 + 5, x0 + 16, y0 + 12, SILVER)
    p.dot(x0 + 13, y0 + 7, LIME)
    p.box(x0 + 3, y0 + 10, x0 + 13, y0 + 15, WHITE)
    text_lines(p, x0 + 5, y0 + 2, x0 + 11, 2, GRAY, 2)


def magnifier(p, cx, cy):
    p.disc(cx, cy, 4.5, AQUA)
    p.line(cx + 3, cy + 3, cx + 7, cy + 7, MAROON)
    p.line(cx + 4, cy + 3, cx + 8, cy + 7, MAROON)


def cylinder(p, x0, y0, x1, y1, face=YELLOW):  # a database drum
    p.fill(x0, y0 + 2, x1, y1 - 2, face)
    for x in range(x0, x1):
        t = (x - x0 + 0.5) / (x1 - x0) * 2 - 1
        h = round(2 * math.sqrt(max(0.0, 1 - t * t)))
        p.vline(x, y0 + 2 - h, y0 + 2 + h, face)
        p.dot(x, y0 + 2 - h, BLACK)
        p.dot(x, y0 + 2 + h, GRAY)
        p.vline(x, y1 - 2, y1 - 2 + h, face)
        p.dot(x, y1 - 2 + h, BLACK)
    p.vline(x0, y0 + 2, y1 - 2, BLACK)
    p.vline(x1 - 1, y0 + 2, y1 - 2, BLACK)


def db_badge(p):  # the small drum of the data-aware controls, bottom right
    p.fill(14, 13, 24, 24, OLIVE)
    cylinder(p, 15, 14, 23, 23)


def tree(p, x0, y0, rows=3, c=NAVY):  # tree lines with node boxes
    p.vline(x0 + 1, y0 + 3, y0 + 3 + (rows - 1) * 5, GRAY)
    p.box(x0, y0, x0 + 4, y0 + 4, c)
    for i in range(1, rows):
        y = y0 + 1 + i * 5
        p.hline(x0 + 2, x0 + 5, y, GRAY)
        p.box(x0 + 5, y - 1, x0 + 9, y + 3, c if i % 2 else TEAL)


def page(p, x0, y0, x1, y1):  # a sheet with a folded corner
    p.box(x0, y0, x1, y1, WHITE)
    for i in range(4):
        p.hline(x1 - 4 + i, x1 - 1, y0 + i, OLIVE)
    p.line(x1 - 5, y0, x1 - 1, y0 + 4, BLACK)
    p.vline(x1 - 5, y0, y0 + 4, BLACK)
    p.hline(x1 - 5, x1 - 1, y0 + 4, BLACK)


def band(p, y0, y1, c=AQUA, x0=1, x1=23):  # a report band across the picture
    p.box(x0, y0, x1, y1, c)


def film(p, x0, y0, x1, y1):
    p.fill(x0, y0, x1, y1, BLACK)
    for x in range(x0 + 1, x1 - 1, 3):
        p.dot(x, y0 + 1, WHITE)
        p.dot(x, y1 - 2, WHITE)
    p.fill(x0 + 2, y0 + 3, x1 - 2, y1 - 3, GRAY)


def tabs(p, y, x0, names, active=0):  # tab headers along y, their bottoms at y + 5
    x = x0
    for i, w in enumerate(names):
        top = y - 1 if i == active else y
        p.fill(x, top, x + w, y + 5, SILVER)
        p.hline(x, x + w - 1, top, WHITE)
        p.vline(x, top, y + 5, WHITE)
        p.vline(x + w - 1, top + 1, y + 5, BLACK)
        x += w


def arrow_right(p, x0, x1, y, c=BLACK):
    p.hline(x0, x1 - 3, y, c)
    p.tri_right(x1 - 3, y, 5, c)


def badge(p, letter, c=RED):  # a small letter in the top-right corner
    p.fill(17, 0, 24, 7, c)
    p.text(19, 1, letter, WHITE)


# ---------------------------------------------------------------------------------------------------------
# The pictures, one per class, grouped by palette page


def component(p):  # a box with a raised face: any component without a picture of its own
    p.box(4, 4, 20, 20, SILVER)
    p.hline(5, 18, 5, WHITE)
    p.vline(5, 5, 18, WHITE)
    p.fill(9, 9, 15, 15, NAVY)


def timer(p):  # a clock
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x - 11.5, y - 11.5)
            if d <= 9.5:
                p.dot(x, y, BLACK if d > 8.5 else WHITE)
    p.line(12, 12, 12, 5, BLACK)
    p.line(12, 12, 16, 14, MAROON)


def main_menu(p):  # a bar of items over an open list
    p.box(1, 3, 23, 8, SILVER)
    for x in (3, 9, 15):
        p.fill(x, 5, x + 4, 6, BLACK)
    p.box(8, 8, 20, 21, WHITE)
    for y in (11, 14, 17):
        p.fill(10, y, 18, y + 1, NAVY)


def popup_menu(p):  # a list with an arrow pointing at it
    p.box(9, 2, 22, 21, WHITE)
    for y in (5, 9, 13, 17):
        p.fill(11, y, 20, y + 1, NAVY)
    p.line(1, 21, 8, 14, BLACK)
    p.line(8, 14, 8, 18, BLACK)
    p.line(8, 14, 4, 14, BLACK)


def open_dialog(p):  # a folder
    p.fill(2, 6, 10, 9, YELLOW)
    p.fill(2, 8, 22, 20, YELLOW)
    p.frame(2, 8, 22, 20, BLACK)
    p.line(2, 6, 9, 6, BLACK)
    p.line(2, 6, 2, 8, BLACK)
    p.line(9, 6, 10, 8, BLACK)


def label(p):
    p.text(6, 2, "A", NAVY, 4)


def edit(p):
    edit_box(p)
    p.text(4, 10, "AB", BLACK)
    p.vline(13, 9, 15, BLACK)


def memo(p):
    p.sunken(1, 2, 23, 22)
    text_lines(p, 4, 5, 16, 5, BLACK)
    scroll_v(p, 18, 4, 20)


def button(p):
    p.raised(1, 6, 23, 18)
    p.frame(0, 5, 24, 19, BLACK)
    p.text(8, 9, "OK", BLACK)


def check_box_glyph(p):
    check_box(p, 2, 7)
    p.hline(14, 21, 11, NAVY)


def radio_button(p):
    radio(p, 6, 11)
    p.hline(13, 21, 11, NAVY)


def list_box(p):
    p.sunken(1, 2, 23, 22)
    text_lines(p, 4, 5, 16, 5, BLACK)
    p.fill(3, 10, 17, 13, NAVY)
    p.hline(4, 14, 11, WHITE)
    scroll_v(p, 18, 4, 20)


def combo_box(p):
    edit_box(p)
    p.text(4, 10, "AB", BLACK)
    drop_button(p, 15, 9, 15)


def scroll_bar(p):
    p.fill(1, 8, 23, 16, SILVER)
    p.frame(1, 8, 23, 16, GRAY)
    p.raised(1, 8, 7, 16)
    p.tri_left(3, 11, 5, BLACK)
    p.raised(17, 8, 23, 16)
    p.tri_right(19, 11, 5, BLACK)
    p.raised(9, 8, 14, 16)


def group_box(p):
    p.frame(2, 6, 22, 21, GRAY)
    p.frame(3, 7, 23, 22, WHITE)
    p.fill(5, 3, 16, 9, OLIVE)
    p.text(6, 4, "AB", NAVY)


def radio_group(p):
    group_box(p)
    radio(p, 8, 12, True)
    radio(p, 8, 18, False)
    p.fill(15, 3, 20, 9, OLIVE)


def panel(p):
    p.raised(1, 4, 23, 20)
    p.sunken(4, 7, 20, 17, SILVER)


def bit_btn(p):
    p.raised(1, 6, 23, 18)
    p.frame(0, 5, 24, 19, BLACK)
    check(p, 4, 9, GREEN)
    check(p, 4, 10, GREEN)
    p.text(13, 9, "OK", BLACK)


def speed_button(p):
    p.raised(5, 5, 19, 19)
    p.line(13, 7, 9, 12, NAVY)
    p.line(9, 12, 14, 12, NAVY)
    p.line(14, 12, 10, 17, NAVY)


def mask_edit(p):
    edit_box(p)
    p.text(3, 10, "#-#", BLACK)
    p.text(15, 10, "-", RED)


def string_grid(p):
    grid(p, 1, 2, 23, 22, 3, 4)
    p.text(9, 8, "A", BLACK)
    p.text(16, 13, "B", BLACK)
    p.text(9, 18, "C", BLACK)


def draw_grid(p):
    grid(p, 1, 2, 23, 22, 3, 4)
    p.fill(9, 8, 14, 11, RED)
    p.fill(16, 13, 21, 16, BLUE)
    p.fill(9, 18, 14, 21, LIME)


def image(p):
    landscape(p, 1, 3, 23, 21)


def shape(p):
    p.disc(7, 8, 5, YELLOW)
    p.box(11, 11, 22, 21, RED)
    p.tri_up(6, 21, 9, BLUE)


def bevel(p):
    p.frame(2, 3, 22, 21, GRAY)
    p.frame(3, 4, 23, 22, WHITE)
    p.hline(2, 21, 12, GRAY)
    p.hline(3, 22, 13, WHITE)


def scroll_box(p):
    p.box(1, 1, 23, 23, WHITE)
    p.fill(18, 2, 22, 18, SILVER)
    p.fill(2, 18, 18, 22, SILVER)
    p.fill(19, 5, 21, 10, GRAY)
    p.fill(5, 19, 10, 21, GRAY)
    p.box(4, 4, 14, 14, SILVER)


def splitter(p):
    p.box(1, 3, 10, 21, WHITE)
    p.box(14, 3, 23, 21, WHITE)
    p.vline(11, 3, 20, GRAY)
    p.vline(12, 3, 20, GRAY)
    p.tri_left(5, 12, 5, BLACK)
    p.tri_right(18, 12, 5, BLACK)


def static_text(p):
    p.sunken(1, 3, 23, 21, SILVER)
    p.text(6, 5, "A", NAVY, 3)


def check_list_box(p):
    p.sunken(1, 2, 23, 22)
    for i, on in enumerate((True, False, True)):
        y = 4 + i * 6
        p.frame(3, y, 8, y + 5, BLACK)
        if on:
            p.fill(4, y + 1, 7, y + 4, BLACK)
        p.hline(10, 19, y + 2, NAVY)


def animate(p):
    film(p, 1, 4, 23, 20)
    p.disc(8, 12, 2.5, YELLOW, YELLOW)
    p.disc(16, 12, 2.5, RED, RED)


def date_time_picker(p):
    p.box(3, 2, 21, 22, WHITE)
    p.fill(4, 3, 20, 8, RED)
    p.text(6, 11, "12", BLACK, 2)


def tool_bar(p):
    p.raised(0, 7, 24, 18)
    for x, c in ((2, BLUE), (8, RED), (14, GREEN)):
        p.raised(x, 8, x + 6, 17)
        p.fill(x + 2, 10, x + 4, 15, c)
    p.vline(21, 9, 15, GRAY)


def cool_bar(p):
    p.raised(0, 3, 24, 12)
    p.raised(0, 12, 24, 21)
    for y in (4, 13):
        p.vline(2, y + 1, y + 6, WHITE)
        p.vline(3, y + 1, y + 6, GRAY)
    p.fill(6, 6, 14, 9, NAVY)
    p.fill(6, 15, 18, 18, TEAL)


def tab_control(p):
    p.raised(1, 8, 23, 22)
    tabs(p, 4, 1, (8, 7, 7))


def page_control(p):
    p.raised(1, 8, 23, 22)
    tabs(p, 4, 1, (8, 7, 7))
    p.box(4, 11, 20, 19, WHITE)
    text_lines(p, 6, 13, 18, 2, NAVY)


def tree_view(p):
    p.sunken(1, 1, 23, 23)
    tree(p, 4, 4, 4)


def list_view(p):
    p.sunken(1, 1, 23, 23)
    for x, y, c in ((4, 4, BLUE), (13, 4, RED), (4, 13, GREEN), (13, 13, YELLOW)):
        p.box(x + 1, y, x + 6, y + 4, c)
        p.hline(x, x + 6, y + 6, NAVY)


def image_list(p):
    for i, c in enumerate((BLUE, GREEN, RED)):
        x = 2 + i * 4
        y = 2 + i * 4
        p.box(x, y, x + 12, y + 12, WHITE)
        p.fill(x + 3, y + 3, x + 9, y + 9, c)


def rich_edit(p):
    p.sunken(1, 2, 23, 22)
    p.text(4, 5, "AB", RED)
    p.text(13, 5, "C", BLUE)
    text_lines(p, 4, 13, 19, 3, BLACK)


def track_bar(p):
    p.sunken(2, 8, 22, 11, WHITE)
    for x in range(3, 22, 3):
        p.vline(x, 18, 20, BLACK)
    p.fill(9, 5, 14, 14, SILVER)
    p.frame(9, 5, 14, 14, BLACK)
    p.tri_down(11, 14, 5, BLACK)


def progress_bar(p):
    p.sunken(1, 7, 23, 17)
    for x in range(3, 16, 4):
        p.fill(x, 9, x + 3, 15, NAVY)


def up_down(p):
    p.raised(6, 2, 18, 12)
    p.tri_up(11, 8, 7, BLACK)
    p.raised(6, 12, 18, 22)
    p.tri_down(11, 15, 7, BLACK)


def hot_key(p):
    edit_box(p)
    p.text(3, 10, "C+A", BLACK)


def header_control(p):
    p.sunken(1, 10, 23, 22)
    for x0, x1 in ((1, 9), (9, 17), (17, 23)):
        p.raised(x0, 4, x1, 11)
    p.text(3, 5, "A", BLACK)
    p.text(11, 5, "B", BLACK)


def status_bar(p):
    p.box(1, 2, 23, 22, WHITE)
    p.fill(2, 15, 22, 21, SILVER)
    p.sunken(3, 16, 11, 20, SILVER)
    p.sunken(12, 16, 18, 20, SILVER)
    for i in range(3):
        p.line(21 - i * 2, 20, 21, 18 - i * 2 + 2, GRAY)


def open_picture_dialog(p):
    folder(p, 1, 8, 15, 21)
    landscape(p, 11, 2, 23, 13)


def save_picture_dialog(p):
    floppy(p, 1, 8)
    landscape(p, 11, 2, 23, 13)


def save_dialog(p):
    floppy(p, 4, 4, 16)


def font_dialog(p):
    p.text(1, 4, "F", NAVY, 3)
    p.text(13, 11, "A", RED, 2)


def color_dialog(p):
    for i, c in enumerate((RED, LIME, BLUE, YELLOW, FUCHSIA, AQUA, MAROON, GREEN, NAVY)):
        x, y = 2 + (i % 3) * 7, 2 + (i // 3) * 7
        p.box(x, y, x + 6, y + 6, c)


def print_dialog(p):
    printer(p, 4, 4)


def printer_setup_dialog(p):
    window(p)
    printer(p, 4, 6)


def find_dialog(p):
    text_lines(p, 2, 3, 20, 3, GRAY)
    magnifier(p, 9, 12)


def replace_dialog(p):
    magnifier(p, 6, 7)
    p.text(10, 17, "AB", BLUE)
    arrow_right(p, 1, 10, 19, RED)


def paint_box(p):
    p.fill(2, 2, 22, 22, WHITE)
    for i in range(2, 22, 2):
        for edge in ((i, 2), (i, 21), (2, i), (21, i)):
            p.dot(*edge, BLACK)
    p.line(5, 17, 16, 6, RED)
    p.line(6, 17, 17, 6, RED)
    p.disc(15, 15, 3, BLUE, BLUE)


def ole_container(p):
    p.box(1, 4, 23, 20, WHITE)
    p.text(4, 7, "OLE", NAVY)
    p.fill(4, 14, 10, 18, RED)
    p.fill(12, 14, 20, 18, GREEN)


def media_player(p):
    p.raised(0, 6, 24, 18)
    p.tri_right(3, 11, 7, GREEN)
    p.fill(10, 9, 14, 14, BLACK)
    p.disc(19, 11.5, 2.5, RED, RED)


def dde(p, letter, server, item):
    p.box(1, 2, 11 if item else 10, 12, WHITE if server else AQUA)
    p.text(3, 4, letter, NAVY)
    p.box(13, 12, 23, 22, AQUA if server else WHITE)
    p.text(16, 14, "D", NAVY)
    p.line(8, 12, 15, 12, RED) if item else p.line(6, 12, 13, 17, RED)
    if item:
        p.text(3, 15, "I", RED)


def dde_client_conv(p):
    dde(p, "C", False, False)


def dde_client_item(p):
    dde(p, "C", False, True)


def dde_server_conv(p):
    dde(p, "S", True, False)


def dde_server_item(p):
    dde(p, "S", True, True)


def tab_set(p):
    p.box(1, 2, 23, 14, WHITE)
    x = 1
    for w, on in ((8, True), (7, False), (7, False)):
        p.fill(x, 14 if on else 13, x + w, 19, WHITE if on else SILVER)
        p.line(x, 14, x + 1, 19, BLACK)
        p.line(x + w - 1, 14, x + w - 2, 19, BLACK)
        p.hline(x + 1, x + w - 2, 19, BLACK)
        x += w


def outline(p):
    p.box(1, 1, 23, 23, WHITE)
    for i, (x, y, sign) in enumerate(((3, 3, "-"), (7, 9, "+"), (7, 15, "-"))):
        p.frame(x, y, x + 5, y + 5, GRAY)
        p.hline(x + 1, x + 3, y + 2, BLACK)
        if sign == "+":
            p.vline(x + 2, y + 1, y + 3, BLACK)
        p.hline(x + 7, 20, y + 2, NAVY)


def tabbed_notebook(p):
    p.raised(1, 12, 23, 22)
    tabs(p, 2, 1, (8, 8, 6), 2)
    tabs(p, 7, 1, (6, 8, 8), 0)


def notebook(p):
    p.box(5, 2, 22, 21, WHITE)
    p.box(3, 4, 20, 23, WHITE)
    text_lines(p, 7, 9, 17, 4, NAVY)
    for y in range(6, 22, 4):
        p.hline(1, 4, y, BLACK)


def header(p):
    for x0, x1 in ((1, 10), (10, 23)):
        p.raised(x0, 7, x1, 16)
    p.text(3, 9, "A", BLACK)
    p.text(12, 9, "B", BLACK)
    p.vline(10, 4, 19, BLACK)


def file_list_box(p):
    p.sunken(1, 2, 23, 22)
    for y in (4, 10, 16):
        p.box(3, y, 7, y + 5, WHITE)
        p.hline(9, 18, y + 2, NAVY)


def directory_list_box(p):
    p.sunken(1, 2, 23, 22)
    for y, x in ((4, 3), (10, 6), (16, 9)):
        folder(p, x, y, x + 6, y + 5)
        p.hline(x + 8, 20, y + 3, NAVY)


def drive_combo_box(p):
    edit_box(p)
    p.box(3, 10, 12, 14, SILVER)
    p.dot(10, 12, LIME)
    drop_button(p, 15, 9, 15)


def filter_combo_box(p):
    edit_box(p)
    p.text(3, 10, "*.*", BLACK)
    drop_button(p, 15, 9, 15)


def property_help(p):
    p.disc(11.5, 10.5, 9, YELLOW)
    p.line(5, 17, 2, 22, BLACK)
    p.text(8, 4, "?", NAVY, 2)


def form_fill(p):
    window(p)
    for y in range(6, 21):
        p.hline(2, 21, y, (NAVY, BLUE, TEAL, AQUA, WHITE)[(y - 6) // 3])


def translated(p, draw):  # an own control that translates its captions: the standard picture marked
    draw(p)
    badge(p, "T")


def tr_group_box(p):
    translated(p, group_box)


def tr_radio_button(p):
    translated(p, radio_button)


def tr_check_box(p):
    translated(p, check_box_glyph)


def tr_radio_group(p):
    translated(p, radio_group)


def screen_comp(p):
    p.box(2, 2, 22, 17, GRAY)
    p.fill(4, 4, 20, 15, TEAL)
    p.fill(9, 17, 15, 20, GRAY)
    p.fill(5, 20, 19, 22, GRAY)
    p.frame(5, 20, 19, 22, BLACK)


def diff_maker(p):
    page(p, 1, 2, 12, 20)
    page(p, 11, 4, 22, 22)
    p.hline(3, 8, 8, RED)
    p.hline(3, 8, 12, BLACK)
    p.hline(13, 18, 10, GREEN)
    p.hline(13, 18, 14, BLACK)


def comp_palette(p):
    tabs(p, 3, 1, (8, 7, 7))
    p.raised(1, 8, 23, 21)
    for x, c in ((3, NAVY), (9, RED), (15, GREEN)):
        p.box(x, 11, x + 5, 17, c)


def object_inspector(p):
    p.box(1, 1, 23, 23, WHITE)
    p.fill(2, 2, 22, 6, SILVER)
    p.vline(10, 6, 22, GRAY)
    for y in (9, 13, 17):
        p.hline(2, 21, y + 2, SILVER)
        p.hline(3, 8, y, NAVY)
        p.hline(12, 19, y, BLACK)
    p.fill(11, 12, 22, 15, NAVY)


def oc_splitter(p):
    p.box(1, 3, 10, 21, SILVER)
    p.box(14, 3, 23, 21, SILVER)
    p.fill(10, 3, 14, 21, NAVY)
    p.tri_left(4, 12, 7, BLACK)
    p.tri_right(19, 12, 7, BLACK)


def comp_list(p):
    p.sunken(1, 2, 23, 22)
    for y, c in ((4, NAVY), (10, RED), (16, GREEN)):
        p.raised(3, y, 8, y + 5)
        p.fill(4, y + 1, 6, y + 3, c)
        p.hline(10, 19, y + 2, BLACK)


def image_menu(p):  # an open menu with a small picture beside each item
    p.box(1, 2, 22, 21, WHITE)
    for y, c in ((5, RED), (10, GREEN), (15, BLUE)):
        p.fill(3, y, 6, y + 3, c)
        p.fill(9, y + 1, 19, y + 2, NAVY)


def avi_play(p):
    film(p, 1, 4, 23, 20)
    p.tri_right(9, 12, 9, LIME)


def oc_edit(p):
    edit_box(p)
    p.text(3, 10, "AB", BLACK)
    p.raised(15, 9, 22, 15)
    for x in (16, 18, 20):
        p.dot(x, 12, BLACK)


def color_edit(p):
    edit_box(p)
    p.box(3, 9, 13, 15, RED)
    drop_button(p, 15, 9, 15)


def pen_style_edit(p):
    edit_box(p)
    for x in range(3, 13, 3):
        p.hline(x, x + 1, 12, BLACK)
    drop_button(p, 15, 9, 15)


def prop_editor(p):
    edit_box(p)
    p.text(3, 10, "P=", NAVY)
    drop_button(p, 15, 9, 15)


def prop_check_box(p):
    check_box(p, 2, 7)
    p.text(14, 10, "P", NAVY)
    p.hline(18, 21, 14, NAVY)


def prop_radio_button(p):
    radio(p, 6, 11)
    p.text(13, 9, "P", NAVY)
    p.hline(17, 21, 13, NAVY)


def brush_style_edit(p):
    edit_box(p)
    for x in range(3, 13):
        for y in range(9, 15):
            if (x + y) % 3 == 0:
                p.dot(x, y, BLACK)
    drop_button(p, 15, 9, 15)


def oc_memo(p):  # the code editor: a gutter and coloured lines
    p.sunken(1, 2, 23, 22)
    p.fill(3, 4, 6, 21, SILVER)
    p.hline(8, 13, 5, NAVY)
    p.hline(10, 19, 8, BLACK)
    p.hline(10, 16, 11, GREEN)
    p.hline(10, 18, 14, BLACK)
    p.hline(8, 12, 17, NAVY)
    p.disc(4, 11.5, 1.5, RED, RED)


def memo_source(p):
    page(p, 3, 1, 21, 23)
    p.hline(6, 10, 6, NAVY)
    text_lines(p, 8, 9, 17, 4, BLACK)


def oc_parser(p):
    p.text(1, 4, "{", NAVY, 2)
    p.text(15, 4, "}", NAVY, 2)
    p.hline(9, 14, 8, BLACK)
    p.hline(9, 13, 11, GREEN)
    arrow_right(p, 3, 21, 19, RED)


def hal_comp(p):
    page(p, 2, 1, 20, 23)
    p.text(4, 4, "PAS", NAVY)
    text_lines(p, 5, 11, 15, 3, BLACK)
    p.tri_right(14, 18, 7, GREEN)


def source(p, motif):  # a tree source: the tree it feeds and the motif of what it reads
    tree(p, 1, 2, 3)
    motif(p)


def doz_source(p):
    source(p, lambda p: cylinder(p, 13, 10, 23, 22, AQUA))


def list_view_source(p):
    source(p, lambda p: (p.box(13, 11, 18, 16, BLUE), p.box(18, 17, 23, 22, RED)))


def tree_view_source(p):
    source(p, lambda p: tree(p, 13, 9, 3, RED))


def collect_source(p):
    source(p, lambda p: [p.box(13, y, 23, y + 4, YELLOW) for y in (10, 14, 18)])


def comp_view_source(p):
    source(p, lambda p: (p.box(13, 11, 23, 21, SILVER), p.fill(16, 14, 20, 18, NAVY)))


def form_source(p):
    source(p, lambda p: window(p, 12, 10, 23, 22))


def string_source(p):
    source(p, lambda p: p.text(12, 12, "AB", NAVY))


def param_source(p):
    source(p, lambda p: (p.text(12, 10, ":P", NAVY), p.hline(12, 23, 20, NAVY)))


def field_source(p):
    source(p, lambda p: (cylinder(p, 12, 9, 18, 16, YELLOW), p.box(16, 16, 23, 22, WHITE)))


def grid_source(p):
    source(p, lambda p: grid(p, 12, 10, 23, 22, 3, 3))


def oc_tree_view(p):
    p.sunken(1, 1, 23, 23, WHITE)
    tree(p, 4, 4, 4, GREEN)
    p.hline(15, 20, 6, NAVY)


def ms_tree_view(p):
    p.sunken(1, 1, 23, 23, WHITE)
    tree(p, 4, 4, 4, NAVY)
    p.fill(9, 8, 20, 12, NAVY)
    p.fill(9, 18, 20, 22, NAVY)


def data_aware(draw):
    def picture(p):
        draw(p)
        db_badge(p)
    return picture


def db_navigator(p):
    p.raised(0, 7, 24, 17)
    p.vline(2, 9, 14, BLACK)
    p.tri_left(6, 11, 5, BLACK)
    p.tri_left(11, 11, 5, BLACK)
    p.tri_right(13, 11, 5, BLACK)
    p.tri_right(18, 11, 5, BLACK)
    p.vline(21, 9, 14, BLACK)


def db_lookup_list_box(p):
    list_box(p)
    magnifier(p, 6, 7)


def db_lookup_combo_box(p):
    combo_box(p)
    p.fill(3, 9, 13, 15, WHITE)
    magnifier(p, 7, 6)


def db_ctrl_grid(p):
    p.box(1, 1, 23, 23, WHITE)
    for y in (2, 9, 16):
        p.raised(2, y, 22, y + 6)
        p.sunken(4, y + 2, 14, y + 5)


def data_source(p):
    cylinder(p, 2, 4, 13, 20)
    arrow_right(p, 12, 23, 12, RED)


def table(p):
    grid(p, 1, 3, 23, 21, 3, 4, False)
    p.fill(2, 4, 22, 7, NAVY)


def query(p):
    cylinder(p, 1, 1, 12, 14)
    p.text(8, 16, "SQL", RED)


def stored_proc(p):
    cylinder(p, 1, 1, 12, 14)
    p.box(12, 12, 23, 23, WHITE)
    p.text(14, 15, "P", NAVY)
    p.text(18, 15, "(", NAVY)


def database(p):
    cylinder(p, 4, 2, 20, 22)


def session(p):
    cylinder(p, 1, 6, 12, 20)
    cylinder(p, 12, 2, 23, 16, AQUA)
    p.disc(17, 17, 4.5, WHITE)
    p.line(17, 17, 17, 14, BLACK)
    p.line(17, 17, 19, 18, BLACK)


def batch_move(p):
    cylinder(p, 1, 2, 10, 14)
    cylinder(p, 14, 10, 23, 22, AQUA)
    arrow_right(p, 7, 16, 17, RED)


def update_sql(p):
    query(p)
    p.tri_up(18, 8, 7, GREEN)
    p.fill(17, 8, 20, 12, GREEN)


def provider(p):  # a drum handing rows on
    cylinder(p, 1, 2, 11, 15)
    arrow_right(p, 9, 22, 18, GREEN)
    grid(p, 14, 4, 23, 13, 2, 3, False)


def client_data_set(p):  # rows held in memory
    grid(p, 1, 6, 23, 22, 3, 4)
    badge(p, "C", TEAL)


def remote_server(p):  # a drum far off, over a wire
    cylinder(p, 12, 2, 23, 14, AQUA)
    p.box(1, 13, 10, 21, SILVER)
    p.line(5, 13, 5, 9, BLACK)
    p.line(5, 9, 12, 9, BLACK)


def report_page(p):
    page(p, 3, 1, 21, 23)


def rp_report(p):
    report_page(p)
    for y, c in ((3, AQUA), (8, WHITE), (12, WHITE), (18, YELLOW)):
        if c != WHITE:
            p.fill(4, y, 16 if y == 3 else 20, y + 3, c)
    text_lines(p, 6, 9, 18, 3, BLACK)


def rp_composite_report(p):
    page(p, 6, 1, 22, 19)
    page(p, 2, 5, 18, 23)
    p.fill(3, 7, 13, 10, AQUA)
    text_lines(p, 5, 12, 15, 3, BLACK)


def rp_preview(p):
    report_page(p)
    text_lines(p, 5, 4, 15, 5, BLACK)
    magnifier(p, 11, 13)


def rp_band(p):
    band(p, 8, 16)
    p.text(3, 10, "B", NAVY)


def rp_child_band(p):
    band(p, 3, 11)
    band(p, 12, 20, YELLOW, 5, 23)
    p.vline(3, 11, 16, BLACK)
    p.hline(3, 5, 16, BLACK)


def rp_sub_detail(p):
    band(p, 2, 8)
    band(p, 9, 15, YELLOW, 5, 23)
    band(p, 16, 22, YELLOW, 5, 23)
    p.text(7, 10, "D", NAVY)
    p.text(7, 17, "D", NAVY)


def rp_group(p):
    band(p, 2, 8, LIME)
    band(p, 16, 22, LIME)
    text_lines(p, 4, 11, 20, 2, BLACK)
    p.vline(1, 8, 16, BLACK)


def rp_text(p, letters, color):  # a printable on a band
    band(p, 4, 20, WHITE)
    p.fill(1, 4, 23, 7, AQUA)
    p.frame(1, 4, 23, 20, BLACK)
    p.text(4, 10, letters, color)


def rp_label(p):
    rp_text(p, "A", NAVY)
    p.text(9, 10, "BC", NAVY)


def rp_db_text(p):
    rp_text(p, "AB", NAVY)
    db_badge(p)


def rp_expr(p):
    rp_text(p, "F(X)", MAROON)


def rp_sys_data(p):
    rp_text(p, "#", RED)
    p.text(9, 10, "12", BLACK)


def rp_memo(p):
    band(p, 4, 20, WHITE)
    p.fill(1, 4, 23, 7, AQUA)
    p.frame(1, 4, 23, 20, BLACK)
    text_lines(p, 4, 9, 19, 4, BLACK)


def rp_rich_text(p):
    band(p, 4, 20, WHITE)
    p.fill(1, 4, 23, 7, AQUA)
    p.frame(1, 4, 23, 20, BLACK)
    p.text(4, 9, "AB", RED)
    p.text(13, 9, "C", BLUE)
    text_lines(p, 4, 16, 19, 1, BLACK)


def rp_shape(p):
    band(p, 4, 20, WHITE)
    p.fill(1, 4, 23, 7, AQUA)
    p.frame(1, 4, 23, 20, BLACK)
    p.disc(8, 13, 4, RED)
    p.box(12, 9, 20, 18, BLUE)


def rp_image(p):
    band(p, 4, 20, WHITE)
    p.fill(1, 4, 23, 7, AQUA)
    p.frame(1, 4, 23, 20, BLACK)
    landscape(p, 4, 8, 20, 18)


GLYPHS = [
    # The designer's own icons first, then the palette's pages in their order.
    ("TCOMPONENT", component), ("TTIMER", timer), ("TMAINMENU", main_menu), ("TPOPUPMENU", popup_menu),
    ("TOPENDIALOG", open_dialog),
    ("TLABEL", label), ("TEDIT", edit), ("TMEMO", memo), ("TBUTTON", button), ("TCHECKBOX", check_box_glyph),
    ("TRADIOBUTTON", radio_button), ("TLISTBOX", list_box), ("TCOMBOBOX", combo_box),
    ("TSCROLLBAR", scroll_bar), ("TGROUPBOX", group_box), ("TRADIOGROUP", radio_group), ("TPANEL", panel),
    ("TBITBTN", bit_btn), ("TSPEEDBUTTON", speed_button), ("TMASKEDIT", mask_edit),
    ("TSTRINGGRID", string_grid), ("TDRAWGRID", draw_grid), ("TIMAGE", image), ("TSHAPE", shape),
    ("TBEVEL", bevel), ("TSCROLLBOX", scroll_box), ("TSPLITTER", splitter), ("TSTATICTEXT", static_text),
    ("TCHECKLISTBOX", check_list_box),
    ("TANIMATE", animate), ("TDATETIMEPICKER", date_time_picker), ("TTOOLBAR", tool_bar),
    ("TCOOLBAR", cool_bar), ("TTABCONTROL", tab_control), ("TPAGECONTROL", page_control),
    ("TTREEVIEW", tree_view), ("TLISTVIEW", list_view), ("TIMAGELIST", image_list), ("TRICHEDIT", rich_edit),
    ("TTRACKBAR", track_bar), ("TPROGRESSBAR", progress_bar), ("TUPDOWN", up_down), ("THOTKEY", hot_key),
    ("THEADERCONTROL", header_control), ("TSTATUSBAR", status_bar),
    ("TOPENPICTUREDIALOG", open_picture_dialog), ("TSAVEPICTUREDIALOG", save_picture_dialog),
    ("TSAVEDIALOG", save_dialog), ("TFONTDIALOG", font_dialog), ("TCOLORDIALOG", color_dialog),
    ("TPRINTDIALOG", print_dialog), ("TPRINTERSETUPDIALOG", printer_setup_dialog),
    ("TFINDDIALOG", find_dialog), ("TREPLACEDIALOG", replace_dialog),
    ("TPAINTBOX", paint_box), ("TOLECONTAINER", ole_container), ("TMEDIAPLAYER", media_player),
    ("TDDECLIENTCONV", dde_client_conv), ("TDDECLIENTITEM", dde_client_item),
    ("TDDESERVERCONV", dde_server_conv), ("TDDESERVERITEM", dde_server_item),
    ("TTABSET", tab_set), ("TOUTLINE", outline), ("TTABBEDNOTEBOOK", tabbed_notebook), ("TNOTEBOOK", notebook),
    ("THEADER", header), ("TFILELISTBOX", file_list_box), ("TDIRECTORYLISTBOX", directory_list_box),
    ("TDRIVECOMBOBOX", drive_combo_box), ("TFILTERCOMBOBOX", filter_combo_box),
    ("TPROPERTYHELP", property_help), ("TOCFORMFILL", form_fill), ("TTRGROUPBOX", tr_group_box),
    ("TTRRADIOBUTTON", tr_radio_button), ("TTRCHECKBOX", tr_check_box), ("TTRRADIOGROUP", tr_radio_group),
    ("TSCREENCOMP", screen_comp), ("TDIFFMAKER", diff_maker), ("TOCCOMPPALETTE", comp_palette),
    ("TOBJECTINSPECTOR", object_inspector), ("TOCSPLITTER", oc_splitter), ("TDOZOZE", image_menu),
    ("TCOMPLIST", comp_list),
    ("TOCAVIPLAY", avi_play), ("TOCEDIT", oc_edit), ("TOCCOLOREDIT", color_edit),
    ("TOCPENSTYLEEDIT", pen_style_edit), ("TOCPROPEDITOR", prop_editor), ("TOCPROPCHECKBOX", prop_check_box),
    ("TOCPROPRADIOBUTTON", prop_radio_button), ("TOCBRUSHSTYLEEDIT", brush_style_edit), ("TDATASETINSPECTOR", data_aware(object_inspector)),
    ("TOCDBDATEEDIT", data_aware(date_time_picker)), ("TOCMEMO", oc_memo),
    ("TMEMOSOURCE", memo_source), ("TOCPARSER", oc_parser), ("THALCOMP", hal_comp),
    ("TDOZOZESOURCE", doz_source), ("TOCLISTVIEWSOURCE", list_view_source), ("TOCTREEVIEW", oc_tree_view),
    ("TOCTREEVIEWSOURCE", tree_view_source), ("TOCCOLLECTSOURCE", collect_source),
    ("TOCCOMPVIEWSOURCE", comp_view_source), ("TOCFORMSOURCE", form_source),
    ("TOCSTRINGSOURCE", string_source), ("TOCMSTREEVIEW", ms_tree_view),
    ("TOCPARAMSOURCE", param_source), ("TOCFIELDSOURCE", field_source), ("TOCGRIDSOURCE", grid_source),
    ("TDBGRID", data_aware(string_grid)), ("TDBNAVIGATOR", db_navigator), ("TDBTEXT", data_aware(label)),
    ("TDBEDIT", data_aware(edit)), ("TDBMEMO", data_aware(memo)), ("TDBIMAGE", data_aware(image)),
    ("TDBLISTBOX", data_aware(list_box)), ("TDBCOMBOBOX", data_aware(combo_box)),
    ("TDBCHECKBOX", data_aware(check_box_glyph)), ("TDBRADIOGROUP", data_aware(radio_group)),
    ("TDBLOOKUPLISTBOX", data_aware(db_lookup_list_box)), ("TDBLOOKUPCOMBOBOX", data_aware(db_lookup_combo_box)),
    ("TDBRICHEDIT", data_aware(rich_edit)), ("TDBCTRLGRID", data_aware(db_ctrl_grid)),
    ("TDATASOURCE", data_source), ("TTABLE", table), ("TQUERY", query), ("TSTOREDPROC", stored_proc),
    ("TDATABASE", database), ("TSESSION", session), ("TBATCHMOVE", batch_move), ("TUPDATESQL", update_sql),
    ("TPROVIDER", provider), ("TCLIENTDATASET", client_data_set), ("TREMOTESERVER", remote_server),
    ("TRPSUBDETAIL", rp_sub_detail), ("TRPMEMO", rp_memo), ("TRPPREVIEW", rp_preview), ("TRPBAND", rp_band),
    ("TRPCHILDBAND", rp_child_band), ("TRPGROUP", rp_group), ("TRPDBTEXT", rp_db_text), ("TRPEXPR", rp_expr),
    ("TRPREPORT", rp_report), ("TRPSYSDATA", rp_sys_data), ("TRPLABEL", rp_label), ("TRPSHAPE", rp_shape),
    ("TRPIMAGE", rp_image), ("TRPCOMPOSITEREPORT", rp_composite_report), ("TRPDBIMAGE", data_aware(rp_image)),
    ("TRPRICHTEXT", rp_rich_text), ("TRPDBRICHTEXT", data_aware(rp_rich_text)),
]


# ---------------------------------------------------------------------------------------------------------
# The main window's speed buttons, 16 x 16


def sb_new(p):
    page(p, 2, 0, 13, 15)


def sb_open(p):
    folder(p, 0, 4, 15, 14)
    p.line(9, 1, 13, 1, BLACK)
    p.line(13, 1, 13, 4, BLACK)


def sb_save(p):
    floppy(p, 1, 1, 14)


def sb_run(p):
    p.tri_right(4, 7, 13, GREEN)
    for r in range(7):
        p.dot(4 + r, 1 + r, BLACK)
        p.dot(4 + r, 13 - r, BLACK)
    p.vline(4, 1, 13, BLACK)


def sb_cut(p):
    p.line(4, 1, 9, 9, BLACK)
    p.line(11, 1, 6, 9, BLACK)
    p.disc(4, 11.5, 2.5, WHITE, NAVY)
    p.disc(11, 11.5, 2.5, WHITE, NAVY)


def sb_copy(p):
    page(p, 1, 0, 10, 11)
    page(p, 6, 4, 15, 15)


def sb_paste(p):
    p.box(1, 2, 11, 15, MAROON)
    p.box(4, 1, 8, 4, SILVER)
    page(p, 6, 5, 15, 15)


def sb_browse(p):
    tree(p, 1, 1, 3)
    magnifier(p, 9, 8)


SPEED_BUTTONS = [("MAIN_NEW", sb_new), ("MAIN_OPEN", sb_open), ("MAIN_SAVE", sb_save), ("MAIN_RUN", sb_run),
                 ("MAIN_CUT", sb_cut), ("MAIN_COPY", sb_copy), ("MAIN_PASTE", sb_paste),
                 ("MAIN_BROWSE", sb_browse)]


def bmp16(picture):
    """The picture as a 16-colour BMP file, written as the edit control's glyphs are."""
    return FOUNDATION_GLYPHS.bmp16([[PALETTE.index(colour) for colour in row] for row in picture.px])


def draw(fn, size):
    p = Picture(size)
    fn(p)
    # The bottom-left pixel names the transparent colour: it must stay olive.
    assert p.px[size - 1][0] == OLIVE, fn.__name__
    return p


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.dirname(os.path.dirname(here))
    seen = {}
    for name, fn in GLYPHS:
        data = bmp16(draw(fn, SIZE))
        assert data not in seen, f"{name} looks like {seen.get(data)}"
        seen[data] = name
        with open(os.path.join(here, name + ".bmp"), "wb") as f:
            f.write(data)
    with open(os.path.join(os.path.dirname(here), "Glyphs.rc"), "w") as f:
        f.write("// The class glyphs of the palette's buttons and the designer's icons: bitmaps named as the class they\n"
                "// stand for (a class without one takes its nearest ancestor's), written with this file by\n"
                "// glyphs/MakeGlyphs.py. Paths are relative to src/, which is on the resource compiler's include path.\n")
        for name, _ in GLYPHS:
            f.write(f'{name:<20} BITMAP "designer/glyphs/{name}.bmp"\n')
    ide = os.path.join(src, "ide", "glyphs")
    os.makedirs(ide, exist_ok=True)
    for name, fn in SPEED_BUTTONS:
        with open(os.path.join(ide, name + ".bmp"), "wb") as f:
            f.write(bmp16(draw(fn, 16)))


if __name__ == "__main__":
    main()
