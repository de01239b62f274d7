#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the Chinese text of Debian's Chinese documentation packages, one text run a line.

Sources (paths under --root): the Simplified Chinese manual pages of manpages-zh, the LibreOffice
help of libreoffice-help-zh-cn with the LibreOffice interface's translations of
libreoffice-l10n-zh-cn, the Debian Reference of debian-reference-zh-cn, the Debian FAQ of
debian-faq-zh-cn, the New Maintainers' Guide of maint-guide-zh-cn, the Debian Edu manuals of
debian-edu-doc-zh-cn. Classical verse (fortunes-zh) is left out: it is not what is typed, and its
word sequences only compete with modern ones. Markup is removed, HTML entities decoded and whitespace collapsed; only runs
that hold a Chinese ideograph are kept, and a run that was already written is not written again, so
that page furniture repeated on every page does not outweigh the text. Files are read in sorted
order, so the same packages give the same bytes.

A tenth of the lines, chosen by a hash of their text, and every line holding one of the held-out
texts go to the held-out file instead: no builder reads them, so conversion can be measured on
text the model has not seen.
"""
import argparse
import gzip
import html
import os
import re
import struct
import sys
import zlib

MANPAGES = "usr/share/man/zh_CN"
LIBREOFFICE_HELP = "usr/share/libreoffice/help/zh-CN"
DEBIAN_REFERENCE = "usr/share/debian-reference"
LIBREOFFICE_CATALOGUES = "usr/lib/libreoffice/program/resource/zh_CN/LC_MESSAGES"
DEBIAN_FAQ = "usr/share/doc/debian/FAQ/zh-cn"
MAINT_GUIDE = "usr/share/doc/maint-guide-zh-cn/html"
DEBIAN_EDU = "usr/share/doc/debian-edu-doc-zh-cn"

IDEOGRAPH = re.compile("[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]")
WHITESPACE = re.compile(r"\s+")
TYPED_TEXT = re.compile(r'\{"([a-z\']+)", "([^"]+)"\}')
HELD_OUT_SHARE = 10

# groff: comments, then escapes. Font, size, string and register escapes vanish, since they sit
# inside words; named characters, spaces and escapes with arguments stand for a separator.
GROFF_COMMENT = re.compile(r'\\".*$|\\#.*$')
GROFF_INLINE_ESCAPE = re.compile(r"\\(?:[fFn*$](?:\(..|\[[^\]]*\]|.)|s[+-]?(?:\(..|\[[^\]]*\]|\d{1,2})|[&c%])")
GROFF_ESCAPE = re.compile(r"\\(?:\(..|\[[^\]]*\]|[hvwlLoDbxXNRSkzZ]'[^']*'|.)")
# Macros whose arguments are text (headings and font changes); other request lines are dropped.
GROFF_TEXT_MACROS = {"SH", "SS", "B", "I", "BI", "BR", "IB", "IR", "RB", "RI", "SM", "SB", "TP", "IP", "Nm", "Nd"}

HTML_DROPPED = re.compile(
    r"<(script|style|head|header|aside|footer|nav)\b.*?</\1\s*>|<!--.*?-->", re.IGNORECASE | re.DOTALL
)
HTML_BLOCK_TAG = re.compile(
    r"</?(?:p|div|br|h[1-6]|li|ul|ol|dl|dt|dd|tr|td|th|table|pre|title|body|section|blockquote|hr|caption)\b[^>]*>",
    re.IGNORECASE,
)
HTML_TAG = re.compile(r"<[^>]*>")


def sorted_files(folder, suffixes):
    found = []
    for directory, subdirectories, files in os.walk(folder):
        subdirectories.sort()
        for name in files:
            if name.endswith(suffixes):
                found.append(os.path.join(directory, name))
    return sorted(found)


def groff_runs(text):
    for line in text.split("\n"):
        if line.startswith((".", "'")):
            parts = line[1:].strip().split(None, 1)
            if len(parts) < 2 or parts[0] not in GROFF_TEXT_MACROS:
                continue
            line = parts[1].replace('"', " ")
        line = GROFF_INLINE_ESCAPE.sub("", GROFF_COMMENT.sub("", line))
        yield GROFF_ESCAPE.sub(" ", line)


def html_runs(text):
    text = HTML_DROPPED.sub(" ", text)
    text = HTML_BLOCK_TAG.sub("\n", text)
    text = HTML_TAG.sub("", text)
    return html.unescape(text).split("\n")


def catalogue_runs(data):
    """The translations of a gettext .mo catalogue, each plural form a run of its own."""
    if len(data) < 20:
        return
    magic = struct.unpack_from("<I", data)[0]
    order = "<" if magic == 0x950412DE else ">"
    if struct.unpack_from(order + "I", data)[0] != 0x950412DE:
        return
    count, _, translations = struct.unpack_from(order + "3I", data, 8)
    for i in range(1, count):  # entry 0 is the catalogue's header
        if translations + 8 * i + 8 > len(data):
            return
        length, offset = struct.unpack_from(order + "2I", data, translations + 8 * i)
        text = data[offset:offset + length].decode("utf-8", errors="replace")
        yield from text.split("\0")


def read_bytes(path):
    with open(path, "rb") as stream:
        return stream.read()


def read_text(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as stream:
        return stream.read().decode("utf-8", errors="replace")


def corpus_runs(root):
    """Every text run of the four packages, in a fixed order."""
    sources = [
        (sorted_files(os.path.join(root, MANPAGES), (".gz",)), groff_runs),
        (sorted_files(os.path.join(root, LIBREOFFICE_HELP), (".html",)), html_runs),
        (sorted_files(os.path.join(root, DEBIAN_REFERENCE), (".zh-cn.html",)), html_runs),
        (sorted_files(os.path.join(root, DEBIAN_FAQ), (".html",)), html_runs),
        (sorted_files(os.path.join(root, MAINT_GUIDE), (".html",)), html_runs),
        (sorted_files(os.path.join(root, DEBIAN_EDU), (".html",)), html_runs),
    ]
    for files, runs_of in sources:
        for path in files:
            if not os.path.isfile(path):
                continue
            yield from runs_of(read_text(path))
    for path in sorted_files(os.path.join(root, LIBREOFFICE_CATALOGUES), (".mo",)):
        yield from catalogue_runs(read_bytes(path))


def chinese_lines(runs):
    seen = set()
    for run in runs:
        line = WHITESPACE.sub(" ", run).strip()
        if line and line not in seen and IDEOGRAPH.search(line):
            seen.add(line)
            yield line


def held_out_texts(path):
    """The texts of a C++ header's {"keys", "text"} pairs (the everyday sentences)."""
    with open(path, encoding="utf-8") as stream:
        return [text for _, text in TYPED_TEXT.findall(stream.read())]


