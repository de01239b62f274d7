# SPDX-License-Identifier: Apache-2.0
"""tools/service-folder-graph on small source trees made here, and on the service's own."""
import importlib.machinery
import importlib.util
import io
import os
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_loader = importlib.machinery.SourceFileLoader("service_folder_graph", os.path.join(TOOLS, "service-folder-graph"))
_spec = importlib.util.spec_from_loader(_loader.name, _loader)
graph_tool = importlib.util.module_from_spec(_spec)
_loader.exec_module(graph_tool)


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def run(src):
    out, err = io.StringIO(), io.StringIO()
    with redirect_stdout(out), redirect_stderr(err):
        status = graph_tool.main(["service-folder-graph", src])
    return status, out.getvalue(), err.getvalue()


class ServiceFolderGraphTest(unittest.TestCase):
    def test_a_tree_without_a_circle_passes_and_lists_each_folders_includes(self):
        with tempfile.TemporaryDirectory() as src:
            make_tree(src, {
                "low/a.h": '#include "ime_core/base/result.h"\n#include "low/b.h"\n',
                "low/b.h": "",
                "high/c.cpp": '#include "high/c.h"\n#include "low/a.h"\n#include "mid/d.h"\n',
                "high/c.h": "",
                "mid/d.h": '  #  include "low/b.h"\n',
            })
            status, out, err = run(src)
        self.assertEqual(status, 0)
        self.assertEqual(out.splitlines(), ["high: low mid", "low: ", "mid: low"])
        self.assertEqual(err, "")

    def test_a_circle_fails_and_names_an_include_of_each_step(self):
        with tempfile.TemporaryDirectory() as src:
            make_tree(src, {
                "a/x.h": '#include "b/y.h"\n',
                "b/y.cpp": '#include "c/z.h"\n',
                "c/z.h": '#include "a/x.h"\n',
                "d/w.h": '#include "a/x.h"\n',
            })
            status, _, err = run(src)
        self.assertEqual(status, 1)
        self.assertIn("include cycle between folders: a -> b -> c -> a", err)
        for line in ('a/x.h: #include "b/y.h"', 'b/y.cpp: #include "c/z.h"', 'c/z.h: #include "a/x.h"'):
            self.assertIn(line, err)

    def test_the_services_folders_include_each_other_in_no_circle(self):
        status, _, err = run(os.path.join(os.path.dirname(TOOLS), "windows_ime", "service", "src"))
        self.assertEqual(status, 0, err)


if __name__ == "__main__":
    unittest.main()
