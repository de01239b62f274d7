# SPDX-License-Identifier: Apache-2.0
"""scripts/check-notice.py on copies of the tree's source lists, scripts/check-mupdf-links.py on
small build.ninja texts made here, and scripts/add-spdx-headers.sh on a small repository."""
import importlib.machinery
import io
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import types
import unittest
from contextlib import redirect_stderr

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def load(name, path):
    module = types.ModuleType(name)
    module.__file__ = os.path.join(REPO, path)
    sys.modules[name] = module
    importlib.machinery.SourceFileLoader(name, module.__file__).exec_module(module)
    return module


notice = load("check_notice", "scripts/check-notice.py")
links = load("check_mupdf_links", "scripts/check-mupdf-links.py")

SOURCE_FILES = (notice.INSTALL_DEPS, notice.BUILD_DATA, notice.EMOJI_GENERATOR, notice.NOTICE)


class NoticeCheckTest(unittest.TestCase):
    def setUp(self):
        self.copy_tree()

    def copy_tree(self):
        """A fresh copy of the files the check reads, as self.root."""
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for path in SOURCE_FILES:
            os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
            shutil.copyfile(os.path.join(REPO, path), os.path.join(self.root, path))

    def edit(self, path, old, new):
        full = os.path.join(self.root, path)
        with open(full, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(old, text)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))

    def run_check(self):
        err = io.StringIO()
        with redirect_stderr(err):
            status = notice.main(["check-notice", "--root", self.root])
        return status, err.getvalue()

    def test_the_tree_passes(self):
        self.assertEqual(self.run_check(), (0, ""))

    def test_a_package_without_a_notice_line_fails_naming_it_and_its_list(self):
        cases = [
            (notice.INSTALL_DEPS, "  libfmt-dev\n", "  libfmt-dev libfake-dev\n", "Debian package libfake-dev",
             notice.INSTALL_DEPS),
            (notice.INSTALL_DEPS, "  libzstd-dev\n", "  libzstd-dev # comment\n  libfake-dev\n",
             "Debian package libfake-dev", notice.INSTALL_DEPS),
            (notice.BUILD_DATA, "packages=(\n", "packages=(\n  fake-data\n", "Debian package fake-data",
             notice.BUILD_DATA),
            (notice.EMOJI_GENERATOR, "PACKAGES = (EMOJIBASE,",
             "PACKAGES = (Package('fake-npm', '1', '', 'MIT'), EMOJIBASE,", "npm package fake-npm",
             notice.EMOJI_GENERATOR),
        ]
        for path, old, new, named, where in cases:
            with self.subTest(path=path, new=new):
                self.copy_tree()
                self.edit(path, old, new)
                status, err = self.run_check()
                self.assertEqual(status, 1)
                self.assertEqual(err, "check-notice: NOTICE lacks the %s (named in %s)\n" % (named, where))

    def test_only_a_mark_of_the_right_kind_with_the_exact_name_counts(self):
        cases = [
            ("prose", "Zlib (Debian: zlib1g-dev)", "Zlib, zlib1g-dev"),
            ("another kind", "(Debian: zlib1g-dev)", "(npm: zlib1g-dev)"),
            ("a longer name", "(Debian: zlib1g-dev)", "(Debian: zlib1g-dev-extra)"),
            ("a shorter name", "(Debian: zlib1g-dev)", "(Debian: zlib1g)"),
        ]
        for name, old, new in cases:
            with self.subTest(name):
                self.copy_tree()
                self.edit(notice.NOTICE, old, new)
                status, err = self.run_check()
                self.assertEqual(status, 1)
                self.assertIn("NOTICE lacks the Debian package zlib1g-dev (named in scripts/install-deps.sh)", err)

    def test_a_package_list_that_cannot_be_read_fails(self):
        cases = [
            (notice.INSTALL_DEPS, "packages=(", "pkgs=("),
            (notice.BUILD_DATA, "packages=(", "# packages=("),
            (notice.EMOJI_GENERATOR, "PACKAGES = (EMOJIBASE, CLDR_ANNOTATIONS, CLDR_DERIVED)", "PACKAGES = ()"),
        ]
        for path, old, new in cases:
            with self.subTest(path=path):
                self.copy_tree()
                self.edit(path, old, new)
                status, err = self.run_check()
                self.assertEqual(status, 1)
                self.assertTrue(err.startswith("check-notice: "), err)
                self.assertNotIn("lacks", err)


