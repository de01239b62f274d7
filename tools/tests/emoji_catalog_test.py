# SPDX-License-Identifier: Apache-2.0
"""tools/gen/emoji_catalog.py on sources made here, and its regeneration of the committed catalog
from the pinned tarballs when a cache folder holds them (never fetched here)."""
import importlib.util
import io
import json
import os
import tarfile
import tempfile
import unittest
from contextlib import redirect_stdout

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
_spec = importlib.util.spec_from_file_location("emoji_catalog", os.path.join(TOOLS, "gen", "emoji_catalog.py"))
gen = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(gen)

GROUPS = {"0": "smileys-emotion", "1": "people-body", "2": "component", "9": "flags"}
SUBGROUPS = {"0": "face-smiling", "16": "hand-fingers-open", "20": "hands", "22": "body-parts", "23": "person",
             "32": "skin-tone", "99": "subdivision-flag"}


def record(emoji, order, group, subgroup):
    return {"emoji": emoji, "order": order, "group": group, "subgroup": subgroup}


def small_sources():
    emoji = [
        record("\U0001F476", 5, 1, 23),              # 👶 person → people
        record("\U0001F44B", 2, 1, 16),              # 👋 hand-fingers-open → gestures
        record("\U0001F600", 1, 0, 0),               # 😀
        record("\U0001F44F", 3, 1, 20),              # 👏 hands → gestures
        record("\U0001F9B6", 4, 1, 22),              # 🦶 body-parts → gestures
        record("\u263A\uFE0F", 6, 0, 0),             # ☺️ fully qualified
        record("\u263A", 7, 0, 0),                   # ☺ unqualified: left out
        record("\U0001F3FB", 8, 2, 32),              # 🏻 component: left out
        {"emoji": "\U0001F1E6", "hexcode": "1F1E6"},  # a regional indicator: no group
        record("\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F", 9, 9, 99),
        record("\U0001F636", 10, 0, 0),              # 😶 no zh annotation: left out
    ]
    qualifiers = {gen.hexcode(r["emoji"]): 0 for r in emoji}
    qualifiers["263A"] = 2
    scotland = emoji[9]["emoji"]
    zh = [{
        "\U0001F600": {"default": ["嘿嘿", "笑脸", "Smile"], "tts": ["嘿嘿"]},
        "\U0001F44B": {"default": ["手"], "tts": ["挥手"]},
        "\U0001F44F": {"default": [], "tts": ["鼓掌"]},
        "\U0001F9B6": {"default": ["脚"], "tts": ["脚"]},
        "\U0001F476": {"default": ["婴儿"], "tts": ["婴儿"]},
        "\u263A": {"default": ["微笑"], "tts": ["微笑的脸"]},
    }, {scotland: {"default": ["旗"], "tts": ["旗: 苏格兰"]}}]
    hant = [{
        "\U0001F600": {"default": ["笑臉", "笑脸", "smile"], "tts": ["笑臉"]},
        "\U0001F44B": {"default": ["手"], "tts": ["手"]},
    }, {scotland: {"default": ["旗子"], "tts": ["旗子：蘇格蘭"]}}]
    en = [{
        "\U0001F600": {"default": ["face", "smile"], "tts": ["grinning face"]},
        "\U0001F44B": {"default": ["hand"], "tts": ["waving hand"]},
        "\U0001F44F": {"default": ["clap"], "tts": ["clapping hands"]},
        "\U0001F9B6": {"default": ["foot"], "tts": ["foot"]},
        "\U0001F476": {"default": ["baby"], "tts": ["baby"]},
        "\u263A": {"default": ["smile"], "tts": ["smiling face"]},
        "\U0001F636": {"default": [], "tts": ["face without mouth"]},
    }, {scotland: {"default": ["flag"], "tts": ["flag: Scotland"]}}]
    return gen.Sources(emoji, GROUPS, SUBGROUPS, qualifiers, {"zh": zh, "zh_Hant": hant, "en": en})


