#!/usr/bin/env bash
# Makes the BMP and ICO fixtures of the graphics tests with ImageMagick 6 (Debian's imagemagick) from the
# small images written out below. Run once; the files are kept in the repository.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# 5 x 3, fifteen colours: red lime blue white black / yellow aqua fuchsia gray navy /
# maroon olive teal silver purple (top row first).
cat > "$tmp/colors.ppm" <<'PPM'
P3
5 3
255
255 0 0  0 255 0  0 0 255  255 255 255  0 0 0
255 255 0  0 255 255  255 0 255  128 128 128  0 0 128
128 0 0  128 128 0  0 128 128  192 192 192  128 0 128
PPM
# 6 x 4, 24 colours (more than 16, so ImageMagick writes 8 bits a pixel): pixel I = Y * 6 + X is
# (I * 11, 255 - I * 10, (I * 37 + 5) mod 256).
{
  echo "P3"; echo "6 4"; echo "255"
  for i in $(seq 0 23); do echo "$(( i * 11 )) $(( 255 - i * 10 )) $(( (i * 37 + 5) % 256 ))"; done
} > "$tmp/many.ppm"
# 7 x 4 with runs of one colour, for RLE8.
cat > "$tmp/runs.ppm" <<'PPM'
P3
7 4
255
255 0 0  255 0 0  255 0 0  255 0 0  0 0 255  0 0 255  0 0 255
0 255 0  0 255 0  0 255 0  0 255 0  0 255 0  0 255 0  0 255 0
255 0 0  0 255 0  0 0 255  255 255 0  0 255 255  255 0 255  255 255 255
0 0 0  0 0 0  255 255 255  255 255 255  255 255 255  0 0 0  0 0 0
PPM
# 11 x 2 black (1) and white (0).
cat > "$tmp/mono.pbm" <<'PBM'
P1
11 2
1 0 1 1 0 0 0 1 1 1 0
0 1 0 0 1 1 1 0 0 0 1
PBM

convert "$tmp/colors.ppm" -type TrueColor BMP3:rgb24.bmp
convert "$tmp/colors.ppm" -alpha on -channel A -evaluate set 50% +channel -define bmp3:alpha=true BMP3:rgb32.bmp
convert "$tmp/colors.ppm" -alpha on -channel A -evaluate set 50% +channel BMP:argb32-v5.bmp
convert "$tmp/colors.ppm" -define bmp:subtype=RGB565 BMP:rgb565.bmp
convert "$tmp/colors.ppm" -define bmp:subtype=RGB555 BMP:rgb555.bmp
convert "$tmp/colors.ppm" -type Palette BMP3:pal4.bmp
convert "$tmp/colors.ppm" -type Palette BMP2:pal4-core.bmp
convert "$tmp/many.ppm" -type Palette BMP3:pal8.bmp
convert "$tmp/runs.ppm" -type Palette -compress RLE BMP3:rle8.bmp
convert "$tmp/mono.pbm" -type Bilevel BMP3:mono1.bmp

# rgb24.bmp stored top-down: the rows reversed and the height negated (ImageMagick writes bottom-up only).
python3 - <<'PY'
import struct
data = open("rgb24.bmp", "rb").read()
off, = struct.unpack_from("<I", data, 10)
width, height = struct.unpack_from("<ii", data, 18)
stride = (width * 3 + 3) // 4 * 4
rows = [data[off + r * stride: off + (r + 1) * stride] for r in range(height)]
head = bytearray(data[:off])
struct.pack_into("<i", head, 22, -height)
open("rgb24-topdown.bmp", "wb").write(bytes(head) + b"".join(reversed(rows)))
PY

# Three sizes in one icon, each its own colour with a black top-left pixel and a transparent bottom-right
# one: 16 x 16 red, 32 x 32 lime, 48 x 48 blue.
for s in "16 red" "32 lime" "48 blue"; do
  set -- $s
  convert -size "$1x$1" "xc:$2" -alpha on -fill black -draw "point 0,0" \
    -fill "rgba(0,0,0,0)" -draw "color $(( $1 - 1 )),$(( $1 - 1 )) point" "$tmp/$1.png"
done
convert "$tmp/16.png" "$tmp/32.png" "$tmp/48.png" sizes.ico
