#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Fails when a program or library of the project other than the document decoder links MuPDF.

MuPDF is under the AGPL: only the decoder program, a process of its own, may carry it. The check
reads the link lines of a Ninja build (build.ninja) and looks for MuPDF's libraries in each linked
target's LINK_LIBRARIES. The test, benchmark and fuzz programs are not distributed and link the
decoder's code for its tests, so they are left out: a target built in a folder named tests,
service_tests, benchmarks, fuzz or testing, or whose name ends in _tests. The developer aid
tavn-sample-pdf writes PDFs with MuPDF and is not distributed either.

    scripts/check-mupdf-links.py BUILD_DIR

Prints each target that links MuPDF and may not, and exits 1; exits 1 too when the decoder is not
found or does not link MuPDF (the link lines were not read as they should be).
"""
import os
import re
import sys

DECODER = "tavn_ocr_decode"
ALLOWED = {DECODER, "tavn-sample-pdf"}
TEST_FOLDERS = {"tests", "service_tests", "benchmarks", "fuzz", "testing"}

# "build <outputs>: <LANG>_<KIND>_LINKER__<target>_<config> <inputs>", one per linked target.
LINK_EDGE = re.compile(r"^build (?P<outputs>.+?): \w+?_(?:EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)_LINKER__"
                       r"(?P<target>\S+?)_(?P<config>[A-Za-z]*) (?P<inputs>.*)$")
MUPDF_LIBRARY = re.compile(r"^(?:-l)?(?:lib)?mupdf(?:-third)?(?:\.a|\.so(?:\.[0-9.]+)?)?$")


def linked_targets(ninja_text):
    """(target, folder, link libraries) of every linked target; folder is where CMake builds it."""
    targets = []
    lines = ninja_text.splitlines()
    for i, line in enumerate(lines):
        edge = LINK_EDGE.match(line)
        if not edge:
            continue
        target = edge.group("target")
        folder = re.search(r"(?:^|\s)(?:(\S+)/)?CMakeFiles/" + re.escape(target) + r"\.dir/", edge.group("inputs"))
        libraries = []
        for variable in lines[i + 1:]:
            if not variable.startswith("  "):
                break
            name, _, value = variable.strip().partition(" = ")
            if name == "LINK_LIBRARIES":
                libraries = value.split()
        targets.append((target, (folder.group(1) or "") if folder else "", libraries))
    return targets


def links_mupdf(libraries):
    return any(MUPDF_LIBRARY.match(os.path.basename(library)) for library in libraries)


def is_test_program(target, folder):
    return target.endswith("_tests") or bool(TEST_FOLDERS & set(folder.split("/")))


def offenders(ninja_text):
    """The targets that link MuPDF and may not; raises ValueError when the decoder's line is not seen."""
    targets = linked_targets(ninja_text)
    if not any(target == DECODER and links_mupdf(libraries) for target, _, libraries in targets):
        raise ValueError("%s not found linking MuPDF" % DECODER)
    return sorted(target for target, folder, libraries in targets
                  if links_mupdf(libraries) and target not in ALLOWED and not is_test_program(target, folder))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: check-mupdf-links.py BUILD_DIR\n")
        return 2
    try:
        with open(os.path.join(argv[1], "build.ninja"), encoding="utf-8") as f:
            found = offenders(f.read())
    except (OSError, ValueError) as error:
        sys.stderr.write("check-mupdf-links: %s\n" % error)
        return 1
    for target in found:
        sys.stderr.write("check-mupdf-links: %s links MuPDF; only %s may\n" % (target, DECODER))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
