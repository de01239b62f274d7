// SPDX-License-Identifier: Apache-2.0
#pragma once
// A work folder the zh builder makes a small pack from: thirteen words, their readings, the
// conversion tables, an open-gram model and a corpus of two train sources and a held-out one.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "build_data/build_data.h"
#include "build_data/tests/open_gram_fixture.h"

namespace tavn::builddata::testing {

// Every character in the standard table (kTGHZ2013), most with frequencies.
inline constexpr std::string_view kZhFixtureUnihan =
    "U+6211\tkHanyuPinlu\twǒ(5000)\n"   // 我
    "U+6211\tkTGHZ2013\t1.010:wǒ\n"
    "U+4EEC\tkHanyuPinlu\tmen(3000)\n"  // 们
    "U+4EEC\tkTGHZ2013\t2.010:men\n"
    "U+4E00\tkHanyuPinlu\tyī(4000)\n"   // 一
    "U+4E00\tkTGHZ2013\t3.010:yī\n"
    "U+8D77\tkHanyuPinlu\tqǐ(800)\n"    // 起
    "U+8D77\tkTGHZ2013\t4.010:qǐ\n"
    "U+8D70\tkHanyuPinlu\tzǒu(900)\n"   // 走
    "U+8D70\tkTGHZ2013\t5.010:zǒu\n"
    "U+5947\tkHanyuPinlu\tqí(300)\n"    // 奇
    "U+5947\tkTGHZ2013\t6.010:qí\n"
    "U+594F\tkHanyuPinlu\tzòu(100)\n"   // 奏
    "U+594F\tkTGHZ2013\t7.010:zòu\n"
    "U+4E2D\tkTGHZ2013\t8.010:zhōng\n"  // 中
    "U+56FD\tkTGHZ2013\t9.010:guó\n";   // 国

inline constexpr std::string_view kZhFixtureJieba =
    "我 6000 r\n"
    "们 100 k\n"
    "我们 5000 r\n"
    "一 4000 m\n"
    "起 800 v\n"
    "一起 3000 d\n"
    "走 900 v\n"
    "奇 300 a\n"
    "奏 100 v\n"
    "一奇 50 m\n"
    "中国 3000 ns\n"
    "中 2000 f\n"
    "国 1500 n\n";

inline constexpr const char* kZhFixturePackages[] = {
    "python3-jieba",     "unicode-data",         "libopencc1.1",           "opencc",
    "manpages-zh",       "libreoffice-help-zh-cn", "libreoffice-l10n-zh-cn", "debian-reference-zh-cn",
    "debian-faq-zh-cn",  "maint-guide-zh-cn",    "debian-edu-doc-zh-cn",   "sunpinyin-data",
    "scowl",             "unicode-cldr-core",    "rime-data-luna-pinyin"};

// The open-gram model of the fixture: the boundary, a comma and three words of the vocabulary.
inline constexpr std::string_view kZhFixtureOpenGramDump =
    "\\0-gram\\1\n  0.000005 0.0000001 (0,0)\n"
    "\\1-gram\\5\n"
    "  0 0.10 1.0 (0,0)\n  1 0.10 1.0 (0,0)\n  2 0.30 0.5 (0,0)\n  3 0.30 0.5 (0,0)\n  4 0.20 0.5 (0,0)\n"
    "\\2-gram\\2\n  0 2 0.50 0.8 (1,1)\n  2 3 0.60 0.7 (1,2)\n"
    "\\3-gram\\1\n  0 2 3 0.90 (1,0)\n";

// The corpus: "walk" and "china" are counted, "talk" only measured. Each has a bigram the others
// and the open-gram model lack (一起 走, 中国 走, 奏 走), so the rows tell which sources were counted.
inline constexpr std::string_view kZhFixtureSources =
    "walk\ttrain\tmanpages-zh\t2\t22\n"
    "china\ttrain\tlibreoffice-help-zh-cn,libreoffice-l10n-zh-cn\t1\t6\n"
    "talk\theld-out\tdebian-faq-zh-cn\t1\t2\n";
inline constexpr std::string_view kZhFixtureNotices =
    "manpages-zh\tGFDL-1.2+\tChinese manual pages, counted\n"
    "libreoffice-help-zh-cn\tMPL-2.0\tthe LibreOffice help, counted\n"
    "libreoffice-l10n-zh-cn\tMPL-2.0\tthe LibreOffice interface, counted\n";
inline constexpr std::string_view kZhFixtureWalk = "我们一起走。我们一起走！\n我们一起走 Linux 我们一起\n";
inline constexpr std::string_view kZhFixtureChina = "中国走，中国走\n";
inline constexpr std::string_view kZhFixtureTalk = "奏走\n";

inline void write_fixture_file(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Fills `dir`/work and `dir`/root and returns the inputs that read them.
inline BuildInputs write_zh_build_fixture(const std::filesystem::path& dir) {
  BuildInputs inputs;
  inputs.work = dir / "work";
  inputs.root = dir / "root";
  for (const char* package : kZhFixturePackages) inputs.versions[package] = std::string("1.0-") + package;
  const std::filesystem::path& work = inputs.work;
  write_fixture_file(work / "Unihan_Readings.txt", kZhFixtureUnihan);
  write_fixture_file(inputs.root / "usr/lib/python3/dist-packages/jieba/dict.txt", kZhFixtureJieba);
  write_fixture_file(work / "opencc" / "STCharacters.txt", "国\t國\n们\t們\n");
  write_fixture_file(work / "opencc" / "STPhrases.txt", "中国\t中國\n");
  write_fixture_file(work / "opencc" / "TSCharacters.txt", "國\t国\n們\t们\n");
  write_fixture_file(work / "opencc" / "TSPhrases.txt", "中國\t中国\n");
  write_fixture_file(inputs.root / "usr/share/rime-data/luna_pinyin.dict.yaml", "...\n我們\two men\n");
  write_fixture_file(work / "open_gram" / "pydict_sc.bin", open_gram_dictionary({U"", U"，", U"我们", U"一起", U"走"}));
  write_fixture_file(work / "open_gram" / "lm_sc.txt", kZhFixtureOpenGramDump);
  write_fixture_file(work / "zh_sources.tsv", kZhFixtureSources);
  write_fixture_file(work / "zh_source_notices.tsv", kZhFixtureNotices);
  write_fixture_file(work / "zh_corpus" / "walk.txt", kZhFixtureWalk);
  write_fixture_file(work / "zh_corpus" / "china.txt", kZhFixtureChina);
  // A held-out source has no training file; this one has, to show that it is still not counted.
  write_fixture_file(work / "zh_corpus" / "talk.txt", kZhFixtureTalk);
  write_fixture_file(work / "zh_eval" / "walk.txt", kZhFixtureWalk);
  write_fixture_file(work / "zh_eval" / "china.txt", kZhFixtureChina);
  write_fixture_file(work / "zh_eval" / "talk.txt", kZhFixtureTalk);
  return inputs;
}

}  // namespace tavn::builddata::testing
