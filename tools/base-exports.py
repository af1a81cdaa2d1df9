#!/usr/bin/env python3
"""Writes the export list (.def) of the base package, or of a run-time package, from the objects it is linked from.

A library of templates defines far more global symbols than a DLL may export (65,535): every template
instance and inline function is a global in a COMDAT section, which each module that uses it makes again.
What another module cannot make again is exported: the globals defined outside COMDAT sections (functions
and variables of the library's own source files), and the library's vtables and type information, which
are COMDATs everywhere but must be found by a module that derives from its classes.

Usage: base-exports.py OBJDUMP OUTPUT.def LIBRARY.dll [--extra EXTRA.def] ARCHIVE_OR_OBJECT...
EXTRA.def's lines below its EXPORTS line are added as they are (a package's named entry points).
"""
import os
import re
import subprocess
import sys

SECTION = re.compile(r"^\s*(\d+)\s+(\S+)\s")
SYMBOL = re.compile(r"^\[\s*\d+\]\(sec\s+(-?\d+)\)\(fl 0x[0-9a-f]+\)\(ty\s+[0-9a-f]+\)\(scl\s+(\d+)\) \(nx \d+\) 0x[0-9a-f]+ (\S+)$")
# The runtime's own classes: their vtables and type information belong to the C++ runtime library.
RUNTIME = re.compile(r"^_ZT[VIS](St|NSt|N9__gnu_cxx|N10__cxxabiv1|NKSt|Sa|Ss|Si|So|Sd)")


def exports_of(objdump, path, code, data):
    out = subprocess.run([objdump, "-h", "-t", path], check=True, capture_output=True, text=True).stdout
    sections = {}  # section number (1-based) -> (is comdat, is code)
    pending = None
    for line in out.splitlines():
        if line.endswith("file format pe-x86-64"):
            sections = {}
            pending = None
            continue
        m = SECTION.match(line)
        if m and not line.lstrip().startswith("["):
            pending = int(m.group(1)) + 1
            continue
        if pending is not None and line.startswith("                  "):
            sections[pending] = ("COMDAT" in line, "CODE" in line)
            pending = None
            continue
        m = SYMBOL.match(line)
        if not m:
            continue
        sec, scl, name = int(m.group(1)), int(m.group(2)), m.group(3)
        if sec <= 0 or scl != 2 or name.startswith(".") or name.startswith("__imp_"):
            continue
        comdat, is_code = sections.get(sec, (True, False))
        if comdat and not (name.startswith(("_ZTV", "_ZTI", "_ZTS")) and not RUNTIME.match(name)):
            continue
        (code if is_code else data).add(name)


def main():
    objdump, output, library, *inputs = sys.argv[1:]
    extra = []
    if inputs[:1] == ["--extra"]:
        with open(inputs[1]) as f:
            lines = f.read().splitlines()
        extra = [line for line in lines[lines.index("EXPORTS") + 1:] if line.strip()]
        inputs = inputs[2:]
    code, data = set(), set()
    for path in inputs:
        exports_of(objdump, path, code, data)
    data -= code
    # An entry point the objects export anyway is listed once.
    extra = [line for line in extra if line.split()[0] not in code | data]
    with open(output + ".tmp", "w") as f:
        f.write("LIBRARY %s\nEXPORTS\n" % library)
        for name in sorted(code):
            f.write("  %s\n" % name)
        for name in sorted(data):
            f.write("  %s DATA\n" % name)
        for line in extra:
            f.write(line + "\n")
    os.replace(output + ".tmp", output)
    print("%s: %d functions, %d variables" % (output, len(code), len(data)))
    if len(code) + len(data) + len(extra) > 65535:
        sys.exit("%s: more than 65,535 exports" % output)


main()
