// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/syllable_lattice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "engine_fixture/lattice_fixture.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;

// Test texts in place for the program's life: arcs hold plain views of their readings.
std::string_view kept_text(std::string text) {
  // A deque never moves its existing elements when one is added at the end, so views handed out
  // earlier stay valid. In a vector, growth would move short strings along with their characters
  // and leave those views dangling.
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}

// Only these five fields are set here; flags, ends and segments keep the defaults of LatticeRow,
// and a test that needs them fills them in afterwards.
LatticeRow row(std::uint16_t start, std::uint16_t end, std::uint32_t word = 0, std::string reading = "a",
               double bonus = 0.0) {
  LatticeRow r;
  r.start = start;
  r.end = end;
  r.word = word;
  r.text = kept_text(std::move(reading));
  r.score = bonus;
  return r;
}

// Rows are compared place by place, so the order counts as well as the content. Because row_order
// leaves the segments out, they are compared separately, and by the value pointed to: two lattices
// built apart may hold equal pieces at different addresses.
bool same_rows(const std::vector<LatticeRow>& a, const std::vector<LatticeRow>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (row_order(a[i], b[i]) != 0) return false;
    if (a[i].segments.size() != b[i].segments.size()) return false;
    for (std::size_t j = 0; j < a[i].segments.size(); ++j) {
      if (*a[i].segments[j] != *b[i].segments[j]) return false;
    }
  }
  return true;
}

// A change usually raises one field and lowers a later one. In the "start" case start goes from 1
// to 2 while end falls from 3 to 0, so the row comes out greater only if start is looked at first.
// The nextafter case moves the bonus by the smallest possible step, which a comparison with a
// tolerance would miss.
TEST(RowOrderTest, EachFieldDecidesInTurn) {
  const LatticeRow base = row(1, 3, 7, "ni'hao", -1.0);
  struct Case {
    const char* name;
    void (*change)(LatticeRow&);
  };
  // Every change makes the row greater than the base, and an earlier field outranks later ones.
  const Case cases[] = {
      {"start", [](LatticeRow& r) { r.start = 2; r.end = 0; }},
      {"end", [](LatticeRow& r) { r.end = 4; r.word = 0; }},
      {"word", [](LatticeRow& r) { r.word = 8; r.text = ""; }},
      {"reading longer", [](LatticeRow& r) { r.text = "ni'hao'"; r.score = -9.0; }},
      {"bonus", [](LatticeRow& r) { r.score = -0.5; r.flags.cls = 0; }},
      {"bonus by its next value", [](LatticeRow& r) { r.score = std::nextafter(-1.0, 0.0); }},
      {"mode", [](LatticeRow& r) { r.flags.cls = 3; r.flags.nonplain = 0; }},
      {"flags", [](LatticeRow& r) { r.flags.corrected = 1; r.exact = 0; }},
      {"exact", [](LatticeRow& r) { r.exact = 1; r.overflow = 0; }},
      {"narrow", [](LatticeRow& r) { r.overflow = 1; r.ends = {}; }},
      {"syllable ends", [](LatticeRow& r) { r.ends[7] = 1; }},
  };
  // Both rows first get non-zero flags and ends, so that a case which clears one of them as its
  // later field really lowers it. Without this, setting cls to 0 would change nothing and prove
  // nothing about the order of the fields.
  for (const Case& c : cases) {
    LatticeRow changed = base;
    changed.flags.cls = 1;
    changed.flags.nonplain = 1;
    changed.ends = {2, 3};
    LatticeRow lower = base;
    lower.flags.cls = 1;
    lower.flags.nonplain = 1;
    lower.ends = {2, 3};
    c.change(changed);
    EXPECT_EQ(row_order(lower, changed), std::strong_ordering::less) << c.name;
    EXPECT_EQ(row_order(changed, lower), std::strong_ordering::greater) << c.name;
  }
  EXPECT_EQ(row_order(base, base), std::strong_ordering::equal);
  // Negative and positive zero are equal under ==, yet the row order tells them apart and puts
  // -0.0 first. Rows that differ only in the sign of a zero therefore still have one fixed order.
  LatticeRow negative_zero = row(0, 1, 0, "a", -0.0);
  EXPECT_EQ(row_order(negative_zero, row(0, 1, 0, "a", 0.0)), std::strong_ordering::less);
  // The pieces take no part.
  LatticeRow with_piece = base;
  const InputSegment piece;
  const InputSegment* const pieces[] = {&piece};
  with_piece.segments = pieces;
  EXPECT_EQ(row_order(base, with_piece), std::strong_ordering::equal);
}

