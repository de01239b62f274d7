#!/usr/bin/env python3
"""Writes the Chinese text of Debian's Chinese documentation packages, one text run a line.

Sources (paths under --root): the Simplified Chinese manual pages of manpages-zh, the LibreOffice
help of libreoffice-help-zh-cn, the Debian Reference of debian-reference-zh-cn and the fortune
files of fortunes-zh. Markup is removed, HTML entities decoded and whitespace collapsed; only runs
that hold a Chinese ideograph are kept, and a run that was already written is not written again, so
that page furniture repeated on every page does not outweigh the text. Files are read in sorted
order, so the same packages give the same bytes.
"""
import argparse
import gzip
import html
import os
import re
import sys

MANPAGES = "usr/share/man/zh_CN"
LIBREOFFICE_HELP = "usr/share/libreoffice/help/zh-CN"
DEBIAN_REFERENCE = "usr/share/debian-reference"
FORTUNES = "usr/share/games/fortunes"
FORTUNE_FILES = ("chinese.u8", "song100.u8", "tang300.u8")

IDEOGRAPH = re.compile("[\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]")
WHITESPACE = re.compile(r"\s+")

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
ANSI_ESCAPE = re.compile(r"\x1b\[[0-9;]*[A-Za-z]")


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


def fortune_runs(text):
    for line in ANSI_ESCAPE.sub("", text).split("\n"):
        if line.strip() != "%":
            yield line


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
        ([os.path.join(root, FORTUNES, name) for name in FORTUNE_FILES], fortune_runs),
    ]
    for files, runs_of in sources:
        for path in files:
            if not os.path.isfile(path):
                continue
            yield from runs_of(read_text(path))


def chinese_lines(runs):
    seen = set()
    for run in runs:
        line = WHITESPACE.sub(" ", run).strip()
        if line and line not in seen and IDEOGRAPH.search(line):
            seen.add(line)
            yield line


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default="/", help="prefix of the installed packages' paths")
    parser.add_argument("--out", required=True, help="the corpus file to write")
    args = parser.parse_args(argv)
    missing = [p for p in (MANPAGES, LIBREOFFICE_HELP, DEBIAN_REFERENCE, FORTUNES)
               if not os.path.isdir(os.path.join(args.root, p))]
    if missing:
        sys.exit("zh_corpus.py: missing source folders under %s: %s" % (args.root, ", ".join(missing)))
    with open(args.out, "w", encoding="utf-8", newline="\n") as out:
        for line in chinese_lines(corpus_runs(args.root)):
            out.write(line + "\n")


if __name__ == "__main__":
    main(sys.argv[1:])
