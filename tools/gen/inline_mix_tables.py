#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the two tables that mix English words and emoji into Chinese candidates.

Sources are Debian packages: `scowl` (word lists of SCOWL release 2020.12.07) and `unicode-cldr-core`
(the Chinese emoji annotations); the emoji test uses the system ICU library (libicuuc). Rows that no
package can give, the display overrides and the curated emoji, are kept in the lists below. Run by hand
when a source or a list changes, and commit the output:

    apt-get install -y scowl unicode-cldr-core
    python3 tools/gen/inline_mix_tables.py ime_core/src/inline_mix/tables

Every rule the lookups rely on (keys unique, byte and code point order, key alphabet and length, one or
two emoji per row) is checked before anything is written.
"""
import ctypes
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

SCOWL_DIR = "/usr/share/dict/scowl"
SCOWL_LISTS = ("english-words", "american-words")
SCOWL_SIZES = (10, 20, 35, 40, 50)
CLDR_ZH = "/usr/share/unicode/cldr/common/annotations/zh.xml"
SCRIPT = "tools/gen/inline_mix_tables.py"

# Words whose usual display differs from the typed key, or that must win the key over every other
# word typed with the same keys on the digit and paired layouts (rank 0 beats every size class).
OVERRIDES = [
    ("api", "API"),
    ("ar", "AR"),
    ("hello", "hello"),
    ("iphone", "iPhone"),
]

# Chosen emoji that take precedence over the annotations.
CURATED_EMOJI = [
    ("alarm", "\u23f0"),
    ("angry", "\U0001f620 \U0001f621"),
    ("happy", "\U0001f60a"),
    ("\u9f99", "\U0001f409 \U0001f432"),  # dragon
]

WORD = re.compile(r"[a-z]{2,22}")
VOWEL = re.compile(r"[aeiouy]")
ENGLISH_KEY = re.compile(r"[a-z]+")


def fail(message):
    sys.stderr.write("inline_mix_tables: " + message + "\n")
    sys.exit(1)


def scowl_ranks():
    """Each qualifying word with the smallest size class that lists it."""
    ranks = {}
    for name in SCOWL_LISTS:
        for size in SCOWL_SIZES:
            path = os.path.join(SCOWL_DIR, "%s.%d" % (name, size))
            if not os.path.exists(path):
                fail("missing " + path + " (apt-get install scowl)")
            with open(path, encoding="utf-8") as f:
                for line in f:
                    word = line.strip()
                    if WORD.fullmatch(word) and VOWEL.search(word):
                        ranks[word] = min(ranks.get(word, size), size)
    return ranks


def english_rows():
    rows = {word: (word, rank) for word, rank in scowl_ranks().items()}
    for key, display in OVERRIDES:
        if not WORD.fullmatch(key) or not VOWEL.search(key):
            fail("override key breaks the key rules: " + key)
        rows[key] = (display, 0)
    return [(key, display, rank) for key, (display, rank) in sorted(rows.items(), key=lambda r: r[0].encode())]


class Icu:
    """The emoji properties of the system ICU, whose entry points carry the library's major version."""

    EMOJI_PRESENTATION = 58
    EXTENDED_PICTOGRAPHIC = 64

    def __init__(self):
        libs = sorted(glob.glob("/usr/lib/*/libicuuc.so.[0-9]*") + glob.glob("/usr/lib/libicuuc.so.[0-9]*"))
        if not libs:
            fail("no libicuuc found (apt-get install libicu-dev)")
        lib = ctypes.CDLL(libs[0])
        major = re.search(r"\.so\.(\d+)", libs[0]).group(1)
        self.has = getattr(lib, "u_hasBinaryProperty_" + major)
        self.has.argtypes = [ctypes.c_int32, ctypes.c_int]
        self.has.restype = ctypes.c_int8

    def prop(self, ch, which):
        return bool(self.has(ord(ch), which))

    def is_emoji(self, text):
        return any(self.prop(c, self.EXTENDED_PICTOGRAPHIC) or self.prop(c, self.EMOJI_PRESENTATION) for c in text)

    def shown_as_emoji(self, text):
        """CLDR strips U+FE0F; a lone character without emoji presentation needs it back to show as emoji."""
        if len(text) == 1 and not self.prop(text, self.EMOJI_PRESENTATION):
            return text + "\ufe0f"
        return text