def link_edge(target, folder, libraries, kind="CXX_EXECUTABLE_LINKER"):
    object_dir = (folder + "/" if folder else "") + "CMakeFiles/%s.dir" % target
    return ("build bin/%s: %s__%s_Release %s/main.cpp.o | dep.a\n"
            "  FLAGS = -O2\n  LINK_LIBRARIES = %s\n  OBJECT_DIR = %s\n\n"
            % (target, kind, target, object_dir, " ".join(libraries), object_dir))


DECODER_EDGE = link_edge("tavn_ocr_decode", "windows_ime/service",
                         ["windows_ime/service/libsvc_decode.a", "/usr/lib/libmupdf.a", "-lmupdf-third", "-ljbig2dec"])


class MupdfLinkCheckTest(unittest.TestCase):
    def test_offenders_by_target_and_link_line(self):
        cases = [
            ("the decoder alone", [], []),
            ("the service with the static library",
             [link_edge("tavn_service", "windows_ime/service", ["libsvc_server.a", "/usr/lib/libmupdf.a"])],
             ["tavn_service"]),
            ("a shared module with -lmupdf",
             [link_edge("TavnTip", "windows_ime/tip", ["-lmupdf"], "CXX_SHARED_LIBRARY_LINKER")], ["TavnTip"]),
            ("a program with only the third-party part",
             [link_edge("tavn_settings", "windows_ime/settings_ui", ["-lmupdf-third"])], ["tavn_settings"]),
            ("a shared libmupdf.so with a version",
             [link_edge("tavn_updater", "windows_ime/updater", ["/usr/lib/x86_64-linux-gnu/libmupdf.so.21.1"])],
             ["tavn_updater"]),
            ("test, benchmark and fuzz programs",
             [link_edge("service_decode_tests", "windows_ime/service/tests", ["/usr/lib/libmupdf.a"]),
              link_edge("tip_service_tests", "windows_ime/tip/service_tests", ["/usr/lib/libmupdf.a"]),
              link_edge("decode_pdf_page_bench", "benchmarks", ["/usr/lib/libmupdf.a"]),
              link_edge("decode_pdf_replay", "fuzz", ["/usr/lib/libmupdf.a"])], []),
            ("the sample PDF writer", [link_edge("tavn-sample-pdf", "tools", ["/usr/lib/libmupdf.a"])], []),
            ("names that only contain mupdf",
             [link_edge("tavn_service", "windows_ime/service", ["libnotmupdf.a", "-lmupdfx", "mupdf_tools.a"])], []),
            ("a test-like name outside a test folder",
             [link_edge("tests_helper", "tools", ["/usr/lib/libmupdf.a"])], ["tests_helper"]),
        ]
        for name, edges, expected in cases:
            with self.subTest(name):
                self.assertEqual(links.offenders(DECODER_EDGE + "".join(edges)), expected)

    def test_link_lines_without_the_decoder_linking_mupdf_are_refused(self):
        service = link_edge("tavn_service", "windows_ime/service", ["/usr/lib/libmupdf.a"])
        for name, text in [("no decoder", service),
                           ("decoder without MuPDF", link_edge("tavn_ocr_decode", "windows_ime/service", ["-lm"])),
                           ("empty", "")]:
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    links.offenders(text)

    def test_the_program_reports_each_offender_and_fails(self):
        with tempfile.TemporaryDirectory() as build:
            with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8") as f:
                f.write(DECODER_EDGE + link_edge("tavn_service", "windows_ime/service", ["/usr/lib/libmupdf.a"]))
            err = io.StringIO()
            with redirect_stderr(err):
                status = links.main(["check-mupdf-links.py", build])
        self.assertEqual(status, 1)
        self.assertEqual(err.getvalue(), "check-mupdf-links: tavn_service links MuPDF; only tavn_ocr_decode may\n")


