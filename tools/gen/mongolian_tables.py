#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the C++ tables of the Mongolian conversions from the system's notes.

The tables are the system's own data, kept as Markdown tables and lists in the design notes of the
Mongolian conversions and of the letter romanisation. Run by hand when they change, and commit the
output:

    python3 tools/gen/mongolian_tables.py NOTES.md > ime_core/src/menksoft/menksoft_tables.cpp
    python3 tools/gen/mongolian_tables.py --romanisation ROMANISATION_NOTES.md NOTES.md \
        > ime_core/src/mvf_translit/mvf_letter_pairs.cpp

Every count the notes state is checked, so a table cut short or read wrongly stops the script.
"""
import re
import sys

NAMED = {"N": 0x180A, "F1": 0x180B, "F2": 0x180C, "F3": 0x180D, "F4": 0x180F, "M": 0x180E}


def fail(message):
    sys.stderr.write("mongolian_tables: " + message + "\n")
    sys.exit(1)


def section(lines, title):
    """Lines of the chapter whose "# " heading ends with title, up to the next such heading."""
    for i, line in enumerate(lines):
        if line.startswith("# ") and line.rstrip().endswith(title):
            for j in range(i + 1, len(lines)):
                if lines[j].startswith("# "):
                    return lines[i:j]
            return lines[i:]
    fail("missing chapter " + title)


def table_rows(lines, caption):
    """Cells of the Markdown table that follows the caption line (header and rule skipped)."""
    for i, line in enumerate(lines):
        if line.startswith(caption):
            rows = []
            j = i + 1
            while j < len(lines) and not lines[j].startswith("|"):
                j += 1
            while j < len(lines) and lines[j].startswith("|"):
                rows.append([c.strip() for c in lines[j].strip().strip("|").split("|")])
                j += 1
            return rows[2:]
    fail("missing table " + caption)


def seq(cell):
    """A cell such as "N 1820 F1" as a list of code points."""
    out = []
    for token in cell.split():
        out.append(NAMED[token] if token in NAMED else int(token, 16))
    return out


def ranges(text):
    """"U+E264-U+E265, U+E270" as a sorted list of code points."""
    out = []
    for found in re.findall(r"U\+([0-9A-F]{4})(?:-U\+([0-9A-F]{4}))?", text):
        lo = int(found[0], 16)
        hi = int(found[1], 16) if found[1] else lo
        out.extend(range(lo, hi + 1))
    return out


def forward_sign_table(rows):
    signs = {}
    for glyphs, unicode in rows:
        if " to " in glyphs:
            g0, g1 = (int(x, 16) for x in glyphs.split(" to "))
            u0, u1 = (int(x, 16) for x in unicode.replace(", in order", "").split(" to "))
            if g1 - g0 != u1 - u0:
                fail("sign range lengths differ: " + glyphs)
            for k in range(g1 - g0 + 1):
                signs[g0 + k] = [u0 + k]
        else:
            keys = [int(x, 16) for x in glyphs.split(",")]
            values = [seq(v) for v in unicode.split(",")]
            if len(keys) != len(values):
                fail("sign row lengths differ: " + glyphs)
            for k, v in zip(keys, values):
                signs[k] = v
    if sorted(signs) != list(range(0xE234, 0xE262)):
        fail("sign table does not cover E234..E261")
    return signs


def reverse_sign_table(rows):
    pairs = []
    for unicode, glyph in rows:
        glyph = glyph.split("(")[0].strip()
        if " to " in unicode:
            u0, u1 = (int(x, 16) for x in unicode.split(" to "))
            g0, g1 = (int(x, 16) for x in glyph.replace(", in order", "").split(" to "))
            if g1 - g0 != u1 - u0:
                fail("reverse sign range lengths differ: " + unicode)
            pairs.extend((u0 + k, g0 + k) for k in range(u1 - u0 + 1))
        else:
            us = [int(x, 16) for x in unicode.split(",")]
            gs = [int(x, 16) for x in glyph.split(",")]
            if len(us) != len(gs):
                fail("reverse sign row lengths differ: " + unicode)
            pairs.extend(zip(us, gs))
    pairs.sort()
    if len({u for u, _ in pairs}) != len(pairs):
        fail("reverse sign table repeats a character")
    return pairs


def letter_table(rows):
    cells = {}
    for row in rows:
        if len(row) != 5:
            fail("letter row without four cells: " + "|".join(row))
        cells[int(row[0], 16)] = [seq(c) for c in row[1:]]
    if sorted(cells) != list(range(0xE264, 0xE350)):
        fail("letter table does not cover E264..E34F")
    return cells


def syllable_map(text, cells):
    pairs = []
    for clause in text.split(";"):
        m = re.match(r"\s*((?:U\+[0-9A-F]{4}(?: and )?)+)(?: each)? after (.*)", clause)
        if not m:
            fail("unreadable syllable clause: " + clause)
        finals = ranges(m.group(1))
        initials = ranges(m.group(2))
        for final in finals:
            for initial in initials:
                pairs.append(([initial, final], [nominal(cells[initial]), nominal(cells[final])]))
    if len(pairs) != 159:
        fail("syllable map has %d entries, not 159" % len(pairs))
    return pairs


def nominal(row):
    letters = [c for c in row[2] if 0x1820 <= c <= 0x1842]
    if len(letters) != 1:
        fail("medial cell without one nominal letter")
    return letters[0]


def long_vowel_map(text):
    pairs = []
    for clause in text.split(";"):
        m = re.match(r"\s*((?:U\+[0-9A-F]{4} ?)+) gives ((?:U\+[0-9A-F]{4} ?)+)", clause.strip().rstrip("."))
        if not m:
            fail("unreadable long-vowel clause: " + clause)
        pairs.append((ranges(m.group(1)), ranges(m.group(2))))
    if len(pairs) != 3:
        fail("long-vowel map has %d entries, not 3" % len(pairs))
    return pairs


def suffix_map(rows):
    pairs = [(seq(g), seq(u)) for g, u in rows]
    if len(pairs) != 48:
        fail("suffix map has %d entries, not 48" % len(pairs))
    for g, u in pairs:
        if g[0] != 0xE263 or u[0] != 0x180E:
            fail("suffix entry does not open with the separator")
    return pairs


POSITIONS = {"isolated": 0, "initial": 1, "medial": 2, "final": 3}


def default_glyph_table(rows):
    table = {}
    for row in rows:
        letter = int(row[0], 16)
        plain = [int(c, 16) for c in row[1:5]]
        selected = [[0, 0, 0, 0] for _ in range(4)]
        for group in filter(None, (g.strip() for g in row[5].split(";"))):
            name, cells = group.split(":", 1)
            fvs = int(name.strip()[1]) - 1
            for cell in cells.split(","):
                position, glyph = cell.split()
                selected[fvs][POSITIONS[position]] = int(glyph, 16)
        table[letter] = (plain, selected)
    if sorted(table) != list(range(0x1820, 0x1843)):
        fail("default glyph table does not cover 1820..1842")
    return table


def u32(values):
    return 'U"' + "".join("\\U%08X" % v for v in values) + '"'


def latin_cell(cell):
    cell = cell.strip().strip('"')
    return None if cell in ("-", "(none)") else cell


def romanisation_tables(romanisation_path, notes_path):
    """The six letter tables, checked against the copy the transliteration notes give of them."""
    lines = open(romanisation_path, encoding="utf-8").read().split("\n")
    chapter = section(lines, "Mongolian letter romanisation tables")
    single = [{}, {}, {}]
    for row in table_rows(chapter, "Single-letter tables"):
        code = int(row[0][2:], 16)
        for t in range(3):
            latin = latin_cell(row[2 + t])
            if latin is not None:
                single[t][code] = latin
    double = [{}, {}, {}]
    for row in table_rows(chapter, "Two-letter tables"):
        code = int(row[0][2:], 16)
        for t in range(3):
            latin = latin_cell(row[2 + t])
            if latin is not None:
                double[t][code] = latin
    tables = single + double
    if [len(t) for t in tables] != [34, 34, 32, 6, 4, 7]:
        fail("romanisation tables have %s entries" % [len(t) for t in tables])
    extra = {k: v for k, v in tables[5].items() if k not in tables[3]}
    if any(tables[3][k] != tables[5][k] for k in tables[3]) or list(extra.items()) != [(0x182C, "kh")]:
        fail("table 5 is not table 3 with QA added")

    notes = open(notes_path, encoding="utf-8").read().split("\n")
    translit = section(notes, "MVF transliteration and word splitting")
    for row in table_rows(translit, "Six letter tables"):
        code = int(row[0], 16)
        for t in range(3):
            if latin_cell(row[1 + t]) != tables[t].get(code):
                fail("the transliteration's copy of table %d differs at %04X" % (t, code))
    text = "\n".join(translit)
    for t, name in ((3, "D6"), (4, "D4")):
        listed = dict((int(c, 16), l) for c, l in re.findall(r"(18[0-9A-F]{2}) \"([a-z]+)\"",
                      re.search(r"Digraph table %s: ([^\n]*)" % name, text).group(1)))
        if listed != tables[t]:
            fail("digraph table %s differs from table %d" % (name, t))
    return tables, extra


def write_romanisation(tables, extra):
    out = []
    w = out.append
    w("// Generated by tools/gen/mongolian_tables.py from the letter romanisation tables; do not edit.")
    w('#include "mvf_letter_pairs.h"')
    w("")
    w("namespace tavn::mvf_letter_pairs {")
    w("")
    names = ["kSingle0", "kSingle1", "kSingle2", "kDouble3", "kDouble4"]
    for name, table in zip(names, tables[:5]):
        w("const std::array<MvfLetterPair, %d> %s = {{" % (len(table), name))
        for code in sorted(table):
            w('    {0x%04X, "%s"},' % (code, table[code]))
        w("}};")
        w("")
    w("const std::array<MvfLetterPair, %d> kDouble5Extra = {{" % len(extra))
    for code, latin in extra.items():
        w('    {0x%04X, "%s"},' % (code, latin))
    w("}};")
    w("")
    w("}  // namespace tavn::mvf_letter_pairs")
    sys.stdout.write("\n".join(out) + "\n")


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--romanisation":
        write_romanisation(*romanisation_tables(sys.argv[2], sys.argv[3]))
        return
    if len(sys.argv) != 2:
        fail("usage: mongolian_tables.py NOTES.md | --romanisation ROMANISATION_NOTES.md NOTES.md")
    lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
    forward = section(lines, "Menksoft glyph codes to Unicode Mongolian")
    reverse = section(lines, "Unicode Mongolian to Menksoft glyph codes")
    text = "\n".join(forward)

    signs = forward_sign_table(table_rows(forward, "The sign table"))
    cells = letter_table(table_rows(forward, "The letter table:"))
    ending = ranges(re.search(r"Word-ending glyphs \(65 codes[^)]*\): ([^\n]*)", text).group(1))
    starting = ranges(re.search(r"Word-starting glyphs \(78 codes[^)]*\): ([^\n]*)", text).group(1))
    if len(ending) != 65 or len(starting) != 78:
        fail("word-ending or word-starting list has the wrong length")
    syllables = syllable_map(re.search(r"The keys, by final vowel glyph: (.*?)\. For example", text).group(1), cells)
    long_vowels = long_vowel_map(re.search(r"the long-vowel map \(3 entries\): ([^\n]*)", text).group(1))
    suffixes = suffix_map(table_rows(forward, "The suffix table"))
    reverse_signs = reverse_sign_table(table_rows(reverse, "The sign table"))
    defaults = default_glyph_table(table_rows(reverse, "The default glyph table"))

    out = []
    w = out.append
    w("// Generated by tools/gen/mongolian_tables.py from the Menksoft conversion tables; do not edit.")
    w('#include "menksoft_tables.h"')
    w("")
    w("namespace tavn::menksoft_tables {")
    w("")
    w("const std::array<std::u32string_view, kSignCount> kSignCells = {")
    for code in range(0xE234, 0xE262):
        w("    %s,  // %04X" % (u32(signs[code]), code))
    w("};")
    w("")
    w("const std::array<std::array<std::u32string_view, 4>, kLetterCount> kLetterCells = {{")
    for code in range(0xE264, 0xE350):
        w("    {%s},  // %04X" % (", ".join(u32(c) for c in cells[code]), code))
    w("}};")
    w("")
    w("const std::array<std::uint8_t, kLetterCount> kLetterFlags = {")
    for code in range(0xE264, 0xE350):
        flags = (1 if code in ending else 0) | (2 if code in starting else 0)
        w("    %d,  // %04X" % (flags, code))
    w("};")
    w("")
    for name, pairs in (("kSyllablePairs", syllables), ("kSuffixPairs", suffixes), ("kLongVowelPairs", long_vowels)):
        w("const std::array<RunPair, %d> %s = {{" % (len(pairs), name))
        for g, u in pairs:
            w("    {%s, %s}," % (u32(g), u32(u)))
        w("}};")
        w("")
    w("const std::array<SignGlyph, %d> kReverseSigns = {{" % len(reverse_signs))
    for u, g in reverse_signs:
        w("    {0x%04X, 0x%04X}," % (u, g))
    w("}};")
    w("")
    w("const std::array<DefaultGlyphRow, kNominalCount> kDefaultGlyphs = {{")
    for letter in range(0x1820, 0x1843):
        plain, selected = defaults[letter]
        sel = ", ".join("{%s}" % ", ".join("0x%04X" % g for g in s) for s in selected)
        w("    {{%s}, {{%s}}},  // %04X" % (", ".join("0x%04X" % g for g in plain), sel, letter))
    w("}};")
    w("")
    w("}  // namespace tavn::menksoft_tables")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