def is_held_out(line, texts):
    return zlib.crc32(line.encode("utf-8")) % HELD_OUT_SHARE == 0 or any(text in line for text in texts)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default="/", help="prefix of the installed packages' paths")
    parser.add_argument("--out", required=True, help="the corpus file to write")
    parser.add_argument("--held-out", help="where the held-out lines go (without it, every line is in the corpus)")
    parser.add_argument("--held-out-texts", help="a header of typed texts whose lines are held out too")
    args = parser.parse_args(argv)
    missing = [p for p in (MANPAGES, LIBREOFFICE_HELP, DEBIAN_REFERENCE, LIBREOFFICE_CATALOGUES, DEBIAN_FAQ,
                           MAINT_GUIDE, DEBIAN_EDU)
               if not os.path.isdir(os.path.join(args.root, p))]
    if missing:
        sys.exit("zh_corpus.py: missing source folders under %s: %s" % (args.root, ", ".join(missing)))
    texts = held_out_texts(args.held_out_texts) if args.held_out_texts else []
    held_out = open(args.held_out, "w", encoding="utf-8", newline="\n") if args.held_out else None
    with open(args.out, "w", encoding="utf-8", newline="\n") as out:
        for line in chinese_lines(corpus_runs(args.root)):
            (held_out if held_out and is_held_out(line, texts) else out).write(line + "\n")
    if held_out:
        held_out.close()


if __name__ == "__main__":
    main(sys.argv[1:])
