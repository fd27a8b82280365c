#!/usr/bin/env python3
"""Builds the console's UI font: a TrueType font with Persian glyphs whose family
is renamed to "VantorFont". Usage: make_uifont.py SOURCE.ttf OUTPUT.ttf"""
import sys

from fontTools.ttLib import TTFont

FAMILY = "VantorFont"


def main(source: str, output: str) -> int:
    font = TTFont(source)
    names = font["name"]
    style = "Regular"
    values = {
        1: FAMILY,                    # family
        2: style,                     # subfamily
        3: f"{FAMILY}-{style}",       # unique id
        4: FAMILY,                    # full name
        6: f"{FAMILY}-{style}",       # PostScript name
    }
    # The typographic family names would keep the old family visible.
    names.names = [n for n in names.names if n.nameID not in (16, 17, 21, 22)]
    for record in names.names:
        if record.nameID in values:
            record.string = values[record.nameID]
    font.save(output)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__ + "\n")
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
