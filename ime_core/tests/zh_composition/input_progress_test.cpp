// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_composition/input_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavn {
namespace {

using K = SegmentKind;

// These tests check how raw typed keys and the segments read from them become the contiguous spans
// of a preview. Segments carry byte ranges into the raw text. Gaps between them are filled with
// raw and separator spans, and a cross pair is joined into one corrected span. The builders below
// make segments briefly, check() passes them on, and tables of cases state either the spans or the
// exact error. The last tests call the gap filler directly and set the cancel flag.
InputSegment seg(std::string text, std::uint64_t start, std::uint64_t end,
                 ChineseInputLayout layout = ChineseInputLayout::letters, SegmentKind kind = K::syllable) {
  return {.cross = std::nullopt, .text = std::move(text), .start = start, .end = end, .layout = layout, .kind = kind};
}

// Makes one half of a pair whose neighbouring letters were typed in swapped order. The layout and
// kind are the defaults of seg(), and both halves must have the same pair number to be joined.
InputSegment cross(std::string text, std::uint64_t start, std::uint64_t end, CrossSide side,
                   std::uint64_t pair = 1) {
  InputSegment s = seg(std::move(text), start, end);
  s.cross = CrossPiece{.pair = pair, .side = side};
  return s;
}

// Turns the vector into a span of segment values. The overload for shared segments is called
// directly in its own test.
Result<InputPreview> check(std::string_view raw, const std::vector<InputSegment>& segments,
                           const CancelFlag* cancel = nullptr) {
  return check_input_progress(raw, std::span<const InputSegment>(segments), cancel);
}

// The spans must cover the raw input from its first to its last byte, so a gap that is left out of
// a row makes the comparison fail.
struct SpanCase {
  std::string name;
  std::string raw;
  std::vector<InputSegment> segments;
  std::vector<PreviewSpan> spans;
};

TEST(InputProgress, CutsTheRawInputIntoContiguousSpans) {
  // Ranges are in bytes and end before their second number. A run of apostrophes gives one
  // separator span. The digits 94664 spell zhong on a phone keypad. Upper-case keys match
  // lower-case text. In the cross row, ni and hao with i and h swapped are typed nhiao. Each
  // Chinese character takes three bytes, so ni starts at 3 and the last character covers 5 to 8.
  const std::vector<SpanCase> cases = {
      {"empty input", "", {}, {}},
      {"no segments", "a'b", {}, {{"a", 0, 1, K::raw}, {"'", 1, 2, K::separator}, {"b", 2, 3, K::raw}}},
      {"gap with two apostrophes",
       "ni''hao",
       {seg("ni", 0, 2), seg("hao", 4, 7)},
       {{"ni", 0, 2, K::syllable}, {"''", 2, 4, K::separator}, {"hao", 4, 7, K::syllable}}},
      {"raw and separator before, raw after",
       "x'nihao!",
       {seg("ni", 2, 4), seg("ha", 4, 6, ChineseInputLayout::letters, K::open)},
       {{"x", 0, 1, K::raw},
        {"'", 1, 2, K::separator},
        {"ni", 2, 4, K::syllable},
        {"ha", 4, 6, K::open},
        {"o!", 6, 8, K::raw}}},
      {"kinds are kept",
       "zgr",
       {seg("z", 0, 1, ChineseInputLayout::letters, K::abbreviated), seg("g", 1, 2), seg("r", 2, 3)},
       {{"z", 0, 1, K::abbreviated}, {"g", 1, 2, K::syllable}, {"r", 2, 3, K::syllable}}},
      {"phone digits", "94664", {seg("zhong", 0, 5, ChineseInputLayout::digits)}, {{"zhong", 0, 5, K::syllable}}},
      {"paired letters",
       "abgeb",
       {seg("an", 0, 2, ChineseInputLayout::paired_letters), seg("hen", 2, 5, ChineseInputLayout::paired_letters)},
       {{"an", 0, 2, K::syllable}, {"hen", 2, 5, K::syllable}}},
      {"upper case keys", "NiHao", {seg("ni", 0, 2), seg("hao", 2, 5)}, {{"ni", 0, 2, K::syllable}, {"hao", 2, 5, K::syllable}}},
      {"cross pair is one corrected span in typing order",
       "nhiao",
       {cross("ni", 0, 3, CrossSide::head), cross("hao", 3, 5, CrossSide::tail)},
       {{"nhiao", 0, 5, K::corrected}}},
      {"multibyte raw text around a segment",
       "中ni文",
       {seg("ni", 3, 5)},
       {{"中", 0, 3, K::raw}, {"ni", 3, 5, K::syllable}, {"文", 5, 8, K::raw}}},
  };
  for (const SpanCase& c : cases) {
    auto preview = check(c.raw, c.segments);
    ASSERT_TRUE(preview) << c.name << ": " << preview.error();
    // The keys keep the input as typed, including upper case, whatever the segments' text says.
    EXPECT_EQ(preview->keys, c.raw) << c.name;
    EXPECT_EQ(preview->spans, c.spans) << c.name;
  }
}

TEST(InputProgress, SharedAndPointerSegmentListsGiveTheSameSpans) {
  const std::vector<InputSegment> segments = {seg("ni", 0, 2), seg("hao", 3, 6)};
  // Each pointer owns a copy of a segment with equal content, so a difference in the result could
  // come only from the kind of list.
  const std::vector<SharedSegment> shared = {std::make_shared<const InputSegment>(segments[0]),
                                             std::make_shared<const InputSegment>(segments[1])};
  auto from_values = check("ni'hao", segments);
  auto from_shared = check_input_progress("ni'hao", std::span<const SharedSegment>(shared), nullptr);
  ASSERT_TRUE(from_values && from_shared);
  EXPECT_EQ(*from_values, *from_shared);
  // Two syllables and the apostrophe at byte 2 between them.
  EXPECT_EQ(from_values->spans.size(), 3u);
}

// The whole message is compared, so a row also fixes which check fires first for its segments.
struct ErrorCase {
  std::string name;
  std::string raw;
  std::vector<InputSegment> segments;
  std::string error;
};

TEST(InputProgress, RefusesSegmentsThatDoNotDescribeTheInput) {
  const std::string range = "input progress source range is invalid";
  const std::string encode = "input progress source spelling does not encode to its keys";
  const std::string mismatched = "input progress has mismatched cross pieces";
  const std::string spelling = "input progress has invalid cross source spelling";
  // Range errors cover order, overlap, bounds and character borders: a segment from 1 begins
  // inside the three bytes of the first character. Encoding errors need a valid range, as in
  // 94665, where the last key is 5 and g is on 4. A cross head must be followed at once by a tail
  // of the same pair that starts where the head ends. A head of one letter has no second letter to
  // swap, and na would be typed n, h, a where the input has n, h, i.
  const std::vector<ErrorCase> cases = {
      {"overlapping segments", "nihao", {seg("nih", 0, 3), seg("hao", 2, 5)}, range},
      {"segments out of order", "nihao", {seg("hao", 2, 5), seg("ni", 0, 2)}, range},
      {"past the input", "ni", {seg("nih", 0, 3)}, range},
      {"empty range", "ni", {seg("", 1, 1)}, range},
      {"empty text", "ni", {seg("", 0, 2)}, range},
      {"inside a character", "中ni", {seg("ni", 1, 3)}, range},
      {"wrong digits", "94665", {seg("zhong", 0, 5, ChineseInputLayout::digits)}, encode},
      {"letters over digits", "94664", {seg("zhong", 0, 5)}, encode},
      {"other letters", "nihao", {seg("ni", 0, 2), seg("hau", 2, 5)}, encode},
      {"text longer than its keys", "nihao", {seg("nii", 0, 2)}, encode},
      {"tail first", "nhiao", {cross("hao", 3, 5, CrossSide::tail)}, "input progress has an unpaired cross tail"},
      {"head last", "nhiao", {cross("ni", 0, 3, CrossSide::head)}, "input progress has an unpaired cross head"},
      {"head then head", "nhiao",
       {cross("ni", 0, 3, CrossSide::head), cross("hao", 3, 5, CrossSide::head)}, mismatched},
      {"head then plain", "nhiao", {cross("ni", 0, 3, CrossSide::head), seg("ao", 3, 5)}, mismatched},
      {"other pair", "nhiao",
       {cross("ni", 0, 3, CrossSide::head, 1), cross("hao", 3, 5, CrossSide::tail, 2)}, mismatched},
      {"tail not adjacent", "nhiao",
       {cross("ni", 0, 3, CrossSide::head), cross("hao", 4, 5, CrossSide::tail)}, mismatched},
      {"tail ends at its start", "nhiao",
       {cross("ni", 0, 3, CrossSide::head), cross("hao", 3, 3, CrossSide::tail)}, mismatched},
      {"short head", "nhiao",
       {cross("n", 0, 3, CrossSide::head), cross("hao", 3, 5, CrossSide::tail)}, spelling},
      {"non-ASCII tail", "nhiao",
       {cross("ni", 0, 3, CrossSide::head), cross("hä", 3, 5, CrossSide::tail)}, spelling},
      {"cross that does not encode", "nhiao",
       {cross("na", 0, 3, CrossSide::head), cross("hao", 3, 5, CrossSide::tail)}, encode},
  };
  for (const ErrorCase& c : cases) {
    auto preview = check(c.raw, c.segments);
    ASSERT_FALSE(preview) << c.name;
    EXPECT_EQ(preview.error(), c.error) << c.name;
  }
  // Kept out of the table because cross() has no layout argument. Both halves must use the same
  // layout, and this is reported as a mismatched pair before the spelling is looked at.
  std::vector<InputSegment> layout_mismatch = {cross("ni", 0, 3, CrossSide::head), cross("hao", 3, 5, CrossSide::tail)};
  layout_mismatch[1].layout = ChineseInputLayout::digits;
  EXPECT_EQ(check("nhiao", layout_mismatch).error(), mismatched);
}

TEST(InputProgress, ASetCancelFlagStopsTheCheckAndTheGapFill) {
  // The flag is set before the calls, so the check has to notice it without another thread.
  CancelFlag cancel{1};
  EXPECT_EQ(check("nihao", {seg("ni", 0, 2)}, &cancel).error(), "cancelled");
  // With no segments the work is all gap filling, so this shows that the flag is looked at there
  // too.
  EXPECT_EQ(check("a'b", {}, &cancel).error(), "cancelled");
  // Nothing to read, so nothing is cancelled.
  EXPECT_TRUE(check("", {}, &cancel));

  std::vector<PreviewSpan> spans;
  EXPECT_EQ(fill_input_gap("ab", spans, 0, 2, &cancel).error(), "cancelled");
  // A cancelled fill leaves the caller's list as it was, with no partial span.
  EXPECT_TRUE(spans.empty());
}

TEST(InputProgress, GapFillStopsAtItsEnd) {
  std::vector<PreviewSpan> spans = {{"x", 0, 1, K::syllable}};
  // The fill covers bytes 1 to 4 and adds to the spans already in the list. Bytes 1 and 2 are the
  // apostrophes, 3 and 4 are ab, and the two apostrophes from byte 5 lie past the end and give no
  // span.
  ASSERT_TRUE(fill_input_gap("x''ab''", spans, 1, 5, nullptr));
  EXPECT_EQ(spans, (std::vector<PreviewSpan>{{"x", 0, 1, K::syllable}, {"''", 1, 3, K::separator}, {"ab", 3, 5, K::raw}}));
}

}  // namespace
}  // namespace tavn