TEST(RowFieldsTest, FlagsPackFirstFlagInBitZero) {
  LatticeRow r = row(0, 1);
  // The first four values land in bits 0 to 3: 1 + 4 + 8 = 13, which is 0b1101. The fifth value,
  // 3, is read back through row_mode, and overflow through row_narrow, so neither adds to the
  // packed bits.
  r.flags = PathFlags{1, 0, 1, 1, 3};
  r.overflow = 1;
  EXPECT_EQ(packed_row_flags(r), 0b1101);
  EXPECT_EQ(row_mode(r), 3);
  EXPECT_TRUE(row_narrow(r));
}

class SyllableLatticeTest : public testdata::LatticeFixture {
 protected:
  // ADD_FAILURE is used because an ASSERT macro returns without a value and cannot stand in a
  // function that returns one. After a failed parse the caller goes on with an empty KeyParse and
  // the test is already marked as failed.
  KeyParse digits(std::string_view raw) const {
    KeyParseRequest request;
    request.layout = ChineseInputLayout::digits;
    request.several_keys = has_several_keys(raw);
    auto parsed = parse_chinese_keys(inventory(), raw, request);
    if (!parsed) ADD_FAILURE() << "no parse of " << raw;
    return parsed ? std::move(*parsed) : KeyParse{};
  }

  // Reading, score and flags are ignored, so one matching row is enough even if the same word
  // spans the same keys in several ways.
  static bool has_row(const std::vector<LatticeRow>& rows, std::uint32_t word, std::uint16_t start, std::uint16_t end) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const LatticeRow& r) { return r.word == word && r.start == start && r.end == end; });
  }

  // Only the first three keys of the row order are checked here. Neighbours that agree in start,
  // end and word pass in either order, since is_sorted complains only about a strict step down.
  static void expect_sorted(const std::vector<LatticeRow>& rows) {
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const LatticeRow& a, const LatticeRow& b) {
      return std::tie(a.start, a.end, a.word) < std::tie(b.start, b.end, b.word);
    }));
  }
};

TEST_F(SyllableLatticeTest, PruningKeepsPlainEdgesOfCompleteReadings) {
  build({{kNihao, 10, {"ni'hao"}}});
  // The qualifier is needed: the new variable is already in scope in its own initializer, so a
  // bare parse would name the variable and not the fixture's method.
  KeyParse parse = this->parse("nihao");
  ASSERT_TRUE(parse.open_tail.has_value() || !parse.edges.empty());
  // Pruning changes the parse in place, so the position count is taken first. The tables below
  // need one more entry than there are positions, because an edge may end at the position after
  // the last key.
  const std::size_t positions = parse.position_count();
  ASSERT_EQ(prune_to_complete_paths(parse, nullptr), PruneOutcome::pruned);
  EXPECT_FALSE(parse.open_tail.has_value());
  ASSERT_FALSE(parse.edges.empty());
  // Each kept edge is plain and continues both ways to a complete reading.
  std::vector<bool> from_start(positions + 1, false), to_end(positions + 1, false);
  from_start[0] = true;
  to_end[positions] = true;
  // One forward pass is enough only if edges are ordered by start: whatever leads into a position
  // is then seen before what leaves it.
  for (const auto& e : parse.edges) {
    EXPECT_TRUE(e.plain());
    if (from_start[e.start]) from_start[e.end] = true;
  }
  // The same argument backwards: in reverse order the edges that leave a position come before
  // those that enter it, so to_end is settled in one pass.
  for (auto e = parse.edges.rbegin(); e != parse.edges.rend(); ++e) {
    if (to_end[e->end]) to_end[e->start] = true;
  }
  bool ni = false, hao = false;
  for (const auto& e : parse.edges) {
    EXPECT_TRUE(from_start[e.start] && to_end[e.end]) << e.start << "-" << e.end;
    ni = ni || (e.start == 0 && e.end == 2 && inventory().syllables[e.syllable] == "ni");
    hao = hao || (e.start == 2 && e.end == 5 && inventory().syllables[e.syllable] == "hao");
  }
  EXPECT_TRUE(ni);
  EXPECT_TRUE(hao);
  // The range table names exactly the kept edges of each position.
  std::size_t covered = 0;
  for (std::size_t p = 0; p < parse.node_edges.size(); ++p) {
    // An edge has one start, so ranges that hold only edges of their own position cannot overlap.
    // If their lengths then add up to the number of edges, no edge is left out.
    for (const auto& e : parse.edges_from(p)) EXPECT_EQ(e.start, p);
    covered += parse.node_edges[p].end - parse.node_edges[p].first;
  }
  EXPECT_EQ(covered, parse.edges.size());
}

