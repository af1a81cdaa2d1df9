#!/usr/bin/env python3
"""Codes a few inputs with the page coder's algorithm, written out here from its description (a tree of 513
nodes rooted at 0, leaves 256 + b, semi-splaying after each byte, bits least significant first), apart from
the C++ coder. Prints one line per input: the input in hex, the code in hex, and the code's bit count.
The values are kept in CompressTest.cpp."""


def code(data):
    up = [0] * 513
    left = [0] * 256
    right = [0] * 256
    for i in range(1, 513):
        up[i] = (i - 1) // 2
    for j in range(256):
        left[j], right[j] = 2 * j + 1, 2 * j + 2

    def splay(b):
        a = b + 256
        while a != 0:
            c = up[a]
            if c == 0:
                break
            d = up[c]
            x = left[d]
            if x == c:
                x = right[d]
                right[d] = a
            else:
                left[d] = a
            if left[c] == a:
                left[c] = x
            else:
                right[c] = x
            up[a] = d
            up[x] = c
            a = d

    out, bitpos, outbuf, bits = [], 0, 0, 0
    for b in data:
        path, a = [], b + 256
        while a != 0:
            path.append(1 if right[up[a]] == a else 0)
            a = up[a]
        for bit in reversed(path):
            bits += 1
            if bit:
                outbuf |= 1 << bitpos
            if bitpos == 7:
                out.append(outbuf & 0xFF)
                bitpos, outbuf = 0, 0
            else:
                bitpos += 1
        splay(b)
    if bitpos != 0:
        out.append(outbuf & 0xFF)
    return bytes(out), bits


for data in [b"\x00", b"\xff", b"A", b"AAAAAAAA", b"Report page 1", bytes(range(8))]:
    coded, bits = code(data)
    print(data.hex(), coded.hex(), bits)

# Twelve sweeps up and down through every byte value leave leaf 252 at depth 87: its code is longer than
# a machine word. Printed: the code's length in bytes and bits, and its last 14 bytes.
sweeps = bytes(list(range(256)) + list(range(255, -1, -1))) * 12
coded, bits = code(sweeps + b"\xfc")
print("sweeps+fc", len(coded), bits, coded[-14:].hex())
