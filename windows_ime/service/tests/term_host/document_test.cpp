// SPDX-License-Identifier: Apache-2.0
// The terminal host's own document: commits, deletions and caret moves in UTF-16 units.
#include <gtest/gtest.h>

#include "term_host/document.h"
#include "term_host/key_timing.h"

namespace tavn {
namespace {

TEST(Document, CommitsDeleteBeforeInsertAndMoveTheCaretBack) {
  Document doc;
  EXPECT_EQ(doc.apply_commit(0, "ab", 0), u"ab");
  EXPECT_EQ(doc.apply_commit(1, "（）", 1), u"（）");  // b replaced by a pair, the caret inside it
  EXPECT_EQ(doc.shown("|"), "a（|）");
  EXPECT_EQ(doc.caret(), 2U);
  doc.apply_commit(0, "x", 0);
  EXPECT_EQ(doc.text(), "a（x）");
  // More to delete or to move back than there is before the caret: only what there is.
  doc.apply_commit(9, "", 0);
  EXPECT_EQ(doc.shown("|"), "|）");
  doc.apply_commit(0, "y", 5);
  EXPECT_EQ(doc.shown("|"), "|y）");
}

TEST(Document, KeysEditAndMoveByWholeCharactersAroundSurrogatePairs) {
  Document doc;
  EXPECT_EQ(doc.apply_commit(0, "a\xF0\x9F\x98\x80", 0).size(), 3U);  // a and one emoji in two units
  struct Step {
    std::uint32_t vk;
    char32_t ch;
    bool did;
    std::string shown;
  };
  const Step steps[] = {
      {0x25, 0, true, "a|😀"},   {0x27, 0, true, "a😀|"},  {0x27, 0, false, "a😀|"}, {0x08, 0, true, "a|"},
      {0x41, U'b', true, "ab|"}, {0x24, 0, true, "|ab"},  {0x08, 0, false, "|ab"},  {0x2E, 0, true, "|b"},
      {0x23, 0, true, "b|"},     {0x0D, 0, true, "b⏎|"}, {0x10, 0, false, "b⏎|"},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(doc.apply_key(step.vk, step.ch), step.did) << step.shown;
    EXPECT_EQ(doc.shown("|"), step.shown);
  }
  EXPECT_EQ(doc.text(), "b\n");
}

TEST(Document, HalfAPairLeftByAUnitCountShowsAsAReplacementCharacter) {
  Document doc;
  doc.apply_commit(0, "\xF0\x9F\x98\x80", 0);
  doc.apply_commit(1, "", 0);
  EXPECT_EQ(doc.units().size(), 1U);
  EXPECT_EQ(doc.text(), "\xEF\xBF\xBD");
}

TEST(KeyTiming, MedianAndP99ByNearestRank) {
  KeyTiming timing;
  EXPECT_EQ(timing.quantile(0.5).count(), 0);
  for (int ms = 100; ms >= 1; --ms) timing.add(std::chrono::milliseconds(ms));
  EXPECT_EQ(timing.quantile(0.5), std::chrono::milliseconds(50));
  EXPECT_EQ(timing.quantile(0.99), std::chrono::milliseconds(99));
  EXPECT_EQ(timing.quantile(1.0), std::chrono::milliseconds(100));
  EXPECT_EQ(timing.summary(), "per key over 100 keys: median 50000 µs, p99 99000 µs");
}

}  // namespace
}  // namespace tavn
