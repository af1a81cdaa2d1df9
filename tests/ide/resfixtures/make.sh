#!/usr/bin/env bash
# Makes the small PE files the resource tests read, with the mingw-w64 resource compiler and linker: run it
# here after changing it and commit what it writes. Every file holds the same resources (two forms, a bitmap,
# a string table, a string-named type, a numeric name, a name in two languages, a non-form RCDATA):
#   res32.dll        a resource-only PE32 library, its resource section last
#   res64.dll        the same as PE32+
#   res32reloc.dll   PE32 with a relocation section after the resources (a .long of its own address)
#   notpe.txt        a text file
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The form streams and the other data: short, each with a mark of its own.
printf 'TPF0\x06TFORM1\x05Form1\x00\x00' > "$work/form1.bin"
printf 'TPF0\x0aTPROBEFORM\x09ProbeForm\x00\x00' > "$work/probe.bin"
printf 'not a form, just some bytes' > "$work/plain.bin"
printf 'language two' > "$work/lang2.bin"
printf 'numeric name' > "$work/numeric.bin"
printf 'string typed' > "$work/typed.bin"
# A 2x2 bitmap of 24 bits.
printf 'BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x02\x00\x00\x00\x02\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x10\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff\xff\xff\x00\x00' > "$work/pic.bmp"
cat > "$work/res.rc" <<RC
LANGUAGE 9, 1
TFORM1 RCDATA "form1.bin"
TPROBEFORM RCDATA "probe.bin"
PLAIN RCDATA "plain.bin"
42 RCDATA "numeric.bin"
PICTURE BITMAP "pic.bmp"
MYTYPE TYPED "typed.bin"
STRINGTABLE { 1, "first string" 2, "second string" }
LANGUAGE 7, 1
PLAIN RCDATA "lang2.bin"
RC
cat > "$work/reloc.s" <<S
  .data
self: .long self
S
# The 64-bit resource compiler preprocesses the script (the 32-bit one has no compiler to do it with).
(cd "$work" && x86_64-w64-mingw32-windres res.rc -O res -o res.res \
  && i686-w64-mingw32-windres res.res -O coff -o res32.o \
  && x86_64-w64-mingw32-windres res.res -O coff -o res64.o \
  && i686-w64-mingw32-as reloc.s -o reloc.o)
i686-w64-mingw32-ld -shared --entry=0 -s "$work/res32.o" -o res32.dll
x86_64-w64-mingw32-ld -shared --entry=0 -s "$work/res64.o" -o res64.dll
i686-w64-mingw32-ld -shared --entry=0 -s --dynamicbase "$work/res32.o" "$work/reloc.o" -o res32reloc.dll
printf 'This is a text file, not a program.\r\n' > notpe.txt
