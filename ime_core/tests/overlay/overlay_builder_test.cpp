// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/overlay/overlay_builder.h"

namespace tavn {
namespace {

// Feeds small texts to build_overlay and checks the overlay it returns: entries, counts,
// directives, digest and indexes. An entry line holds the text, its readings and its score, split
// by tabs; in the readings | parts paths, a space or ' parts segments and / parts alternatives.
// build passes the id "given", no cancel flag and "zh" unless told otherwise, and show turns a
// path into a bracketed string so that whole paths compare as text.
OverlayBuild build(std::string_view text, std::string_view lang = "zh") {
  auto built = build_overlay("given", lang, text, nullptr);
  EXPECT_TRUE(built.has_value());
  return *built;
}

// A path as "[a/b][c]".
std::string show(const OverlayPath& path) {
  std::string out;
  for (const OverlaySegment& segment : path.segments) {
    out += '[';
    for (std::size_t i = 0; i < segment->size(); ++i) out += (i ? "/" : "") + (*segment)[i];
    out += ']';
  }
  return out;
}

std::vector<std::string> shown_paths(const OverlayEntry& entry) {
  std::vector<std::string> out;
  for (const OverlayPath& path : entry.paths) out.push_back(show(path));
  return out;
}

TEST(OverlayBuild, EntryLinesScoresAndReadings) {
  struct Case {
    std::string line;
    std::uint64_t accepted;
    std::uint32_t score;
    std::vector<std::string> paths;
  };
  // A missing score becomes 1000 and one above 100000000 is cut to that. A score of 0, a minus
  // sign, a lone +, a trailing letter or 4294967296, one more than 32 bits hold, skips the line. A
  // broken reading costs its own path and not the entry: "a 中/|b" keeps [b], and "zhong / zong"
  // leaves no path. Alternatives are lower-cased, repeats are dropped and the list stops at 16, so
  // a to r ends at p.
  const Case cases[] = {
      {"北京\tbei jing\t5000", 1, 5000, {"[bei][jing]"}},
      {"中国\tzhong/zong'guo|zg", 1, 1000, {"[zhong/zong][guo]", "[zg]"}},
      {"word\t\t+7", 1, 7, {}},
      {"word\t\t4000000000", 1, 100000000, {}},
      {"word", 1, 1000, {}},
      {"  #x\ty", 1, 1000, {"[y]"}},
      {"word\tzhong / zong", 1, 1000, {}},
      {"word\tZHONG/zhong/Zhong/ZhOng", 1, 1000, {"[zhong]"}},
      {"word\ta 中/|b", 1, 1000, {"[b]"}},
      {"word\ta/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r", 1, 1000, {"[a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p]"}},
      {"word\t0", 1, 1000, {"[0]"}},
      {"word\t\t0", 0, 0, {}},
      {"word\t\t-5", 0, 0, {}},
      {"word\t\t+", 0, 0, {}},
      {"word\t\t4294967296", 0, 0, {}},
      {"word\t\t12a", 0, 0, {}},
      {" \tpath", 0, 0, {}},
  };
  for (const Case& c : cases) {
    OverlayBuild built = build(c.line);
    EXPECT_EQ(built.accepted_entries, c.accepted) << c.line;
    EXPECT_EQ(built.skipped_lines, 1 - c.accepted) << c.line;
    if (c.accepted == 0) continue;
    const OverlayEntry& entry = built.overlay->entries.at(0);
    EXPECT_EQ(entry.score, c.score) << c.line;
    EXPECT_EQ(shown_paths(entry), c.paths) << c.line;
  }
}

TEST(OverlayBuild, TextLengthCountsCharacters) {
  std::string at_limit;
  // The character takes three bytes in UTF-8, so a limit of 200 bytes would refuse this text.
  for (int i = 0; i < 200; ++i) at_limit += "字";
  EXPECT_EQ(build(at_limit).accepted_entries, 1u);
  OverlayBuild over = build(at_limit + "字");
  EXPECT_EQ(over.accepted_entries, 0u);
  EXPECT_EQ(over.skipped_lines, 1u);
}

TEST(OverlayBuild, DuplicateTextsMergeIntoTheFirstEntry) {
  struct Case {
    std::string text;
    std::uint32_t score;
    std::vector<std::string> paths;
  };
  // The higher score stays. Paths with the same number of segments merge segment by segment, x y
  // and z w giving [x/z][y/w]; a path of a new length is appended while there are fewer than four.
  // In the last case the five-segment path is dropped, yet x y still joins the two-segment one.
  const Case cases[] = {
      {"A\tx\t10\nA\ty\t30\n", 30, {"[x/y]"}},
      {"A\tx y\t10\nA\tz w\t5\n", 10, {"[x/z][y/w]"}},
      {"A\tx\t10\nA\tz w\t5\n", 10, {"[x]", "[z][w]"}},
      {"A\ta|b c|d e f|g h i j|k l m n o\n", 1000, {"[a]", "[b][c]", "[d][e][f]", "[g][h][i][j]"}},
      {"A\ta|b c|d e f|g h i j\nA\tk l m n o|x y\n", 1000, {"[a]", "[b/x][c/y]", "[d][e][f]", "[g][h][i][j]"}},
  };
  for (const Case& c : cases) {
    OverlayBuild built = build(c.text);
    ASSERT_EQ(built.overlay->entries.size(), 1u) << c.text;
    EXPECT_EQ(built.accepted_entries, 1u);
    EXPECT_EQ(built.skipped_lines, 0u);
    EXPECT_EQ(built.overlay->entries[0].score, c.score) << c.text;
    EXPECT_EQ(shown_paths(built.overlay->entries[0]), c.paths) << c.text;
  }
}

TEST(OverlayBuild, DirectivesAnywhereAndTheLastWins) {
  OverlayBuild built = build("New York\n# id=hotwords\tversion=3\tname=Hot\tother=1\tplain\n#lang=latin\n", "zh");
  const Overlay& overlay = *built.overlay;
  EXPECT_EQ(overlay.id, "given");  // the text does not choose which overlay it replaces
  EXPECT_EQ(overlay.version, 3u);
  EXPECT_EQ(overlay.name, "Hot");
  EXPECT_EQ(overlay.lang, "latin");
  // The final language applies to entry lines read before the directive.
  EXPECT_EQ(overlay.text_index.at(0).key, "new york");
  EXPECT_TRUE(overlay.word_initials.contains("ny"));

  // The last argument lets the text set the id. An empty id is ignored, so the earlier hotwords
  // stays, and with no earlier one the id remains "given"; an empty name is stored as it is.
  auto allowed = build_overlay("given", "zh", "#id=hotwords\n#id=\n", nullptr, true);
  EXPECT_EQ(allowed->overlay->id, "hotwords");
  auto empty_id = build_overlay("given", "zh", "#id= \tname=\n", nullptr, true);
  EXPECT_EQ(empty_id->overlay->id, "given");
  EXPECT_EQ(empty_id->overlay->name, "");

  // A version that cannot be read as a 32-bit number gives 0, and as the last one wins, x after 7
  // also ends at 0.
  const std::pair<const char*, std::uint32_t> versions[] = {
      {"#version=+12", 12}, {"#version=4294967295", 4294967295u}, {"#version=4294967296", 0},
      {"#version=-1", 0},   {"#version=+", 0},                     {"#version=7\n#version=x", 0}};
  for (auto [text, want] : versions) EXPECT_EQ(build(text).overlay->version, want) << text;
  EXPECT_EQ(build("#lang=").overlay->lang, "");
}

TEST(OverlayBuild, LineEndsChangeOnlyTheDigest) {
  OverlayBuild unix_lines = build("中国\tzhong guo\t9\nNew York\n");
  // Both carriage returns must go from the second line, or its text would differ from "New York"
  // below.
  OverlayBuild dos_lines = build("中国\tzhong guo\t9\r\nNew York\r\r\n");
  const Overlay& a = *unix_lines.overlay;
  const Overlay& b = *dos_lines.overlay;
  ASSERT_EQ(a.entries.size(), b.entries.size());
  for (std::size_t i = 0; i < a.entries.size(); ++i) {
    EXPECT_EQ(a.entries[i].text, b.entries[i].text);
    EXPECT_EQ(shown_paths(a.entries[i]), shown_paths(b.entries[i]));
  }
  EXPECT_EQ(a.text_index.size(), b.text_index.size());
  EXPECT_EQ(a.segment_index.size(), b.segment_index.size());
  EXPECT_NE(a.digest, b.digest);
  // SHA-256 of the empty text.
  EXPECT_EQ(hex_lower(build("").overlay->digest),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(OverlayBuild, EmptyTextsGiveAnEmptyOverlay) {
  for (std::string_view text : {"", "\n\n  \t\n", "#name=x\n\r\n"}) {
    OverlayBuild built = build(text);
    EXPECT_TRUE(built.overlay->entries.empty());
    EXPECT_EQ(built.accepted_entries, 0u);
    // Blank lines and directive lines count as neither accepted nor skipped, unlike a line with a
    // reading but no text.
    EXPECT_EQ(built.skipped_lines, 0u);
  }
}

TEST(OverlayBuild, IndexesAreSortedAndSegmentsShared) {
  OverlayBuild built = build("b\tab cd\nab\tab/a\nc\tcd ab\nNY\n");
  const Overlay& overlay = *built.overlay;
  std::vector<std::pair<std::string, std::uint32_t>> text_rows;
  for (const OverlayTextRow& row : overlay.text_index) text_rows.emplace_back(row.key, row.entry);
  EXPECT_EQ(text_rows, (std::vector<std::pair<std::string, std::uint32_t>>{{"NY", 3}, {"ab", 1}, {"b", 0}, {"c", 2}}));
  std::vector<std::string> segment_rows;
  for (const OverlaySegmentRow& row : overlay.segment_index) {
    segment_rows.push_back(row.alternative + ":" + std::to_string(row.entry) + "/" + std::to_string(row.path));
  }
  // A path is indexed by its first segment, with one row for each alternative: c, read cd ab, is
  // under cd and not under ab.
  EXPECT_EQ(segment_rows, (std::vector<std::string>{"a:1/0", "ab:0/0", "ab:1/0", "cd:2/0"}));
  // [ab] of entry b and [ab] of entry c are one object; [ab/a] is another.
  EXPECT_EQ(overlay.entries[0].paths[0].segments[0], overlay.entries[2].paths[0].segments[1]);
  EXPECT_NE(overlay.entries[0].paths[0].segments[0], overlay.entries[1].paths[0].segments[0]);
  // The key is the segment count with the first initial. Of the paths starting with a, just
  // [ab][cd] has two segments; the one-segment [ab/a] gets no row, as the lookup for 1 shows.
  auto rows = overlay.segment_initials.find(SegmentInitialsKey{2, U'a'});
  ASSERT_NE(rows, overlay.segment_initials.end());
  EXPECT_EQ(rows->second, (std::vector<OverlayPathRef>{{0, 0}}));
  EXPECT_FALSE(overlay.segment_initials.contains(SegmentInitialsKey{1, U'a'}));
  EXPECT_TRUE(overlay.word_initials.empty());  // "NY" is one word
}

TEST(OverlayBuild, EntryLimitSkipsNewTextsButStillMerges) {
  std::string text;
  for (std::size_t i = 0; i < kMaxOverlayEntries; ++i) {
    text += 'w';
    text += std::to_string(i);
    text += '\n';
  }
  // At the limit a new text is skipped, but w7 already has an entry, which can still take the
  // reading.
  text += "extra\nw7\tseven\t5\n";
  OverlayBuild built = build(text);
  EXPECT_EQ(built.accepted_entries, kMaxOverlayEntries);
  EXPECT_EQ(built.skipped_lines, 1u);
  EXPECT_EQ(shown_paths(built.overlay->entries[7]), std::vector<std::string>{"[seven]"});
}

TEST(OverlayBuild, MongolianScriptTextsGetTheirRomanisedPathFirst) {
  // NA A, a traditional-script word the romanisation reads as "na".
  OverlayBuild built = build("\u1828\u1820\tnaa\n", "mvf");
  ASSERT_EQ(built.overlay->entries.size(), 1u);
  std::vector<std::string> paths = shown_paths(built.overlay->entries[0]);
  // One path and not two: the romanised form and the typed reading have one segment each, so they
  // merge as alternatives, the romanised one first.
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_TRUE(paths[0].starts_with("[na")) << paths[0];
  EXPECT_TRUE(paths[0].ends_with("/naa]")) << paths[0];
  // The same text under another language has only its reading.
  EXPECT_EQ(shown_paths(build("\u1828\u1820\tnaa\n", "zh").overlay->entries[0]), std::vector<std::string>{"[naa]"});
}

TEST(OverlayBuild, CancelledBuildGivesNothing) {
  CancelFlag flag{1};
  EXPECT_FALSE(build_overlay("given", "zh", "a\tb\n", &flag).has_value());
}

}  // namespace
}  // namespace tavn
