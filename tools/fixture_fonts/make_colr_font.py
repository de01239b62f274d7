#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes fixture_colr.ttf, the colour font of the COLR painter's tests: one glyph per painting
case, each a single known shape in known colours, so a test can rasterize it and compare pixels
with values worked out by hand. unitsPerEm 1000, ascent 800, descent -200, no space glyph.

Colour glyphs, in glyph order after .notdef, all of advance 1000 and all with the plain outline
(50,0)-(950,700) that a renderer without colour support draws instead:

  U+E000 v0_three_layers        COLR v0, bottom to top: square in palette 0 (red), v0_middle in
                                0xFFFF (the text colour), v0_small in palette 1 (blue)
  U+E001 v1_linear              PaintGlyph square > PaintLinearGradient p0 (0,0) p1 (1000,0)
                                p2 (0,1000), pad; stops stored out of order: 0.8 green, 0.2 red
  U+E002 v1_linear_hard_edge    as v1_linear; stops 0.0 red, 0.5 red, 0.5 blue, 1.0 blue
  U+E003 v1_linear_reflect      PaintGlyph square > linear p0 (0,0) p1 (500,0) p2 (0,500),
                                stops 0 red, 1 blue, reflect (x 500..1000 is t 1..2)
  U+E004 v1_linear_repeat       as v1_linear_reflect, repeat
  U+E005 v1_radial_r0_zero      PaintGlyph square > PaintRadialGradient c0 (500,400) r0 0,
                                c1 (500,400) r1 400, stops 0 red, 1 blue, pad
  U+E006 v1_radial_r0_positive  as v1_radial_r0_zero with r0 100
  U+E007 v1_radial_degenerate   as v1_radial_r0_zero with r0 = r1 = 200: paints nothing
  U+E008 v1_sweep_full          PaintGlyph square > PaintSweepGradient center (500,400), start
                                0 degrees, end 360 degrees, stops 0 red, 1 blue, pad. The angles
                                are stored as F2Dot14 half turns less a bias of 1.0: start raw
                                -16384 (0xC000, -1.0), end raw 16384 (0x4000, 1.0)
  U+E009 v1_nested_clips        PaintGlyph clip_left > PaintGlyph clip_right > PaintSolid green:
                                green only where both boxes cover, x 400..600
  U+E00A v1_clip_box            PaintGlyph square > PaintSolid blue, with the ClipList box
                                (100,100)-(500,500): blue only inside that box
  U+E00B v1_multiply            PaintComposite MULTIPLY, source PaintGlyph square > PaintSolid
                                grey, backdrop PaintGlyph square > PaintSolid red: #800000
  U+E00C v1_self_reference      PaintColrLayers of PaintGlyph square > PaintSolid red, then a
                                PaintColrGlyph of v1_self_reference itself (a cycle)
  U+E00D v1_variable_paint      PaintGlyph square > PaintVarSolid (format 3) blue, alpha 1.0,
                                VarIndexBase 0xFFFFFFFF (no variation); the font has no fvar,
                                VarStore or DeltaSetIndexMap
  U+E00E v1_too_deep            PaintColrLayers of PaintGlyph square > PaintSolid red, then
                                PaintGlyph v0_middle > PaintSolid blue inside 70 PaintTranslate
                                by (0, 0): deeper than a painter follows, so only red shows

Unmapped layer shapes, advance 1000, each one rectangle (x0,y0)-(x1,y1):

  square      (0,0)-(1000,800)
  v0_middle   (250,200)-(750,600)
  v0_small    (400,350)-(600,450)
  clip_left   (0,0)-(600,800)
  clip_right  (400,0)-(1000,800)

.notdef is that of make_fixture_fonts.py: advance 500, (50,0)-(450,700) less (100,50)-(400,650).

CPAL, one palette (palette 0), RGBA:

  0 red   #FF0000FF
  1 blue  #0000FFFF
  2 green #00FF00FF
  3 grey  #808080FF

