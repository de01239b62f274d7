#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the small fonts the font and shaping tests load: each covers a known set of characters
with boxes of known advances, so a test can tell which font drew a character and by how much the
pen moved. Only fixture_latin.ttf has a space (a quarter em), so that measured text has spaces of a
known width; no other font has one, so HarfBuzz deletes default-ignorable characters (ZWJ,
variation selectors) left outside a ligature rather than showing each as a space glyph.

Glyph names the tests may look up: in fixture_latin.ttf the Adobe names (a, A, zero, period,
comma); elsewhere uniXXXX / uXXXXX, except in fixture_emoji.ttf: grinning (U+1F600, a COLR base
over grinning.layer0 and grinning.layer1), man, woman, girl, zwj, kneeling (U+1F9CE), male
(U+2642), dog (U+1F415), one, keycap (U+20E3), vs16 (U+FE0F), blank (U+1F636, no contours), and
the ligatures
family and keycap1.

Usage: make_fixture_fonts.py OUT_DIR   (needs fontTools: Debian's python3-fonttools)
"""

import os
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

ASCENT = 800
DESCENT = -200
NOTDEF_ADVANCE = 500
# A fixed date: fontTools takes a 0 for a Unix time and warns on every load of the font.
TIMESTAMP = timestampFromString("Mon Jan  1 00:00:00 2024")


def glyph_name(code):
    return f"uni{code:04X}" if code <= 0xFFFF else f"u{code:05X}"


def outline(boxes):
    """A glyph of filled rectangles (x0, y0, x1, y1); a reversed one cuts a hole."""
    pen = TTGlyphPen(None)
    for x0, y0, x1, y1, *hole in boxes:
        # TrueType fills clockwise contours; the hole runs the other way.
        corners = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
        if hole:
            corners.reverse()
        pen.moveTo(corners[0])
        for corner in corners[1:]:
            pen.lineTo(corner)
        pen.closePath()
    return pen.glyph()


def box(advance, inset=50, top=700):
    return [(inset, 0, advance - inset, top)]


class Font:
    """The glyphs of one font: name -> (advance, boxes), in glyph order, .notdef first."""

    def __init__(self):
        self.glyphs = {
            ".notdef": (NOTDEF_ADVANCE, [(50, 0, 450, 700), (100, 50, 400, 650, "hole")]),
        }
        self.cmap = {}

    def add(self, name, advance, boxes, code=None):
        self.glyphs[name] = (advance, boxes)
        if code is not None:
            self.cmap[code] = name
        return name

    def add_chars(self, codes, advance, boxes, name=glyph_name):
        for code in codes:
            self.add(name(code), advance, boxes, code)

    def build(self, family, units_per_em=1000):
        fb = FontBuilder(units_per_em, isTTF=True)
        # Same bytes on every run: no save-time clock in head.
        fb.font.recalcTimestamp = False
        fb.updateHead(created=TIMESTAMP, modified=TIMESTAMP)
        fb.setupGlyphOrder(list(self.glyphs))
        fb.setupCharacterMap(self.cmap)
        glyf = {name: outline(boxes) for name, (_, boxes) in self.glyphs.items()}
        fb.setupGlyf(glyf)
        fb.setupHorizontalMetrics(
            {name: (advance, min((b[0] for b in boxes), default=0)) for name, (advance, boxes) in self.glyphs.items()}
        )
        fb.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
        ps_name = family.replace(" ", "")
        fb.setupNameTable({"familyName": family, "styleName": "Regular", "psName": f"{ps_name}-Regular"})
        fb.setupOS2(
            sTypoAscender=ASCENT,
            sTypoDescender=DESCENT,
            sTypoLineGap=0,
            usWinAscent=ASCENT,
            usWinDescent=-DESCENT,
            achVendID="TAVN",
            fsType=0,
        )
        fb.setupPost()
        return fb


def upem_zero():
    font = Font()
    font.add("A", 600, box(600), 0x41)
    fb = font.build("Tavn Fixture UPEM Zero")
    # Written as some broken fonts in the wild are, which FreeType refuses to open.
    fb.font["head"].unitsPerEm = 0
    return fb


def latin():
    font = Font()
    font.add_chars(range(ord("a"), ord("z") + 1), 500, box(500), name=chr)
    font.add_chars(range(ord("A"), ord("Z") + 1), 500, box(500), name=chr)
    digits = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]
    font.add_chars(range(ord("0"), ord("9") + 1), 500, box(500), name=lambda c: digits[c - ord("0")])
    font.add("period", 500, [(200, 0, 300, 100)], ord("."))
    font.add("comma", 500, [(200, -100, 300, 100)], ord(","))
    font.add("space", 250, [], ord(" "))
    return font.build("Tavn Fixture Latin")


CJK = [0x4F60, 0x597D, 0x4E16, 0x754C, 0x4E2D, 0x56FD, 0x5B57, 0x3002]


def cjk():
    font = Font()
    font.add_chars(CJK, 1000, box(1000))
    font.add_chars([0x0434], 550, box(550))
    return font.build("Tavn Fixture CJK")


def cjk_bold():
    font = Font()
    font.add_chars(CJK, 1000, box(1000, inset=10, top=760))
    return font.build("Tavn Fixture CJK Bold")


def tibetan():
    font = Font()
    font.add_chars([0x0F40, 0x0F41, 0x0F42, 0x0F0B], 700, box(700, top=600))
    return font.build("Tavn Fixture Tibetan")


def tibetan_patch():
    font = Font()
    # Marks: no advance, drawn back over the preceding 700-unit letter, above and below it.
    font.add(glyph_name(0x0F72), 0, [(-450, 650, -250, 780)], 0x0F72)
    font.add(glyph_name(0x0F74), 0, [(-450, -180, -250, -50)], 0x0F74)
    return font.build("Tavn Fixture Tibetan Patch")


def mongol():
    font = Font()
    font.add_chars(range(0x1820, 0x1843), 600, box(600))
    # The narrow no-break space that joins suffixes: a space, so no ink.
    font.add(glyph_name(0x202F), 600, [], 0x202F)
    return font.build("Tavn Fixture Mongol")


def arabic():
    font = Font()
    font.add_chars([0x0626, 0x06C7, 0x064A, 0x063A, 0x0631, 0x0627, 0x0628, 0x0644, 0x0646, 0x06D5, 0x0643, 0x06BE],
                   500, box(500))
    return font.build("Tavn Fixture Arabic")


EMOJI_FEATURES = """
languagesystem DFLT dflt;
languagesystem latn dflt;

lookup emoji_sequences {
    sub man zwj woman zwj girl by family;
    sub kneeling zwj male by kneeling;
    sub one vs16 keycap by keycap1;
    sub one keycap by keycap1;
} emoji_sequences;

feature ccmp { lookup emoji_sequences; } ccmp;
feature liga { lookup emoji_sequences; } liga;
"""

# Palette entries as RGBA in 0..1; exact in bytes: (255, 204, 0, 255) and (51, 26, 0, 255).
EMOJI_PALETTE = [(1.0, 0.8, 0.0, 1.0), (0.2, 0.1, 0.0, 1.0)]


def emoji():
    font = Font()
    face = font.add("grinning", 1000, box(1000), 0x1F600)
    font.add("grinning.layer0", 1000, [(100, 0, 900, 800)])
    font.add("grinning.layer1", 1000, [(300, 200, 700, 400)])
    font.add("man", 1000, box(1000), 0x1F468)
    font.add("woman", 1000, box(1000), 0x1F469)
    font.add("girl", 1000, box(1000), 0x1F467)
    font.add("zwj", 0, [], 0x200D)
    font.add("kneeling", 1000, box(1000), 0x1F9CE)
    font.add("male", 1000, box(1000), 0x2642)
    # The dog but not the puppy face (U+1F436) nor the white flag (U+1F3F3): emoji a session offers
    # and must drop when the face cannot draw them.
    font.add("dog", 1000, box(1000), 0x1F415)
    font.add("one", 600, box(600), ord("1"))
    font.add("keycap", 0, [], 0x20E3)
    font.add("vs16", 0, [], 0xFE0F)
    font.add("blank", 1000, [], 0x1F636)
    font.add("family", 1000, [(0, 0, 1000, 300), (250, 400, 750, 800)])
    font.add("keycap1", 1000, [(0, -100, 1000, 800), (100, 0, 900, 700, "hole")])
    fb = font.build("Tavn Fixture Emoji")
    fb.setupCOLR({face: [("grinning.layer0", 0), ("grinning.layer1", 1)]}, version=0)
    fb.setupCPAL([EMOJI_PALETTE])
    addOpenTypeFeaturesFromString(fb.font, EMOJI_FEATURES)
    return fb


def two_cmaps():
    """Tibetan letters in its full-repertoire subtable, and "B" only in a basic-plane one, which
    the shaper passes over: the shaper draws "B" as the missing glyph."""
    font = Font()
    font.add_chars([0x0F40, 0x0F41], 700, box(700))
    font.add("B", 500, box(500))
    fb = font.build("Tavn Fixture Two Cmaps")
    full = CmapSubtable.newSubtable(12)
    full.platformID, full.platEncID, full.language = 3, 10, 0
    full.cmap = {0x0F40: "uni0F40", 0x0F41: "uni0F41"}
    basic = CmapSubtable.newSubtable(4)
    basic.platformID, basic.platEncID, basic.language = 3, 1, 0
    basic.cmap = {0x0F40: "uni0F40", 0x0F41: "uni0F41", ord("B"): "B"}
    fb.font["cmap"].tables = [basic, full]
    return fb


FONTS = {
    "fixture_upem_zero.ttf": upem_zero,
    "fixture_two_cmaps.ttf": two_cmaps,
    "fixture_latin.ttf": latin,
    "fixture_cjk.ttf": cjk,
    "fixture_cjk_bold.ttf": cjk_bold,
    "fixture_tibetan.ttf": tibetan,
    "fixture_tibetan_patch.ttf": tibetan_patch,
    "fixture_mongol.ttf": mongol,
    "fixture_arabic.ttf": arabic,
    "fixture_emoji.ttf": emoji,
}


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} OUT_DIR", file=sys.stderr)
        return 2
    out_dir = argv[1]
    os.makedirs(out_dir, exist_ok=True)
    for file_name, make in FONTS.items():
        path = os.path.join(out_dir, file_name)
        # Written beside and renamed, so a test never reads half a font.
        make().save(path + ".tmp")
        os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