TEST_F(SyllableLatticeTest, PruningWithoutCompleteReadingLeavesTheParse) {
  build({{kNihao, 10, {"ni'hao"}}});
  KeyParse parse = this->parse("nihv");  // no syllable reads the last keys
  // Copies from before the call, because the failed pruning must hand back the edges and the range
  // table exactly as they were.
  const auto edges = parse.edges;
  const auto ranges = parse.node_edges;
  EXPECT_EQ(prune_to_complete_paths(parse, nullptr), PruneOutcome::no_complete_path);
  EXPECT_EQ(parse.edges, edges);
  EXPECT_EQ(parse.node_edges, ranges);

  // The flag is set before the call, so the outcome does not depend on timing. The keys are
  // readable this time, which shows that cancelling is reported in place of a successful pruning.
  CancelFlag cancel{1};
  KeyParse other = this->parse("nihao");
  EXPECT_EQ(prune_to_complete_paths(other, &cancel), PruneOutcome::cancelled);
}

TEST_F(SyllableLatticeTest, NihaoRowsSortedAndReachTheEnd) {
  build({{kNihao, 10, {"ni'hao"}}, {kNi, 5, {"ni"}}, {kHao, 5, {"hao"}}});
  const KeyParse parse = this->parse("nihao");
  auto lattice = build_lattice_parallel(handle_, parse, ChineseInputLayout::letters, nullptr);
  ASSERT_TRUE(lattice) << lattice.error();
  expect_sorted(lattice->span_rows);
  EXPECT_TRUE(has_row(lattice->span_rows, id(kNihao), 0, 5));
  EXPECT_TRUE(has_row(lattice->span_rows, id(kNi), 0, 2));
  EXPECT_TRUE(has_row(lattice->span_rows, id(kHao), 2, 5));
  EXPECT_TRUE(has_row(lattice->first_word_rows, id(kNihao), 0, 5));
  // Rows for the first word must begin at position 0 and must not be narrow; 好 at [2, 5) therefore
  // belongs to span_rows alone.
  for (const auto& r : lattice->first_word_rows) {
    EXPECT_EQ(r.start, 0);
    EXPECT_FALSE(row_narrow(r));
  }
  EXPECT_EQ(longest_accepted_position(lattice->span_rows, parse, nullptr), (AcceptedPosition{false, 5}));
}

TEST_F(SyllableLatticeTest, DigitKeysReadAWord) {
  build({{kZhong, 10, {"zhong"}}, {kZhongguo, 10, {"zhong'guo"}}});
  // On a phone keypad z-h-o-n-g is 9-4-6-6-4, so five digits spell the whole syllable and the row
  // must span [0, 5).
  const KeyParse parse = digits("94664");
  auto lattice = build_lattice_parallel(handle_, parse, ChineseInputLayout::digits, nullptr);
  ASSERT_TRUE(lattice) << lattice.error();
  EXPECT_TRUE(has_row(lattice->span_rows, id(kZhong), 0, 5));
  EXPECT_EQ(longest_accepted_position(lattice->span_rows, parse, nullptr).position, 5u);

  // A second parse is made because pruning works in place and the first one is const. Digits can
  // stand for several letters, so other edges may survive too; the test asks only that zhong is
  // among them.
  KeyParse strict = digits("94664");
  ASSERT_EQ(prune_to_complete_paths(strict, nullptr), PruneOutcome::pruned);
  for (const auto& e : strict.edges) EXPECT_TRUE(e.plain());
  EXPECT_TRUE(std::any_of(strict.edges.begin(), strict.edges.end(), [&](const SyllableEdge& e) {
    return e.start == 0 && e.end == 5 && inventory().syllables[e.syllable] == "zhong";
  }));
}