Usage: make_colr_font.py OUT_PATH   (needs fontTools: Debian's python3-fonttools)
"""

import os
import sys

from fontTools.ttLib.tables.otTables import CompositeMode, ExtendMode, PaintFormat

# The build runs this from the source tree: no __pycache__ left there by the import below.
sys.dont_write_bytecode = True
from make_fixture_fonts import Font, box  # noqa: E402

FIRST_CODE = 0xE000
TEXT_COLOR = 0xFFFF
# The index of a variable paint that has no deltas.
NO_VARIATION = 0xFFFFFFFF


def rgba(value):
    """A palette entry from 0xRRGGBBAA, as the 0..1 floats buildCPAL takes; it rounds them back to
    the same bytes."""
    return tuple(((value >> shift) & 0xFF) / 255 for shift in (24, 16, 8, 0))


PALETTE = [rgba(0xFF0000FF), rgba(0x0000FFFF), rgba(0x00FF00FF), rgba(0x808080FF)]
RED, BLUE, GREEN, GREY = range(4)

LAYER_SHAPES = {
    "square": (0, 0, 1000, 800),
    "v0_middle": (250, 200, 750, 600),
    "v0_small": (400, 350, 600, 450),
    "clip_left": (0, 0, 600, 800),
    "clip_right": (400, 0, 1000, 800),
}


def solid(palette_index, alpha=1.0):
    return {"Format": PaintFormat.PaintSolid, "PaletteIndex": palette_index, "Alpha": alpha}


def glyph(name, paint):
    return {"Format": PaintFormat.PaintGlyph, "Glyph": name, "Paint": paint}


def color_line(extend, stops):
    """Stops as (offset, palette index), kept in the order given: some fonts store them unsorted."""
    return {
        "Extend": extend,
        "ColorStop": [{"StopOffset": offset, "PaletteIndex": index, "Alpha": 1.0} for offset, index in stops],
    }


def linear(p0, p1, p2, extend, stops):
    return {
        "Format": PaintFormat.PaintLinearGradient,
        "ColorLine": color_line(extend, stops),
        "x0": p0[0], "y0": p0[1], "x1": p1[0], "y1": p1[1], "x2": p2[0], "y2": p2[1],
    }


def radial(c0, r0, c1, r1, extend, stops):
    return {
        "Format": PaintFormat.PaintRadialGradient,
        "ColorLine": color_line(extend, stops),
        "x0": c0[0], "y0": c0[1], "r0": r0, "x1": c1[0], "y1": c1[1], "r1": r1,
    }


def sweep(center, start_degrees, end_degrees, extend, stops):
    # fontTools takes degrees and writes them biased, so 360 still fits the F2Dot14.
    return {
        "Format": PaintFormat.PaintSweepGradient,
        "ColorLine": color_line(extend, stops),
        "centerX": center[0], "centerY": center[1],
        "startAngle": start_degrees, "endAngle": end_degrees,
    }


def nested_translations(depth, paint):
    """paint inside `depth` translations by nothing: a graph deeper than a painter follows."""
    for _ in range(depth):
        paint = {"Format": PaintFormat.PaintTranslate, "Paint": paint, "dx": 0, "dy": 0}
    return paint


RED_TO_BLUE = [(0.0, RED), (1.0, BLUE)]
CENTER = (500, 400)

# Base glyph name -> v0 layer list or v1 paint, in code point order from FIRST_CODE.
COLOR_GLYPHS = {
    "v0_three_layers": [("square", RED), ("v0_middle", TEXT_COLOR), ("v0_small", BLUE)],
    "v1_linear": glyph("square", linear((0, 0), (1000, 0), (0, 1000), ExtendMode.PAD, [(0.8, GREEN), (0.2, RED)])),
    "v1_linear_hard_edge": glyph("square", linear((0, 0), (1000, 0), (0, 1000), ExtendMode.PAD,
                                                  [(0.0, RED), (0.5, RED), (0.5, BLUE), (1.0, BLUE)])),
    "v1_linear_reflect": glyph("square", linear((0, 0), (500, 0), (0, 500), ExtendMode.REFLECT, RED_TO_BLUE)),
    "v1_linear_repeat": glyph("square", linear((0, 0), (500, 0), (0, 500), ExtendMode.REPEAT, RED_TO_BLUE)),
    "v1_radial_r0_zero": glyph("square", radial(CENTER, 0, CENTER, 400, ExtendMode.PAD, RED_TO_BLUE)),
    "v1_radial_r0_positive": glyph("square", radial(CENTER, 100, CENTER, 400, ExtendMode.PAD, RED_TO_BLUE)),
    "v1_radial_degenerate": glyph("square", radial(CENTER, 200, CENTER, 200, ExtendMode.PAD, RED_TO_BLUE)),
    "v1_sweep_full": glyph("square", sweep(CENTER, 0.0, 360.0, ExtendMode.PAD, RED_TO_BLUE)),
    "v1_nested_clips": glyph("clip_left", glyph("clip_right", solid(GREEN))),
    "v1_clip_box": glyph("square", solid(BLUE)),
    "v1_multiply": {
        "Format": PaintFormat.PaintComposite,
        "SourcePaint": glyph("square", solid(GREY)),
        "CompositeMode": CompositeMode.MULTIPLY,
        "BackdropPaint": glyph("square", solid(RED)),
    },
    "v1_self_reference": {
        "Format": PaintFormat.PaintColrLayers,
        "Layers": [
            glyph("square", solid(RED)),
            {"Format": PaintFormat.PaintColrGlyph, "Glyph": "v1_self_reference"},
        ],
    },
    "v1_variable_paint": glyph("square", {
        "Format": PaintFormat.PaintVarSolid,
        "PaletteIndex": BLUE,
        "Alpha": 1.0,
        "VarIndexBase": NO_VARIATION,
    }),
    "v1_too_deep": {
        "Format": PaintFormat.PaintColrLayers,
        "Layers": [glyph("square", solid(RED)), nested_translations(70, glyph("v0_middle", solid(BLUE)))],
    },
}

CLIP_BOXES = {"v1_clip_box": (100, 100, 500, 500)}


def colr():
    font = Font()
    for code, name in enumerate(COLOR_GLYPHS, FIRST_CODE):
        font.add(name, 1000, box(1000), code)
    for name, shape in LAYER_SHAPES.items():
        font.add(name, 1000, [shape])
    fb = font.build("Tavn Fixture COLR")
    # Left to choose the version, fontTools keeps the layer lists as v0 records beside the v1
    # paints (and writes version 1); asked for version 1 it would turn them into paints too.
    fb.setupCOLR(COLOR_GLYPHS, clipBoxes=CLIP_BOXES)
    fb.setupCPAL([PALETTE])
    return fb


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} OUT_PATH", file=sys.stderr)
        return 2
    path = argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    # Written beside and renamed, so a test never reads half a font.
    colr().save(path + ".tmp")
    os.replace(path + ".tmp", path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
