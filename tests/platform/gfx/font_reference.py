#!/usr/bin/python3
"""Independent font metrics: for each "file ppem text" line on stdin, prints
"ascent descent width": the OS/2 winAscent and winDescent and the sum of the advance widths,
each scaled by ppem / unitsPerEm and rounded halves up. Text bytes are code page 1252, given
in hexadecimal."""
import sys
from fontTools.ttLib import TTFont


def scaled(units, ppem, units_per_em):
    return (2 * units * ppem + units_per_em) // (2 * units_per_em)


fonts = {}
for line in sys.stdin:
    path, ppem, text = line.split()
    ppem = int(ppem)
    font = fonts.setdefault(path, TTFont(path))
    units = font["head"].unitsPerEm
    cmap = font.getBestCmap()
    metrics = font["hmtx"].metrics
    width = 0
    for ch in bytes.fromhex(text).decode("cp1252", errors="surrogateescape"):
        code = ord(ch) if ord(ch) < 0xDC80 else ord(ch) - 0xDC00
        glyph = cmap.get(code, ".notdef")
        width += scaled(metrics[glyph][0], ppem, units)
    os2 = font["OS/2"]
    print(scaled(os2.usWinAscent, ppem, units), scaled(os2.usWinDescent, ppem, units), width)
