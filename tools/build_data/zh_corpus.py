#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Writes the Chinese text of Debian packages, one text run a line, source by source.

The sources are the rows of SOURCES: each names its Debian packages, which of their installed files
it reads (from dpkg's file lists, so nothing another package put in a shared folder slips in) and
how their text is taken out (groff manual pages, HTML, gettext catalogues, Mallard and DocBook help
pages). A `train` source is counted by the Chinese builder; a `held-out` source is only measured:
nobody trains, tunes or takes words from it. Every help page for the desktop help browser
(/usr/share/help) is held out, and a training source that reads one is refused. A held-out source
keeps the lines that training sources also have, as a user would type them.

Classical verse (fortunes-zh) is left out: it is not what is typed, and its word sequences only
compete with modern ones. Markup is removed, entities decoded and whitespace collapsed; only runs
that hold a Chinese ideograph are kept. A run is written once over all training sources, the first
source in table order keeping it, compared with its keyboard accelerators, format placeholders and
trailing ellipsis or colon taken away, so that page furniture and a catalogue's near-copies do not
outweigh the text. Files are read in sorted order, so the same packages give the same bytes.

Written into --work:
  zh_sources.tsv          id, role, packages, lines and ideographs of every source, in table order
  zh_source_notices.tsv   package, licence and use of every package a training source reads, for the
                          pack's NOTICE
  zh_corpus/<id>.txt      a training source's lines the builder counts
  zh_held_out.txt         a tenth of every training source's lines, chosen by a hash of their text,
                          and every line holding one of the held-out texts (the everyday sentences)
  zh_eval/<id>.txt        every line of the source that holds no held-out text: what a model built
                          without that source is measured on
"""
import argparse
import collections
import gzip
import html
import os
import re
import struct
import sys
import zlib

TRAIN = "train"
HELD_OUT = "held-out"
HELP_FOLDER = "/usr/share/help/"

Source = collections.namedtuple("Source", "id role packages files extractor text")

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
TAG = re.compile(r"<[^>]*>")

# Help pages (Mallard and DocBook): page metadata and what is typed or printed at a terminal are
# not prose; interface labels (<gui>, <guilabel>) are, and stay in their sentence.
HELP_DROPPED = re.compile(
    r"<(info|credit|license|code|cmd|input|output|screen|sys|file|app|key|keyseq|comment|bookinfo|articleinfo"
    r"|programlisting|command|userinput|computeroutput|filename|literal)\b(?:[^>]*/>|.*?</\1\s*>)"
    r"|<!--.*?-->|<\?.*?\?>|<!DOCTYPE[^>\[]*(?:\[.*?\])?\s*>",
    re.DOTALL,
)
HELP_BLOCK_TAG = re.compile(
    r"</?(?:p|title|desc|item|td|th|tr|section|page|note|list|terms|steps|table|para|listitem|entry|row"
    r"|sect\d|chapter|term|example|figure|caption|subtitle)\b[^>]*>"
)


def groff_runs(text):
    for line in text.split("\n"):
        if line.startswith((".", "'")):
            parts = line[1:].strip().split(None, 1)
            if len(parts) < 2 or parts[0] not in GROFF_TEXT_MACROS:
                continue
            line = parts[1].replace('"', " ")
        line = GROFF_INLINE_ESCAPE.sub("", GROFF_COMMENT.sub("", line))
        yield GROFF_ESCAPE.sub(" ", line)


def markup_runs(text, dropped, blocks):
    """The text of HTML or XML: `dropped` elements gone, a line break at each of `blocks`' tags."""
    text = blocks.sub("\n", dropped.sub(" ", text))
    return html.unescape(TAG.sub("", text)).split("\n")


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


def read_text(path):
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as stream:
        return stream.read().decode("utf-8", errors="replace")


def read_bytes(path):
    with open(path, "rb") as stream:
        return stream.read()


EXTRACTORS = {
    "groff": lambda path: groff_runs(read_text(path)),
    "html": lambda path: markup_runs(read_text(path), HTML_DROPPED, HTML_BLOCK_TAG),
    "help": lambda path: markup_runs(read_text(path), HELP_DROPPED, HELP_BLOCK_TAG),
    "mo": lambda path: catalogue_runs(read_bytes(path)),
}

CATALOGUES = r"/usr/share/locale/zh_CN/LC_MESSAGES/[^/]+\.mo"


def catalogue_source(source_id, packages, text):
    return Source(source_id, TRAIN, packages, CATALOGUES, "mo", text)


# The order is the dedupe's: a line two sources share belongs to the first.
SOURCES = [
    Source("manpages", TRAIN, ("manpages-zh", "login", "passwd", "man-db"), r"/usr/share/man/zh_CN/.+\.gz", "groff",
           "Chinese manual pages"),
    Source("lo-help", TRAIN, ("libreoffice-help-zh-cn",), r"/usr/share/libreoffice/help/zh-CN/.+\.html", "html",
           "Chinese text of the LibreOffice help"),
    Source("deb-ref", TRAIN, ("debian-reference-zh-cn",), r"/usr/share/debian-reference/.+\.zh-cn\.html", "html",
           "Chinese text of the Debian Reference"),
    Source("deb-faq", TRAIN, ("debian-faq-zh-cn",), r"/usr/share/doc/debian/FAQ/zh-cn/.+\.html", "html",
           "Chinese text of the Debian FAQ"),
    Source("maint-guide", TRAIN, ("maint-guide-zh-cn",), r"/usr/share/doc/maint-guide-zh-cn/html/.+\.html", "html",
           "Chinese text of the Debian New Maintainers' Guide"),
    Source("deb-edu", TRAIN, ("debian-edu-doc-zh-cn",), r"/usr/share/doc/debian-edu-doc-zh-cn/.+\.html", "html",
           "Chinese text of the Debian Edu manuals"),
    Source("deb-handbook", TRAIN, ("debian-handbook",), r"/usr/share/doc/debian-handbook/html/zh-CN/.+\.html", "html",
           "Chinese text of the Debian Administrator's Handbook"),
    Source("install-guide", TRAIN, ("installation-guide-amd64",),
           r"/usr/share/doc/installation-guide-amd64/zh_CN/.+\.html", "html", "Chinese text of the Debian Installation Guide"),
    Source("gimp-help", TRAIN, ("gimp-help-zh-cn",), r"/usr/share/gimp/2\.0/help/zh_CN/.+\.html", "html",
           "Chinese text of the GIMP user manual"),
    Source("lo-ui", TRAIN, ("libreoffice-l10n-zh-cn",),
           r"/usr/lib/libreoffice/program/resource/zh_CN/LC_MESSAGES/[^/]+\.mo", "mo",
           "Chinese translations of the LibreOffice interface"),
    catalogue_source("ui-system", ("coreutils", "bash", "tar", "grep", "sed", "findutils", "diffutils", "make",
                                   "wget", "xz-utils", "psmisc", "procps", "login", "adduser", "man-db",
                                   "libc-l10n", "libpam-runtime", "gettext-base"),
                     "Chinese translations of the system tools' messages"),
    catalogue_source("ui-dev", ("git", "binutils-common", "gettext"),
                     "Chinese translations of the development tools' messages"),
    catalogue_source("ui-postgres", ("postgresql-15", "postgresql-client-15", "libpq5"),
                     "Chinese translations of PostgreSQL's messages"),
    catalogue_source("ui-packaging", ("dpkg", "apt", "libapt-pkg6.0", "appstream", "packagekit",
                                      "software-properties-common", "python-apt-common"),
                     "Chinese translations of the package tools' messages"),
    catalogue_source("ui-desktop", ("libgtk2.0-common", "libglib2.0-data", "gsettings-desktop-schemas",
                                    "libgstreamer1.0-0", "libgdk-pixbuf2.0-common", "at-spi2-common", "polkitd",
                                    "systemd", "libavahi-common-data", "shared-mime-info", "xkb-data",
                                    "xdg-user-dirs", "gnupg-l10n", "libgnutls30", "libidn2-0", "dasher-data"),
                     "Chinese translations of the desktop libraries' and services' messages"),
    Source("gnome-help", HELD_OUT, ("gnome-user-docs",), r"/usr/share/help/zh_CN/.+\.page", "help",
           "GNOME desktop help in Chinese"),
    Source("desktop-help", HELD_OUT, ("dasher-data",), r"/usr/share/help/zh_CN/.+\.(?:page|docbook|xml)", "help",
           "Dasher's desktop help in Chinese"),
]

# Each package's licence, as its /usr/share/doc/<package>/copyright gives it (for a catalogue, the
# licence of the program whose messages it translates).
LICENCES = {
    "manpages-zh": "GFDL-1.2+",
    "login": "BSD-3-clause or GPL-2+ (shadow)",
    "passwd": "BSD-3-clause or GPL-2+ (shadow)",
    "man-db": "GPL-2+",
    "libreoffice-help-zh-cn": "MPL-2.0",
    "libreoffice-l10n-zh-cn": "MPL-2.0",
    "debian-reference-zh-cn": "GPL-2+",
    "debian-faq-zh-cn": "permission notice of Software in the Public Interest (copies and modified copies with the "
                        "notice kept)",
    "maint-guide-zh-cn": "GPL-2+",
    "debian-edu-doc-zh-cn": "GPL-2+",
    "debian-handbook": "GPL-2+ or CC-BY-SA-3.0",
    "installation-guide-amd64": "GPL-2+",
    "gimp-help-zh-cn": "GFDL-1.2+ (no invariant sections)",
    "coreutils": "GPL-3+", "bash": "GPL-3+", "tar": "GPL-3+", "grep": "GPL-3+", "sed": "GPL-3+",
    "findutils": "GPL-3+", "diffutils": "GPL-3+", "make": "GPL-3+", "wget": "GPL-3+", "xz-utils": "LGPL-2.1+",
    "psmisc": "GPL-2+", "procps": "GPL-2+", "adduser": "GPL-2+", "libc-l10n": "LGPL-2.1+",
    "libpam-runtime": "BSD-3-clause or GPL-2+ (Linux-PAM)", "gettext-base": "LGPL-2.1+", "gettext": "GPL-3+",
    "git": "GPL-2", "binutils-common": "GPL-3+",
    "postgresql-15": "PostgreSQL", "postgresql-client-15": "PostgreSQL", "libpq5": "PostgreSQL",
    "dpkg": "GPL-2+", "apt": "GPL-2+", "libapt-pkg6.0": "GPL-2+", "appstream": "LGPL-2.1+", "packagekit": "GPL-2+",
    "software-properties-common": "GPL-2+", "python-apt-common": "GPL-2+",
    "libgtk2.0-common": "LGPL-2+", "libglib2.0-data": "LGPL-2.1+", "gsettings-desktop-schemas": "LGPL-2.1+",
    "libgstreamer1.0-0": "LGPL-2+", "libgdk-pixbuf2.0-common": "LGPL-2.1+", "at-spi2-common": "LGPL-2.1+",
    "polkitd": "LGPL-2+", "systemd": "LGPL-2.1+", "libavahi-common-data": "LGPL-2.1+",
    "shared-mime-info": "GPL-2+", "xkb-data": "MIT/X11 (permission notice kept)", "xdg-user-dirs": "GPL-2+",
    "gnupg-l10n": "GPL-3+", "libgnutls30": "LGPL-2.1+", "libidn2-0": "LGPL-3+ or GPL-2+", "dasher-data": "GPL-2+",
    "gnome-user-docs": "CC-BY-SA-3.0",
}


def package_files(root, package):
    """The paths dpkg lists for an installed package (its .list file, with or without the arch)."""
    info = os.path.join(root, "var/lib/dpkg/info")
    names = [package + ".list"] + sorted(
        name for name in (os.listdir(info) if os.path.isdir(info) else [])
        if name.startswith(package + ":") and name.endswith(".list"))
    for name in names:
        path = os.path.join(info, name)
        if os.path.isfile(path):
            with open(path, encoding="utf-8", errors="replace") as stream:
                return [line.rstrip("\n") for line in stream if line.strip()]
    raise SystemExit("zh_corpus.py: package %s is not installed under %s (no dpkg file list)" % (package, root))


def source_files(root, source):
    """The regular files of the source's packages that its pattern takes, sorted; a listed file
    that is missing stops the run, since the text would then differ from what was installed."""
    pattern = re.compile(source.files + r"\Z")
    found = set()
    for package in source.packages:
        for path in package_files(root, package):
            if not pattern.match(path):
                continue
            full = os.path.join(root, path.lstrip("/"))
            if os.path.islink(full):
                continue  # a link names a page that is read under its own name
            if not os.path.isfile(full):
                raise SystemExit("zh_corpus.py: %s lists %s, which is missing" % (package, path))
            if source.role == TRAIN and path.startswith(HELP_FOLDER):
                raise SystemExit("zh_corpus.py: training source %s reads a desktop help page: %s" % (source.id, path))
            found.add(path)
    if not found:
        raise SystemExit("zh_corpus.py: source %s found no files in %s" % (source.id, ", ".join(source.packages)))
    return [os.path.join(root, path.lstrip("/")) for path in sorted(found)]


ACCELERATOR = re.compile(r"\s*[(（][_&~][A-Za-z0-9][)）]|[_&~](?=[A-Za-z0-9])")
PLACEHOLDER = re.compile(r"%(?:\d+\$)?[-+ #0']*\d*(?:\.\d+)?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfgGcsp%]|\{\d*\}|\\n")
TRAILING = re.compile(r"(?:…|\.\.\.|：|:)+$")


def dedupe_key(line):
    """The line as compared for repeats: without keyboard accelerators, format placeholders and a
    trailing ellipsis or colon, which is how catalogues' near-copies of one string differ."""
    key = PLACEHOLDER.sub(" ", ACCELERATOR.sub("", line))
    return WHITESPACE.sub(" ", TRAILING.sub("", key.strip())).strip()


def source_lines(root, source):
    for path in source_files(root, source):
        for run in EXTRACTORS[source.extractor](path):
            line = WHITESPACE.sub(" ", run).strip()
            if line and IDEOGRAPH.search(line):
                yield line


def held_out_texts(path):
    """The texts of a C++ header's {"keys", "text"} pairs (the everyday sentences)."""
    with open(path, encoding="utf-8") as stream:
        return [text for _, text in TYPED_TEXT.findall(stream.read())]


def holds_any(line, texts):
    return any(text in line for text in texts)


def is_in_held_out_tenth(line):
    return zlib.crc32(line.encode("utf-8")) % HELD_OUT_SHARE == 0


def open_out(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return open(path, "w", encoding="utf-8", newline="\n")


def write_sources(root, work, texts):
    # The manifest goes first and comes back last, so a run that stops leaves no folder that looks
    # finished with some sources' files of the run before.
    for name in ("zh_sources.tsv", "zh_source_notices.tsv"):
        if os.path.exists(os.path.join(work, name)):
            os.remove(os.path.join(work, name))
    seen = set()  # over the training sources: a line the model counts once
    rows = []
    with open_out(os.path.join(work, "zh_held_out.txt")) as held_out:
        for source in SOURCES:
            lines = ideographs = 0
            own = set()  # a held-out source is deduped only within itself
            repeats = seen if source.role == TRAIN else own
            corpus = open_out(os.path.join(work, "zh_corpus", source.id + ".txt")) if source.role == TRAIN else None
            with open_out(os.path.join(work, "zh_eval", source.id + ".txt")) as evaluation:
                for line in source_lines(root, source):
                    key = dedupe_key(line)
                    if key in repeats:
                        continue
                    repeats.add(key)
                    lines += 1
                    ideographs += len(IDEOGRAPH.findall(line))
                    if holds_any(line, texts):
                        if corpus:
                            held_out.write(line + "\n")
                        continue
                    evaluation.write(line + "\n")
                    if corpus:
                        (held_out if is_in_held_out_tenth(line) else corpus).write(line + "\n")
            if corpus:
                corpus.close()
            rows.append((source.id, source.role, ",".join(source.packages), str(lines), str(ideographs)))
    with open_out(os.path.join(work, "zh_sources.tsv")) as manifest:
        for row in rows:
            manifest.write("\t".join(row) + "\n")
    with open_out(os.path.join(work, "zh_source_notices.tsv")) as notices:
        for package, licence, use in source_notices():
            notices.write("%s\t%s\t%s\n" % (package, licence, use))


def source_notices():
    """(package, licence, use) of every package the training sources read, once, in table order;
    a package two sources read names both uses."""
    uses = {}
    for source in SOURCES:
        if source.role != TRAIN:
            continue
        for package in source.packages:
            uses.setdefault(package, []).append(source.text)
    return [(package, LICENCES[package], "; ".join(texts) + ", counted for the bigram and trigram rows")
            for package, texts in uses.items()]


def all_packages():
    """Every package some source reads, once, in table order."""
    packages = []
    for source in SOURCES:
        packages += [p for p in source.packages if p not in packages]
    return packages


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default="/", help="prefix of the installed packages' paths")
    parser.add_argument("--work", help="the folder the files are written to")
    parser.add_argument("--held-out-texts", help="a header of typed texts whose lines are held out too")
    parser.add_argument("--list-packages", action="store_true", help="print the packages the sources read")
    args = parser.parse_args(argv)
    if args.list_packages:
        print("\n".join(all_packages()))
        return
    if not args.work:
        parser.error("--work is required")
    unlicensed = [p for p in all_packages() if p not in LICENCES]
    if unlicensed:
        sys.exit("zh_corpus.py: no licence recorded for " + ", ".join(unlicensed))
    texts = held_out_texts(args.held_out_texts) if args.held_out_texts else []
    write_sources(args.root, args.work, texts)


if __name__ == "__main__":
    main(sys.argv[1:])