TAG = "SPDX-License-Identifier: Apache-2.0"
# path -> (text before, text after the script ran)
SPDX_CASES = {
    "src/a.cpp": ("int a;\n", "// %s\nint a;\n" % TAG),
    "src/a.h": ("#pragma once\n", "// %s\n#pragma once\n" % TAG),
    "src/done.h": ("// %s\n#pragma once\n" % TAG, "// %s\n#pragma once\n" % TAG),
    "src/empty.cpp": ("", "// %s\n" % TAG),
    "src/table.cpp": ("// Generated by gen.py; do not edit.\nint t;\n", "// Generated by gen.py; do not edit.\nint t;\n"),
    "CMakeLists.txt": ("project(x)\n", "# %s\nproject(x)\n" % TAG),
    "cmake/x.cmake": ("set(a 1)\n", "# %s\nset(a 1)\n" % TAG),
    "scripts/run.sh": ("#!/usr/bin/env bash\necho hi\n", "#!/usr/bin/env bash\n# %s\necho hi\n" % TAG),
    "scripts/gen.py": ('#!/usr/bin/env python3\n"""doc"""\n', '#!/usr/bin/env python3\n# %s\n"""doc"""\n' % TAG),
    "scripts/lib.py": ("X = 1\n", "# %s\nX = 1\n" % TAG),
    "tools/build-it": ("#!/usr/bin/env bash\nexit 0\n", "#!/usr/bin/env bash\n# %s\nexit 0\n" % TAG),
    "tools/notes": ("plain text\n", "plain text\n"),
    "data/table.json": ("{}\n", "{}\n"),
    "third_party/lib/x.cpp": ("int x;\n", "int x;\n"),
    "fuzz/corpus/t/0a1b": ("#!/bin/sh\n", "#!/bin/sh\n"),
}


class SpdxHeadersTest(unittest.TestCase):
    def setUp(self):
        self.repo = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.repo)
        for path, (before, _) in SPDX_CASES.items():
            full = os.path.join(self.repo, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(before)
        os.chmod(os.path.join(self.repo, "scripts/run.sh"), 0o755)
        subprocess.run(["git", "-c", "init.defaultBranch=main", "init", "-q"], cwd=self.repo, check=True)
        # Tracked and untracked files are both the project's; ignored ones are not.
        subprocess.run(["git", "add", "src", "CMakeLists.txt"], cwd=self.repo, check=True)

    def script(self, *args):
        return subprocess.run(["bash", os.path.join(REPO, "scripts/add-spdx-headers.sh"), *args, self.repo],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def texts(self):
        texts = {}
        for path in SPDX_CASES:
            with open(os.path.join(self.repo, path), encoding="utf-8") as f:
                texts[path] = f.read()
        return texts

    def test_adds_the_line_where_it_lacks_and_a_second_run_changes_nothing(self):
        self.assertEqual(self.script().returncode, 0)
        self.assertEqual(self.texts(), {path: after for path, (_, after) in SPDX_CASES.items()})
        self.assertTrue(os.stat(os.path.join(self.repo, "scripts/run.sh")).st_mode & stat.S_IXUSR)
        self.assertEqual(self.script().stdout, "add-spdx-headers: 0 files given the licence line\n")
        self.assertEqual(self.texts(), {path: after for path, (_, after) in SPDX_CASES.items()})

    def test_check_lists_the_files_that_lack_it_and_changes_nothing(self):
        run = self.script("--check")
        self.assertEqual(run.returncode, 1)
        lacking = sorted(path for path, (before, after) in SPDX_CASES.items() if before != after)
        self.assertEqual(sorted(run.stdout.split()), lacking)
        self.assertEqual(self.texts(), {path: before for path, (before, _) in SPDX_CASES.items()})
        self.script()
        self.assertEqual(self.script("--check").returncode, 0)

    def test_ignored_files_are_left_alone(self):
        with open(os.path.join(self.repo, ".gitignore"), "w", encoding="utf-8") as f:
            f.write("out/\n")
        os.makedirs(os.path.join(self.repo, "out"))
        with open(os.path.join(self.repo, "out/made.cpp"), "w", encoding="utf-8") as f:
            f.write("int m;\n")
        self.script()
        with open(os.path.join(self.repo, "out/made.cpp"), encoding="utf-8") as f:
            self.assertEqual(f.read(), "int m;\n")


if __name__ == "__main__":
    unittest.main()