TEST_F(SyllableLatticeTest, ChunksOnOneOrFourWorkersGiveTheSameLattice) {
  build({{kZhong, 10, {"zhong"}}, {kZhongguo, 20, {"zhong'guo"}}, {kGuo, 8, {"guo"}}});
  // The keys are 94664 486 three times over, zhong'guo repeated, which gives many start positions
  // with words to find.
  const KeyParse parse = digits("946644869466448694664486");
  auto starts = lattice_start_positions(parse, nullptr);
  ASSERT_TRUE(starts);
  // With fewer starts than this threshold the input would be too short to stand for the case where
  // work is shared out.
  ASSERT_GE(starts->size(), kParallelLatticeStarts);
  auto one = build_lattice_on_workers(handle_, parse, ChineseInputLayout::digits, nullptr, 1);
  auto four = build_lattice_on_workers(handle_, parse, ChineseInputLayout::digits, nullptr, 4);
  ASSERT_TRUE(one) << one.error();
  ASSERT_TRUE(four) << four.error();
  // Two empty lattices would also compare as equal, so the comparison below means something only
  // if there are rows.
  EXPECT_FALSE(one->span_rows.empty());
  EXPECT_TRUE(same_rows(one->span_rows, four->span_rows));
  EXPECT_TRUE(same_rows(one->first_word_rows, four->first_word_rows));
  // Each chunk covers its own starts, so the joined rows must still be in order across the chunk
  // borders.
  expect_sorted(four->span_rows);

  CancelFlag cancel{1};
  auto cancelled = build_lattice_on_workers(handle_, parse, ChineseInputLayout::digits, &cancel, 4);
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.error(), "cancelled");
}

TEST(LatticeRowWorkersTest, DigitAndPairedKeysShareFromTwoFreshRowsLettersNever) {
  struct Case {
    ChineseInputLayout layout;
    std::size_t fresh_rows;
    std::size_t threads;  // of 4 offered
  };
  // The border lies between one and two fresh rows: one row keeps a single thread, two rows take
  // all four offered. Letters stay on one thread even with 40 rows.
  const Case cases[] = {
      {ChineseInputLayout::digits, 0, 1},          {ChineseInputLayout::digits, 1, 1},
      {ChineseInputLayout::digits, 2, 4},          {ChineseInputLayout::digits, 40, 4},
      {ChineseInputLayout::paired_letters, 1, 1},  {ChineseInputLayout::paired_letters, 2, 4},
      {ChineseInputLayout::letters, 1, 1},         {ChineseInputLayout::letters, 2, 1},
      {ChineseInputLayout::letters, 40, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lattice_row_workers(c.layout, c.fresh_rows, 4), c.threads)
        << static_cast<int>(c.layout) << " with " << c.fresh_rows << " rows";
  }
}

// No keys is a valid input and not an error: the build succeeds without rows, and the accepted
// position is 0, where every path starts.
TEST_F(SyllableLatticeTest, EmptyInputGivesAnEmptyLattice) {
  build({{kNi, 5, {"ni"}}});
  const KeyParse empty;
  auto lattice = build_lattice_parallel(handle_, empty, ChineseInputLayout::letters, nullptr);
  ASSERT_TRUE(lattice) << lattice.error();
  EXPECT_TRUE(lattice->span_rows.empty());
  EXPECT_TRUE(lattice->first_word_rows.empty());
  EXPECT_EQ(longest_accepted_position(lattice->span_rows, empty, nullptr), (AcceptedPosition{false, 0}));
}

TEST(LongestAcceptedPositionTest, SeparatorEndsAndUnreachableRowsDoNotCount) {
  KeyParse parse;
  parse.keys = "abcdef";       // six keys
  parse.virtual_nodes = {4};   // position 4 stands for no key: 7 positions
  ASSERT_EQ(parse.position_count(), 7u);
  // The chain that counts is 0 to 2, 2 to 4, 4 to 5. If unreachable rows counted, [3, 7) would
  // give 7.
  const std::vector<LatticeRow> rows = {row(0, 2), row(2, 4), row(3, 7), row(4, 5)};
  // [3, 7) starts where nothing reaches; 4 is furthest reached but a separator; 5 counts.
  EXPECT_EQ(longest_accepted_position(rows, parse, nullptr), (AcceptedPosition{false, 5}));
  const std::vector<LatticeRow> to_separator = {row(0, 2), row(2, 4)};
  // Without the row [4, 5) the furthest position reached is 4, which stands for no key, so the
  // answer falls back to 2.
  EXPECT_EQ(longest_accepted_position(to_separator, parse, nullptr), (AcceptedPosition{false, 2}));
  CancelFlag cancel{1};
  // Cancelling is reported inside the result, so a caller has to look at this field before using
  // the position.
  EXPECT_TRUE(longest_accepted_position(rows, parse, &cancel).cancelled);
}

}  // namespace
}  // namespace tavn
