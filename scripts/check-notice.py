#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Fails when NOTICE does not name a package the project draws on.

The packages are the Debian packages of scripts/install-deps.sh (what the build links and tests
read), those of tools/build-data (what the data builders read: they record the versions of that
list, and a builder asking for any other package stops), and the npm packages the emoji catalog's
generator fetches (PACKAGES in tools/gen/emoji_catalog.py). NOTICE names a package in a
"(Debian: a, b)" or "(npm: a, b)" mark at the end of its entry.

    scripts/check-notice.py [--root DIR]     # DIR: the repository (default: this script's)

Prints each missing package with the file that names it and exits 1; exits 0 when all are named.
"""
import argparse
import importlib.machinery
import os
import re
import sys
import types

INSTALL_DEPS = "scripts/install-deps.sh"
BUILD_DATA = "tools/build-data"
EMOJI_GENERATOR = "tools/gen/emoji_catalog.py"
NOTICE = "NOTICE"

NOTICE_MARK = re.compile(r"\((Debian|npm): ([^()]+)\)")


class Unreadable(Exception):
    pass


def bash_packages(path):
    """The words of the `packages=( ... )` array of a bash script, comments left out."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for start, line in enumerate(lines):
        if line.strip().startswith("packages=("):
            words = []
            for body in [line.split("(", 1)[1]] + lines[start + 1:]:
                code = body.split("#", 1)[0]
                closed = ")" in code
                words += code.split(")", 1)[0].split()
                if closed:
                    if not words:
                        raise Unreadable("%s: the packages array is empty" % path)
                    return words
            raise Unreadable("%s: the packages array is not closed" % path)
    raise Unreadable("%s: no packages=( array" % path)


def load_source(name, path):
    """The Python file at path, run as the module name."""
    module = types.ModuleType(name)
    module.__file__ = path
    sys.modules[name] = module
    importlib.machinery.SourceFileLoader(name, path).exec_module(module)
    return module


def npm_packages(path):
    """The names of the pinned npm packages of the emoji catalog's generator."""
    module = load_source("emoji_catalog_sources", path)
    names = [package.name for package in getattr(module, "PACKAGES", ())]
    if not names:
        raise Unreadable("%s: no PACKAGES" % path)
    return names


def notice_names(path):
    """{"Debian": set of names, "npm": set of names} as NOTICE marks them."""
    named = {"Debian": set(), "npm": set()}
    with open(path, encoding="utf-8") as f:
        for kind, names in NOTICE_MARK.findall(f.read()):
            named[kind].update(name.strip() for name in names.split(","))
    return named


def missing_packages(root):
    """(kind, package, file naming it) for every package NOTICE lacks, in the files' order."""
    named = notice_names(os.path.join(root, NOTICE))
    sources = [("Debian", INSTALL_DEPS, bash_packages(os.path.join(root, INSTALL_DEPS))),
               ("Debian", BUILD_DATA, bash_packages(os.path.join(root, BUILD_DATA))),
               ("npm", EMOJI_GENERATOR, npm_packages(os.path.join(root, EMOJI_GENERATOR)))]
    missing, reported = [], set()
    for kind, where, packages in sources:
        for package in packages:
            if package not in named[kind] and (kind, package) not in reported:
                reported.add((kind, package))
                missing.append((kind, package, where))
    return missing


def main(argv):
    parser = argparse.ArgumentParser(prog="check-notice")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args(argv[1:])
    try:
        missing = missing_packages(args.root)
    except (OSError, Unreadable) as error:
        sys.stderr.write("check-notice: %s\n" % error)
        return 1
    for kind, package, where in missing:
        sys.stderr.write("check-notice: NOTICE lacks the %s package %s (named in %s)\n" % (kind, package, where))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
