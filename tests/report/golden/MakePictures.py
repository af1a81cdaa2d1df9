# Writes Pictures.sql: notes as rich text holding pictures (enhanced metafiles of coloured rectangles and
# ellipses, written here record by record), for the Pictures report. Run again after changing a picture.
import struct


def record(kind, body):
    return struct.pack('<II', kind, 8 + len(body)) + body


def emf(width, height, shapes):
    """An enhanced metafile of width x height pixels at 96 per inch: each shape (43 a rectangle, 42 an
    ellipse) filled with its colour (0x00BBGGRR), without an outline."""
    body, count = b'', 0
    for kind, colour, left, top, right, bottom in shapes:
        body += record(39, struct.pack('<IIII', 1, 0, colour, 0))  # a solid brush as object 1
        body += record(37, struct.pack('<I', 1))  # selected
        body += record(37, struct.pack('<I', 0x80000008))  # the null pen
        body += record(kind, struct.pack('<iiii', left, top, right, bottom))
        body += record(37, struct.pack('<I', 0x80000004))  # the black brush, so that object 1 can go
        body += record(40, struct.pack('<I', 1))
        count += 6
    end = record(14, struct.pack('<III', 0, 16, 20))
    count += 2
    size = 88 + len(body) + len(end)
    frame = (0, 0, width * 2540 // 96, height * 2540 // 96)
    header = struct.pack('<iiii', 0, 0, width - 1, height - 1) + struct.pack('<iiii', *frame)
    header += struct.pack('<IIIIHHIIIiiii', 0x464D4520, 0x10000, size, count, 2, 0, 0, 0, 0, 1024, 768, 271, 203)
    return record(1, header) + body + end


def pict(picture, width_twips, height_twips):
    return "{\\pict\\emfblip\\picwgoal%d\\pichgoal%d %s}" % (width_twips, height_twips, picture.hex().upper())


RED, BLUE, GREEN = 0x0000C8, 0xA00000, 0x008000
flags = emf(96, 48, [(43, RED, 0, 0, 48, 48), (42, BLUE, 48, 0, 96, 48)])
chart = emf(120, 80, [(43, GREEN, 0, 50, 30, 80), (43, RED, 40, 20, 70, 80), (43, BLUE, 80, 0, 110, 80)])
head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 "
rows = [
    (1, 'Inline', head + "A square and a circle " + pict(flags, 1440, 720) + " between the words of a line.\\par}"),
    (2, 'Centred', head + "\\qc A chart in a paragraph of its own:\\par " + pict(chart, 2400, 1600) +
     "\\par\\ql Below the chart.\\par}"),
    (3, 'Plain', head + "No picture in this note.\\par}"),
]
with open('Pictures.sql', 'w', newline='\n') as out:
    out.write("-- The data of Pictures.dfm, written by MakePictures.py: notes as rich text with pictures in them (a\n"
              "-- square and a circle between words, a chart centred alone in its paragraph) and one without.\n")
    out.write("CREATE TABLE notes (Id INTEGER, Title VARCHAR(30), Body BLOB);\n")
    out.write("INSERT INTO notes VALUES\n")
    out.write(",\n".join("  (%d, '%s', '%s')" % row for row in rows) + ";\n")