def is_han(ch):
    c = ord(ch)
    return (0x4E00 <= c <= 0x9FFF or 0x3400 <= c <= 0x4DBF or 0xF900 <= c <= 0xFAFF
            or 0x20000 <= c <= 0x3134F)


def is_chinese_key(word):
    return 1 <= len(word) <= 4 and all(is_han(c) for c in word)


def cldr_chinese_emoji(icu):
    """Chinese keyword -> its first two emoji in the annotations' order."""
    if not os.path.exists(CLDR_ZH):
        fail("missing " + CLDR_ZH + " (apt-get install unicode-cldr-core)")
    found = {}
    for node in ET.parse(CLDR_ZH).getroot().iter("annotation"):
        cp = node.get("cp")
        if node.get("type") == "tts" or not cp or not node.text or not icu.is_emoji(cp):
            continue
        emoji = icu.shown_as_emoji(cp)
        for keyword in node.text.split("|"):
            keyword = keyword.strip()
            if is_chinese_key(keyword):
                listed = found.setdefault(keyword, [])
                if emoji not in listed and len(listed) < 2:
                    listed.append(emoji)
    return {key: " ".join(emoji) for key, emoji in found.items()}


def emoji_rows(icu):
    chinese = cldr_chinese_emoji(icu)
    english = {}
    for key, field in CURATED_EMOJI:
        (english if ENGLISH_KEY.fullmatch(key) else chinese)[key] = field
    return sorted(english.items(), key=lambda r: r[0].encode()) + sorted(chinese.items())


def check_english(rows):
    keys = [r[0] for r in rows]
    if len(set(keys)) != len(keys) or keys != sorted(keys, key=str.encode):
        fail("English keys are not unique and in byte order")
    for key, display, rank in rows:
        if not WORD.fullmatch(key) or "\t" in display or "\n" in display or rank not in (0,) + SCOWL_SIZES:
            fail("bad English row " + key)


def check_emoji(rows):
    keys = [r[0] for r in rows]
    if len(set(keys)) != len(keys):
        fail("emoji keys are not unique")
    english = [k for k in keys if ENGLISH_KEY.fullmatch(k)]
    if keys[: len(english)] != english or not all(is_chinese_key(k) for k in keys[len(english):]):
        fail("English emoji keys must come first, then Chinese keys")
    for key, field in rows:
        pieces = field.split(" ")
        if not 1 <= len(pieces) <= 2 or not all(pieces) or "\t" in field or "\n" in field:
            fail("bad emoji row " + key)


def write(path, header, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        for line in header + lines:
            f.write(line + "\n")


def main():
    if len(sys.argv) != 2:
        fail("usage: inline_mix_tables.py OUTPUT_DIR")
    out = sys.argv[1]
    english = english_rows()
    check_english(english)
    emoji = emoji_rows(Icu())
    check_emoji(emoji)
    write(os.path.join(out, "english_words.txt"), [
        "# Tavn Type inline English words, version 1, generated by " + SCRIPT,
        "# Sources: SCOWL 2020.12.07 word lists english-words and american-words up to size 50, restricted to "
        "lower-case a to z, at least two letters and at least one vowel (y counts as a vowel), plus an overrides list",
        "# Rows: key TAB display TAB rank; rank is the SCOWL size class (10, 20, 35, 40 or 50, smaller is more common) "
        "or 0 for an override row",
    ], ["%s\t%s\t%d" % row for row in english])
    write(os.path.join(out, "emoji_triggers.txt"), [
        "# Tavn Type inline emoji triggers, version 1, generated by " + SCRIPT,
        "# Sources: a curated list, taking precedence, and the Chinese keywords of the Unicode CLDR 41 annotations "
        "(Unicode, Inc., license Unicode-DFS-2016)",
        "# Rows: key TAB one emoji, or two separated by one space; a key is a Chinese word or a lower-case English word",
    ], ["%s\t%s" % row for row in emoji])
    counts = {}
    for _, _, rank in english:
        counts[rank] = counts.get(rank, 0) + 1
    sys.stderr.write("English rows %d by rank %s; emoji rows %d (one %d, two %d)\n" % (
        len(english), dict(sorted(counts.items())), len(emoji),
        sum(1 for _, f in emoji if " " not in f), sum(1 for _, f in emoji if " " in f)))


if __name__ == "__main__":
    main()
