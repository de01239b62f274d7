// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_lattice/lattice_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <numeric>
#include <set>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/lattice_fixture.h"
#include "same_lattice_arc.h"
#include "ime_core/base/worker_scope.h"
#include "ime_core/zh_lattice/user_readings.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;

class LatticeRowsTest : public testdata::LatticeFixture {
 protected:
  // The query is made anew for each call from the handle as it is at that moment, so tests may set
  // priors or learn readings up to the call.
  Result<LatticeRows> rows(const KeyParse& parse, std::vector<std::uint64_t> positions,
                           const CancelFlag* cancel = nullptr) {
    LatticeQuery query(handle_, parse, cancel);
    return build_lattice_rows(query, positions);
  }

  // The arcs of the word over [start, end) with the class bits.
  static std::vector<LatticeArc> find(const std::vector<LatticeArc>& arcs, std::uint32_t word, std::uint16_t start,
                                      std::uint16_t end) {
    // One word can have several arcs over the same span, one for each class of path, so tests pick
    // by flags or exactness rather than expect a single arc.
    std::vector<LatticeArc> found;
    std::copy_if(arcs.begin(), arcs.end(), std::back_inserter(found),
                 [&](const LatticeArc& a) { return a.word == word && a.start == start && a.end == end; });
    return found;
  }
};

