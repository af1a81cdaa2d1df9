#!/usr/bin/env python3
"""An independent reader of a PE file's headers for the resource tests: checks that the file is one a loader
maps whole. Usage: peheaders.py FILE... Prints each file's problem and exits 1, or exits 0."""
import struct
import sys


def check(data):
    if data[:2] != b"MZ":
        return "no MZ"
    nt = struct.unpack_from("<I", data, 60)[0]
    if data[nt:nt + 4] != b"PE\0\0":
        return "no PE signature"
    nsec, = struct.unpack_from("<H", data, nt + 6)
    optsize, = struct.unpack_from("<H", data, nt + 20)
    opt = nt + 24
    magic, = struct.unpack_from("<H", data, opt)
    dirs = opt + (96 if magic == 0x10B else 112)
    salign, falign = struct.unpack_from("<II", data, opt + 32)
    image, headers, checksum = struct.unpack_from("<III", data, opt + 56)
    table = opt + optsize
    end = 0
    rsrc_rva, rsrc_size = struct.unpack_from("<II", data, dirs + 16)
    in_section = False
    for i in range(nsec):
        name, vsize, va, rawsize, rawptr = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if rawsize and rawptr + rawsize > len(data):
            return "section %s past the end of the file" % name
        if rawsize % falign:
            return "section %s raw size not aligned" % name
        end = max(end, va + max(vsize, rawsize))
        if rsrc_size and va <= rsrc_rva and rsrc_rva + rsrc_size <= va + min(max(vsize, 1), rawsize):
            in_section = True
    if image != (end + salign - 1) // salign * salign:
        return "SizeOfImage %#x, sections end at %#x" % (image, end)
    if rsrc_size and not in_section:
        return "resource directory not inside the file bytes of a section"
    if checksum:
        total = 0
        field = opt + 64
        padded = data + b"\0" * (len(data) % 2)
        for i in range(0, len(padded), 2):
            word = 0 if field <= i < field + 4 else struct.unpack_from("<H", padded, i)[0]
            total += word
            total = (total & 0xFFFF) + (total >> 16)
        total = (total & 0xFFFF) + (total >> 16)
        if total + len(data) != checksum:
            return "checksum %#x, computed %#x" % (checksum, total + len(data))
    return None


if __name__ == "__main__":
    status = 0
    for name in sys.argv[1:]:
        with open(name, "rb") as f:
            problem = check(f.read())
        if problem:
            print("%s: %s" % (name, problem))
            status = 1
    sys.exit(status)
