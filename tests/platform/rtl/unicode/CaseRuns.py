#!/usr/bin/env python3
"""Prints the case-mapping runs of src/platform/rtl/SysStrings.cpp from Python's Unicode database:
    python3 tests/platform/rtl/unicode/CaseRuns.py
Unicode's simple (one character to one character) mappings for Latin with its extensions, Greek and
Cyrillic. A run {First, Last, Delta, Step} maps every Step-th code point from First to Last to itself + Delta."""
import unicodedata

BLOCKS = [(0x0000, 0x052F), (0x1E00, 0x1FFF), (0x2C60, 0x2C7F), (0xA640, 0xA69F), (0xA720, 0xA7FF)]
KEEP = {0x00B5}  # the micro sign: its capital is Greek, outside every code page that has the sign


def upper(c):
    s = chr(c)
    u = s.upper()
    if len(u) != 1:  # a full mapping to several characters: the simple one is the title case, if single
        t = s.title()
        return ord(t) if len(t) == 1 and t != s else None
    return ord(u) if u != s else None


def lower(c):
    if c == 0x0130:  # the full mapping adds a combining dot; the simple one is plain i
        return 0x69
    s = chr(c)
    low = s.lower()
    return ord(low) if len(low) == 1 and low != s else None


def mapping(f):
    return {c: f(c) for a, b in BLOCKS for c in range(a, b + 1) if c not in KEEP and f(c) is not None}


def runs(m):
    out, done = [], set()
    for c in sorted(m):
        if c in done:
            continue
        d, j = m[c] - c, c
        while j + 1 in m and m[j + 1] - (j + 1) == d:
            j += 1
        step = 1
        if j == c:  # alternating capital and small letters
            while j + 2 in m and m[j + 2] - (j + 2) == d and j + 1 not in m:
                j += 2
            step = 2 if j > c else 1
        out.append((c, j, d, step))
        done.update(range(c, j + 1, step))
    return out


def main():
    print("// Unicode %s" % unicodedata.unidata_version)
    for name, f in (("Upper", upper), ("Lower", lower)):
        print("constexpr TCaseRun %sRuns[] = {" % name)
        line = "  "
        for a, b, d, s in runs(mapping(f)):
            entry = "{0x%04X, 0x%04X, %d, %d}, " % (a, b, d, s)
            if len(line) + len(entry) > 112:
                print(line.rstrip())
                line = "  "
            line += entry
        print(line.rstrip())
        print("};")


main()