TEST_F(LatticeRowsTest, PlainPathsCarryNoPenaltyAndAreExact) {
  build({{kNihao, 10, {"ni'hao"}}, {kNi, 5, {"ni"}}, {kHao, 5, {"hao"}}});
  // The weight is a binary fraction, so the exact comparison with the score below is free of
  // rounding.
  set_prior(kNihao, "ni'hao", -0.125);
  const KeyParse parse = this->parse("nihao");
  auto got = rows(parse, {0});
  ASSERT_TRUE(got) << got.error();

  auto nihao = find(got->arcs, id(kNihao), 0, 5);
  ASSERT_EQ(nihao.size(), 1u);
  EXPECT_EQ(nihao[0].text, "ni'hao");
  EXPECT_EQ(nihao[0].score, -0.125);  // the path's 0.0 plus the reading prior
  EXPECT_EQ(nihao[0].exact, 1);
  // Keys of the letter layout are not exact letters: longer syllables mark the class.
  EXPECT_EQ(nihao[0].flags, (PathFlags{0, 0, 0, 0, kClassInexact}));
  // ni ends at 2 and hao at 5; places past the last syllable stay 0.
  EXPECT_EQ(nihao[0].ends, (SyllableEnds{2, 5, 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(nihao[0].segments.size(), 2u);
  EXPECT_EQ(nihao[0].segments[0]->text, "ni");
  EXPECT_EQ(nihao[0].segments[1]->text, "hao");

  // Other arcs of ni over the same two keys are allowed. One of them must be the plain path, whose
  // score is 0.0 since ni has no prior.
  auto ni = find(got->arcs, id(kNi), 0, 2);
  ASSERT_FALSE(ni.empty());
  EXPECT_TRUE(std::any_of(ni.begin(), ni.end(), [](const LatticeArc& a) { return a.exact == 1 && a.score == 0.0; }));
  // Row 0 hands every arc to the initial arcs as well.
  EXPECT_EQ(got->initial_arcs.size(), got->arcs.size());
}

TEST_F(LatticeRowsTest, FuzzyThenPartialSyllableScoresAndFlags) {
  build({{kZhongguo, 10, {"zhong'guo"}}, {kZhong, 10, {"zhong"}}});
  // The keys zong are read as zhong through the fuzzy pair, and the last g is left to stand for
  // guo in two ways, as a partial syllable and as an unfinished tail.
  const KeyParse parse = this->parse("zongg", fuzzy_bits::z_zh);
  auto got = rows(parse, {0});
  ASSERT_TRUE(got) << got.error();
  auto zhongguo = find(got->arcs, id(kZhongguo), 0, 5);
  const auto partial = std::find_if(zhongguo.begin(), zhongguo.end(),
                                    [](const LatticeArc& a) { return (a.flags.cls & kClassPartial) != 0; });
  ASSERT_NE(partial, zhongguo.end());
  // The -1.05 appears in both scores of this test and belongs to the fuzzy zong, while -3.5 is the
  // price of reading g as a partial syllable. The sum is about -4.55.
  EXPECT_EQ(partial->score, -3.5 + -1.05);
  EXPECT_EQ(partial->exact, 0);
  EXPECT_EQ(partial->flags.adjusted, 1);
  EXPECT_EQ(partial->flags.nonplain, 0);
  EXPECT_EQ(partial->flags.corrected, 0);
  // The unfinished "g" completes to guo too: one added letter and the tail's own letter.
  const auto tail = std::find_if(zhongguo.begin(), zhongguo.end(),
                                 [](const LatticeArc& a) { return a.flags.cls == kClassInexact; });
  ASSERT_NE(tail, zhongguo.end());
  // Completing g to guo adds two letters and costs -4.0; with the fuzzy -1.05 that makes about
  // -5.05, less than the partial reading. The comparison is exact and -1.05 has no exact double,
  // so the grouping of the sum can matter.
  EXPECT_EQ(tail->score, 1 * -2.0 + (-2.0 + -1.05));
  EXPECT_EQ(tail->ends, (SyllableEnds{4, 5, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tail->segments.back()->kind, SegmentKind::open);
}

TEST_F(LatticeRowsTest, KeysCrossedOverASyllableBoundaryReadThroughCrossEdges) {
  build({{kNihao, 10, {"ni'hao"}}, {kNi, 5, {"ni"}}});
  KeyParseRequest request;
  request.correction = CorrectionLevel::all;
  request.several_keys = true;
  // The h of hao comes before the i of ni, so the swapped pair lies across the boundary between
  // the two syllables. Correction at level all is asked for to let the parse offer such edges.
  auto parse = parse_chinese_keys(inventory(), "nhiao", request);  // "nih" typed as "nhi"
  ASSERT_TRUE(parse);
  auto got = rows(*parse, {0});
  ASSERT_TRUE(got) << got.error();
  auto nihao = find(got->arcs, id(kNihao), 0, static_cast<std::uint16_t>(parse->position_count()));
  // The word may also be reached in other ways over the same keys, so the arc is picked by the
  // flag of a path through a cross.
  const auto crossed = std::find_if(nihao.begin(), nihao.end(), [](const LatticeArc& a) { return a.flags.kind2 == 1; });
  ASSERT_NE(crossed, nihao.end());
  EXPECT_EQ(crossed->flags.nonplain, 1);
  EXPECT_EQ(crossed->score, -4.5);  // the head of the cross costs, its tail does not
  EXPECT_EQ(crossed->exact, 0);
}

TEST_F(LatticeRowsTest, EmptyCancelledAndOutOfRangeCalls) {
  build({{kNi, 5, {"ni"}}});
  const KeyParse parse = this->parse("ni");
  // The flag is set before any call. With no positions there is no row to stop, so the first call
  // succeeds with empty lists; with position 0 the same flag cancels.
  CancelFlag cancel{1};
  auto none = rows(parse, {}, &cancel);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->arcs.empty());
  EXPECT_TRUE(none->initial_arcs.empty());
  EXPECT_TRUE(lattice_cancelled(rows(parse, {0}, &cancel)));
  // Two keys have the positions 0 and 1; 2 is the end of the input, and no row starts there.
  auto beyond = rows(parse, {2});
  ASSERT_FALSE(beyond);
  EXPECT_EQ(beyond.error(), kPositionBeyondInput);

  // Position 0 is valid for these keys, so the error can only come from the engine, which is built
  // from English tables and has no prefix index for Chinese.
  testdata::ImlxTables tables;
  tables.language = "en";
  tables.words = {"ni"};
  EngineHandle english = make_engine_handle(testdata::engine_from_tables(tables));
  LatticeQuery query(english, parse);
  const std::vector<std::uint64_t> zero = {0};
  auto missing = build_lattice_rows(query, zero);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), kMissingPrefixIndex);
}

TEST_F(LatticeRowsTest, RowsWithoutWordsAreEmptyAndOnlyRowZeroGivesInitialArcs) {
  build({{kNi, 5, {"ni"}}, {kHao, 5, {"hao"}}});
  const KeyParse parse = this->parse("nihao");
  // Position 1 is the i inside ni. It gives an empty row, not an error, and position 2 gives hao.
  // Neither is row 0, so the initial arcs stay empty even though arcs were found.
  auto got = rows(parse, {1, 2});
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->initial_arcs.empty());
  ASSERT_FALSE(got->arcs.empty());
  for (const LatticeArc& a : got->arcs) EXPECT_EQ(a.start, 2);  // nothing begins at position 1
}

TEST_F(LatticeRowsTest, PathsStopAtEightSyllables) {
  // Nine keys a fit both words key for key. The path of the first fills all eight places of
  // SyllableEnds, and the second would need a ninth.
  const std::string eight = "a'a'a'a'a'a'a'a";
  build({{"eight", 1, {eight}}, {"nine", 1, {eight + "'a"}}});
  const KeyParse parse = this->parse("aaaaaaaaa");
  auto got = rows(parse, {0});
  ASSERT_TRUE(got) << got.error();
  auto eights = find(got->arcs, id("eight"), 0, 8);
  ASSERT_FALSE(eights.empty());
  EXPECT_EQ(eights[0].ends, (SyllableEnds{1, 2, 3, 4, 5, 6, 7, 8}));
  // Paths are not cut short to fit: the longer word is missing altogether rather than given with
  // eight ends.
  EXPECT_TRUE(std::none_of(got->initial_arcs.begin(), got->initial_arcs.end(),
                           [&](const LatticeArc& a) { return a.word == id("nine"); }));
}

TEST_F(LatticeRowsTest, NodeContributesAtMostFourHundredWords) {
  std::vector<testdata::LatticeWord> words;
  for (int i = 0; i < 1000; ++i) {
    char text[8];
    // Four digits with leading zeros make the names sort as they are numbered, so the ids 0 to 399
    // expected below are w0000 to w0399.
    std::snprintf(text, sizeof text, "w%04d", i);
    words.push_back({text, 1, {"ni"}});
  }
  build(words);
  const KeyParse parse = this->parse("ni");
  auto got = rows(parse, {0});
  ASSERT_TRUE(got) << got.error();
  std::vector<std::uint32_t> searched;
  // The open tail "ni" offers all 1000 words at -2.0; the searched node only its first 400, at 0.0.
  for (const LatticeArc& a : got->initial_arcs) {
    // Both sources give arcs over the same two keys. Exactness tells them apart: the searched node
    // reads ni as typed, while an arc from the open tail is not exact.
    if (a.end == 2 && a.exact == 1) searched.push_back(a.word);
  }
  std::sort(searched.begin(), searched.end());
  std::vector<std::uint32_t> first(400);
  std::iota(first.begin(), first.end(), 0u);
  EXPECT_EQ(searched, first);
}

// "bbbbb": every key abbreviates the same n syllables. Learned readings spell every four of them
// followed by ba, so each path of up to four syllables continues; the row pops the root, n + n^2
// + n^3 shorter paths and then only as many four-syllable paths as the budget has left, each
// of which finds its one reading word.
TEST_F(LatticeRowsTest, RowStopsWhenItsStateBudgetIsSpent) {
  // The lexicon holds no word for these keys, so the words counted below come from the readings
  // alone.
  build({{"x", 1, {"ma"}}});
  const KeyParse parse = this->parse("bbbbb");
  std::vector<std::string> syllables;
  for (const SyllableEdge& e : parse.edges_from(0)) syllables.push_back(inventory().syllables[e.syllable]);
  const std::size_t n = syllables.size();
  // With n = 10 there are 1 + 10 + 100 + 1000 = 1111 shorter paths and 10000 of four syllables.
  // With too few syllables the row would finish inside its budget and the test would not reach the
  // limit.
  ASSERT_GE(n, 10u);
  std::vector<testdata::LearnedReading> readings;
  for (std::size_t i = 0; i < n * n * n * n; ++i) {
    std::string spelling;
    // The number i is read as four digits in base n, lowest first, and each digit picks a
    // syllable. With n = 10, i = 1234 picks syllables 4, 3, 2 and 1. So every i gives a different
    // spelling and every combination appears once.
    for (std::size_t k = 0, rest = i; k < 4; ++k, rest /= n) spelling += syllables[rest % n] + "'";
    readings.push_back({"r" + std::to_string(i), {{spelling + "ba", 1.0}}});
  }
  learn_readings(readings);
  auto got = rows(parse, {0});
  ASSERT_TRUE(got) << got.error();
  std::set<std::uint32_t> found;
  for (const LatticeArc& a : got->initial_arcs) {
    // Only words of readings that use all five keys count. Each has its own name and one spelling,
    // so the size of the set is the number of four-syllable paths that were continued before the
    // budget ran out.
    if (a.end == 5 && (a.word & kReadingWordBit) != 0) found.insert(a.word);
  }
  EXPECT_EQ(found.size(), kRowStateBudget - (1 + n + n * n + n * n * n));
}

TEST_F(LatticeRowsTest, ReadingSpellingsLeadPathsOffTheIndex) {
  build({{kZi, 5, {"zi"}}});
  // The lexicon knows only zi, so nothing in its index continues zi with ding. The path has to be
  // kept going by the spelling of the reading.
  learn_readings({{"\xE8\x87\xAA\xE5\xAE\x9A", {{"zi'ding", 2.0}}}});  // 自定
  const KeyParse parse = this->parse("ziding");
  auto got = rows(parse, {0});
  ASSERT_TRUE(got) << got.error();
  auto learned = find(got->arcs, reading_word_id(0), 0, 6);
  ASSERT_FALSE(learned.empty());
  EXPECT_EQ(learned[0].text, "zi'ding");
  EXPECT_EQ(learned[0].exact, 1);
  // The weight 2.0 of the reading does not enter the score of the arc.
  EXPECT_EQ(learned[0].score, 0.0);
}

TEST_F(LatticeRowsTest, ChunksOnWorkersEqualOneRun) {
  build({{kNihao, 10, {"ni'hao"}}, {kNi, 50, {"ni"}}, {kHao, 40, {"hao"}}, {kZhongguo, 30, {"zhong'guo"}},
         {kZhong, 20, {"zhong"}}, {kRen, 25, {"ren"}}, {"\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA", 3, {"zhong'guo'ren"}}});
  learn_readings({{"x", {{"hao'zhong", 1.0}}}, {"y", {{"guo'ren", 2.0}, {"guo", 1.0}}}});
  const KeyParse parse = this->parse("nihaozhongguoren");
  std::vector<std::uint64_t> positions(parse.position_count());
  std::iota(positions.begin(), positions.end(), 0u);
  LatticeQuery query(handle_, parse);
  auto whole = build_lattice_rows(query, positions);
  ASSERT_TRUE(whole) << whole.error();
  ASSERT_FALSE(whole->arcs.empty());

  const std::span<const std::uint64_t> all(positions);
  // The 16 positions are cut into 0 to 5, 6 to 10 and 11 to 15. The tasks hold a pointer to the
  // one query and spans into positions, so both must outlive the workers.
  const std::vector<LatticeRowsTask> tasks = {
      {&query, all.subspan(0, 6)}, {&query, all.subspan(6, 5)}, {&query, all.subspan(11)}};
  WorkerScope<LatticeRows> scope;
  for (std::size_t i = 1; i < tasks.size(); ++i) {
    // The index is captured by value because the loop moves on while the worker may not have
    // started; tasks stays unchanged until the join and can be captured by reference.
    scope.spawn("lattice-" + std::to_string(i), [&, i] { return lattice_rows_task(tasks[i]); });
  }
  // The calling thread does the first chunk itself and joins the others after it.
  auto first = lattice_rows_task(tasks[0]);
  auto others = scope.join_all();
  ASSERT_TRUE(first && others);
  LatticeRows joined = std::move(*first);
  // Chunks are appended in the order they were spawned, which is the order of their positions.
  // Only the chunk with position 0 brings initial arcs, so appending those cannot mix rows either.
  for (LatticeRows& chunk : *others) {
    joined.arcs.insert(joined.arcs.end(), chunk.arcs.begin(), chunk.arcs.end());
    joined.initial_arcs.insert(joined.initial_arcs.end(), chunk.initial_arcs.begin(), chunk.initial_arcs.end());
  }
  ASSERT_EQ(joined.arcs.size(), whole->arcs.size());
  ASSERT_EQ(joined.initial_arcs.size(), whole->initial_arcs.size());
  for (std::size_t i = 0; i < joined.arcs.size(); ++i) EXPECT_TRUE(testdata::same_lattice_arc(joined.arcs[i], whole->arcs[i])) << i;
  for (std::size_t i = 0; i < joined.initial_arcs.size(); ++i) {
    EXPECT_TRUE(testdata::same_lattice_arc(joined.initial_arcs[i], whole->initial_arcs[i])) << i;
  }
}

// Rows shared out one at a time come back in position order, as one run gives them, and a failed
// row fails the call whichever worker met it.
TEST_F(LatticeRowsTest, RowsSharedByWorkersEqualOneRun) {
  build({{kNihao, 10, {"ni'hao"}}, {kNi, 50, {"ni"}}, {kHao, 40, {"hao"}}, {kZhongguo, 30, {"zhong'guo"}},
         {kZhong, 20, {"zhong"}}, {kRen, 25, {"ren"}}, {"\xE4\xB8\xAD\xE5\x9B\xBD\xE4\xBA\xBA", 3, {"zhong'guo'ren"}}});
  learn_readings({{"x", {{"hao'zhong", 1.0}}}, {"y", {{"guo'ren", 2.0}, {"guo", 1.0}}}});
  const KeyParse parse = this->parse("nihaozhongguoren");
  std::vector<std::uint64_t> all(parse.position_count());
  std::iota(all.begin(), all.end(), 0u);
  std::vector<std::uint64_t> beyond = all;
  // The bad position, 16 + 3 = 19, stands in the middle with good rows on both sides, so several
  // workers may be busy when one of them meets it.
  beyond.insert(beyond.begin() + 9, parse.position_count() + 3);
  struct Case {
    const char* name;
    std::vector<std::uint64_t> positions;
    std::size_t workers;
    bool fails = false;
  };
  const std::vector<Case> cases = {
      {"one worker", all, 1},
      {"two workers", all, 2},
      {"more workers than rows", {std::vector<std::uint64_t>(all.begin(), all.begin() + 3)}, 8},
      {"rows out of order", {5, 0, 12, 3}, 4},
      {"a position beyond the input", beyond, 4, true},
  };
  // One query serves the single run and all the workers of every case, so building rows must leave
  // nothing in it that changes a later result.
  LatticeQuery query(handle_, parse);
  for (const Case& c : cases) {
    auto one = build_lattice_rows(query, c.positions);
    auto shared = build_lattice_rows_shared(query, c.positions, c.workers);
    if (c.fails) {
      ASSERT_FALSE(one) << c.name;
      ASSERT_FALSE(shared) << c.name;
      EXPECT_EQ(shared.error(), kPositionBeyondInput) << c.name;
      continue;
    }
    ASSERT_TRUE(one && shared) << c.name;
    // A case without arcs would pass the comparisons below without testing anything.
    ASSERT_FALSE(one->arcs.empty()) << c.name;
    ASSERT_EQ(shared->arcs.size(), one->arcs.size()) << c.name;
    ASSERT_EQ(shared->initial_arcs.size(), one->initial_arcs.size()) << c.name;
    for (std::size_t i = 0; i < one->arcs.size(); ++i) EXPECT_TRUE(testdata::same_lattice_arc(shared->arcs[i], one->arcs[i])) << c.name << i;
    for (std::size_t i = 0; i < one->initial_arcs.size(); ++i) {
      EXPECT_TRUE(testdata::same_lattice_arc(shared->initial_arcs[i], one->initial_arcs[i])) << c.name << i;
    }
    // There is one extent for each position asked for, in the order asked: for 5, 0, 12, 3 the
    // starts come back as 5, 0, 12, 3 and not sorted.
    ASSERT_EQ(shared->extents.size(), c.positions.size()) << c.name;
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
      const RowExtent& a = shared->extents[i];
      const RowExtent& b = one->extents[i];
      EXPECT_EQ(a.start, c.positions[i]) << c.name;
      EXPECT_EQ(std::tie(a.start, a.expanded, a.reach, a.arcs, a.initial_arcs),
                std::tie(b.start, b.expanded, b.reach, b.arcs, b.initial_arcs))
          << c.name << i;
    }
  }
}

}  // namespace
}  // namespace tavn