class Generation(unittest.TestCase):
    def test_groups_order_qualification_and_fields(self):
        text = gen.generate(small_sources(), check_counts=False)
        lines = text.split("\n")
        self.assertEqual(lines[:3], list(gen.HEADER))
        self.assertTrue(lines[1].startswith("# sources: Unicode emoji-test.txt 16.0 (emojibase-data 16.0.3"))
        self.assertEqual(lines[-1], "")
        body = lines[3:-1]
        self.assertEqual(body, [
            "@smileys",
            "\U0001F600\t嘿嘿|笑脸|Smile\t笑臉\tgrinning face|face|smile",
            "\u263A\uFE0F\t微笑的脸|微笑\t\tsmiling face|smile",
            "@gestures",
            "\U0001F44B\t挥手|手\t\twaving hand|hand",
            "\U0001F44F\t鼓掌\t\tclapping hands|clap",
            "\U0001F9B6\t脚\t\tfoot",
            "@people",
            "\U0001F476\t婴儿\t\tbaby",
            "@animals", "@food", "@activities", "@travel", "@objects", "@symbols",
            "@flags",
            small_sources().emoji[9]["emoji"] + "\t旗: 苏格兰|旗\t旗子：蘇格蘭|旗子\tflag: Scotland|flag",
        ])

    def test_the_pinned_counts_are_checked(self):
        with self.assertRaises(SystemExit):
            gen.generate(small_sources())

    def test_stats_follow_the_parse_rules(self):
        text = gen.generate(small_sources(), check_counts=False)
        counts, keywords, most, zwj, empty_hant = gen.parse_stats(text)
        self.assertEqual(counts["smileys"], 2)
        self.assertEqual(counts["gestures"], 3)
        self.assertEqual(counts["flags"], 1)
        # 😀: 嘿嘿 笑脸 smile 笑臉 grinning face face = 6; ☺️ 4; 👋 4; 👏 3; 🦶 foot, 脚 = 2; 👶 2;
        # the flag: 旗: 苏格兰, 苏格兰, 旗, 旗子：蘇格蘭, 旗子, flag: scotland, scotland, flag = 8.
        self.assertEqual(keywords, 6 + 4 + 4 + 3 + 2 + 2 + 8)
        self.assertEqual(most, 8)
        self.assertEqual(zwj, 0)
        self.assertEqual(empty_hant, 5)  # 👋's only zh_Hant keyword 手 is in zh

    def test_normalize_keyword_matches_the_service(self):
        self.assertEqual(gen.normalize_keyword("  Grinning\u3000 Face|x\x01"), "grinning face x")
        self.assertEqual(gen.normalize_keyword("a\u200bb"), "a\u200bb")

    def test_integrity_and_the_offline_cache(self):
        with tempfile.TemporaryDirectory() as cache:
            data = io.BytesIO()
            with tarfile.open(fileobj=data, mode="w:gz") as archive:
                body = json.dumps({"x": 1}).encode()
                info = tarfile.TarInfo("package/meta.json")
                info.size = len(body)
                archive.addfile(info, io.BytesIO(body))
            blob = data.getvalue()
            package = gen.Package("some-data", "1.0.0", gen.integrity_of(blob), "MIT")
            with self.assertRaises(gen.Unavailable):
                gen.tarball(package, cache, offline=True)
            with open(os.path.join(cache, package.tarball), "wb") as f:
                f.write(blob)
            self.assertEqual(gen.read_json_member(gen.tarball(package, cache, offline=True), "meta.json"), {"x": 1})
            # A cached file that does not match its pinned integrity is not used.
            tampered = gen.Package("some-data", "1.0.0", gen.integrity_of(blob + b"x"), "MIT")
            with self.assertRaises(gen.Unavailable):
                gen.tarball(tampered, cache, offline=True)


class Regeneration(unittest.TestCase):
    def test_pinned_sources_give_the_committed_bytes(self):
        cache = gen.default_cache_dir()
        missing = [p.tarball for p in gen.PACKAGES if gen.cached_tarball(p, cache) is None]
        if missing:
            self.skipTest("no pinned tarballs in %s (%s); python3 tools/gen/emoji_catalog.py --check fetches them"
                          % (cache, ", ".join(missing)))
        out = io.StringIO()
        with redirect_stdout(out):
            status = gen.main(["emoji_catalog.py", "--check", "--offline", "--cache", cache])
        self.assertEqual(status, 0, out.getvalue())


if __name__ == "__main__":
    unittest.main()
