#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the embedded key layout resources (one JSON file per layout) from the system's notes.

The layouts are the system's own data, kept as Markdown tables in the design notes of the key
layouts: one table per layout with a key's base, Shift and AltGr texts, given by code point
("U+0F21 ༡", several code points for a text of several characters) or as ASCII text in double
quotes, an empty cell for a level the key lacks, and `action "stack"` for the Tibetan stacking key.
Run by hand when the notes change, and commit the output:

    python3 tools/gen/key_layouts.py NOTES.md windows_ime/service/src/keymap/layouts

Each layout's key count is checked against the counts the notes state, so a table cut short or read
wrongly stops the script before anything is written.
"""
import json
import os
import re
import sys

# The keys of the main block in keyboard order, the order the resources list them in.
KEY_NAMES = (
    ["Backquote"] + ["Digit%d" % d for d in (1, 2, 3, 4, 5, 6, 7, 8, 9, 0)] + ["Minus", "Equal"]
    + ["Key" + c for c in "QWERTYUIOP"] + ["BracketLeft", "BracketRight", "Backslash"]
    + ["Key" + c for c in "ASDFGHJKL"] + ["Semicolon", "Quote"]
    + ["Key" + c for c in "ZXCVBNM"] + ["Comma", "Period", "Slash"]
)
LETTER_KEYS = ["Key" + c for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]

# (file, heading of the layout in the notes, number of keys it has)
LAYOUTS = [
    ("bo.json", "*`bo` (Tibetan)", 40),
    ("mvf.json", "*`mvf` (traditional Mongolian", 29),
    ("mn_cyrl.json", "*`mn_cyrl` (Cyrillic Mongolian)", 47),
    ("ug.json", "*`ug` (Uyghur)", 34),
    ("kk_arab.json", "*`kk_arab` (Kazakh", 34),
    ("zh.json", "*`zh` (pinyin)", 40),
    ("bo_sambhota.json", '*Tibetan layout 1, "Sambhota"', 47),
    ("bo_microsoft.json", '*Tibetan layout 2, "Microsoft"', 47),
]

LEVELS = ("base", "shift", "altgr")
CODE_POINT = re.compile(r"U\+([0-9A-F]{4,6})")
QUOTED = re.compile(r'^"(.*)"$')
META = re.compile(r'"(language|version|note|mirror_ascii_punct)" ("[^"]*"|\d+|true|false)')


def fail(message):
    sys.stderr.write("key_layouts: " + message + "\n")
    sys.exit(1)


def section(lines, title):
    """Lines of the chapter whose "# " heading ends with title, up to the next such heading."""
    for i, line in enumerate(lines):
        if line.startswith("# ") and line.rstrip().endswith(title):
            for j in range(i + 1, len(lines)):
                if lines[j].startswith("# "):
                    return lines[i + 1:j]
            return lines[i + 1:]
    fail("no chapter " + title)


def cell_text(cell, where):
    """The text of one table cell: None for an empty cell."""
    cell = cell.strip()
    if not cell:
        return None
    quoted = QUOTED.match(cell)
    if quoted:
        return quoted.group(1)
    tokens = cell.split()
    points = []
    for token in tokens:
        m = CODE_POINT.fullmatch(token)
        if not m:
            break
        points.append(int(m.group(1), 16))
    if not points:
        fail("cannot read the cell %r of %s" % (cell, where))
    return "".join(chr(p) for p in points)


def read_table(lines, start, where):
    """The key rows of the table that follows line start: name -> {level: text} or {"action": ...}."""
    i = start
    while i < len(lines) and not lines[i].startswith("|"):
        i += 1
    header = [c.strip() for c in lines[i].strip().strip("|").split("|")]
    if header[0] != "key" or any(h not in LEVELS for h in header[1:]):
        fail("unexpected table header %r in %s" % (header, where))
    rows = {}
    i += 2  # the header and its rule
    while i < len(lines) and lines[i].startswith("|"):
        cells = lines[i].rstrip("\n").strip()[1:-1].split("|")
        name = cells[0].strip()
        if name not in KEY_NAMES:
            fail("unknown key %r in %s" % (name, where))
        if name in rows:
            fail("key %s twice in %s" % (name, where))
        first = cells[1].strip()
        action = re.fullmatch(r'action "(\w+)"', first)
        if action:
            rows[name] = {"action": action.group(1)}
        else:
            levels = {}
            for level, cell in zip(header[1:], cells[1:]):
                text = cell_text(cell, "%s %s" % (where, name))
                if text is not None:
                    levels[level] = text
            rows[name] = levels
        i += 1
    return rows


def letters():
    """The 26 letter keys typing their lower-case letter, upper-case with Shift."""
    return {name: {"base": name[3].lower(), "shift": name[3]} for name in LETTER_KEYS}


def read_layouts(chapter):
    found = {}
    for file, heading, count in LAYOUTS:
        starts = [i for i, line in enumerate(chapter) if line.startswith(heading)]
        if len(starts) != 1:
            fail("the heading %r is found %d times" % (heading, len(starts)))
        line = chapter[starts[0]]
        meta = {}
        for key, value in META.findall(line):
            meta[key] = json.loads(value)
        if "language" not in meta or "version" not in meta or "note" not in meta:
            fail("%s lacks language, version or note" % file)
        table = read_table(chapter, starts[0] + 1, file)
        if "The same as `ug` except" in line:
            keys = dict(found["ug.json"][1])
            keys.update(table)
        elif "KeyA to KeyZ type their lower-case ASCII letter" in line:
            keys = letters()
            keys.update(table)
        else:
            keys = table
        if len(keys) != count:
            fail("%s has %d keys, the notes say %d" % (file, len(keys), count))
        found[file] = (meta, keys)
    return found


def resource(meta, keys):
    """The resource text: the members in the order language, version, mirror flag, note, keys."""
    out = {"language": meta["language"], "version": meta["version"]}
    if "mirror_ascii_punct" in meta:
        out["mirror_ascii_punct"] = meta["mirror_ascii_punct"]
    out["note"] = meta["note"]
    ordered = {}
    for name in KEY_NAMES:
        if name in keys:
            levels = keys[name]
            ordered[name] = {k: levels[k] for k in ("action",) + LEVELS if k in levels}
    # One line per member and per key, so that a change of the notes shows as a change of lines.
    lines = ["  %s: %s," % (json.dumps(k), json.dumps(v, ensure_ascii=False)) for k, v in out.items()]
    keys = ["    %s: %s" % (json.dumps(k), json.dumps(v, ensure_ascii=False, separators=(", ", ": ")))
            for k, v in ordered.items()]
    return "{\n" + "\n".join(lines) + '\n  "keys": {\n' + ",\n".join(keys) + "\n  }\n}\n"


def main():
    if len(sys.argv) != 3:
        fail("usage: key_layouts.py NOTES.md OUTPUT_DIR")
    with open(sys.argv[1], encoding="utf-8") as f:
        lines = f.readlines()
    layouts = read_layouts(section(lines, "Key layouts"))
    os.makedirs(sys.argv[2], exist_ok=True)
    for file, (meta, keys) in layouts.items():
        with open(os.path.join(sys.argv[2], file), "w", encoding="utf-8") as f:
            f.write(resource(meta, keys))


if __name__ == "__main__":
    main()
