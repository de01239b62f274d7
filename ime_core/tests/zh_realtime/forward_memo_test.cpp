// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/forward_memo.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <string>
#include <vector>

#include "forward_search_fixture.h"

namespace tavn {
namespace {

using namespace forward_fixture;

// Everything of a search's result, scores as bits, so two results compare byte for byte.
std::string written(const ForwardResult& r) {
  std::string out = "expanded " + std::to_string(r.expanded) + " peak " + std::to_string(r.peak) + "\n";
  const auto bits = [](double v) { return std::to_string(std::bit_cast<std::uint64_t>(v)); };
  for (const LaneRecord& record : r.final_records) {
    out += "final " + record.text + " raw " + bits(record.raw_score) + " rank " + bits(record.rank_score) + " path";
    for (const std::uint64_t a : record.path) out += " " + std::to_string(a);
    out += "\n";
  }
  for (const auto& best : r.arc_best) out += best ? bits(*best) + " " : "- ";
  out += "\n";
  for (const auto& best : r.position_best) {
    out += best ? bits(best->raw_score) + "/" + std::to_string(best->last_word.value_or(99)) + " " : "- ";
  }
  return out;
}

// Arcs in the order a word graph lists them: start, end, word.
using Arcs = std::vector<ArcSpec>;

struct SearchRun {
  std::string result;
  std::uint64_t resumed = 0;
};

// The search over a graph, reading the memo when asked; the memo is refreshed either way.
SearchRun search(std::uint64_t positions, const Arcs& arcs, ForwardMemo& memo, bool read,
           std::optional<std::uint64_t> first_non_exact = std::nullopt) {
  Fixture f;
  f.graph(positions, arcs);
  f.state.explain = false;
  f.state.first_non_exact = first_non_exact;
  f.state.forward_memo = &memo;
  f.state.read_forward_memo = read;
  SearchRun run;
  run.resumed = read ? forward_resume_point(memo, f.state).position : 0;
  const auto done = run_forward_search(f.state, nullptr);
  EXPECT_TRUE(done) << done.error();
  run.result = done ? written(f.result()) : done.error();
  return run;
}

const Arcs kThreeKeys = {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25},
                         {"d", D, 1, 3, 0.0}, {"c", C, 2, 3, 0.0}, {"d", D, 2, 3, -1.0}};

TEST(ForwardMemo, ResumesWhereTheGraphsDifferAndChangesNothing) {
  struct Case {
    const char* name;
    std::uint64_t positions;
    Arcs arcs;
    std::optional<std::uint64_t> first_non_exact;
    std::uint64_t resumed;
  };
  const std::vector<Case> cases = {
      {"a key appended: every arc before the old end stands",
       4,
       {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25}, {"d", D, 1, 3, 0.0}, {"b", B, 1, 4, 0.0},
        {"c", C, 2, 3, 0.0}, {"d", D, 2, 3, -1.0}, {"a", A, 3, 4, 0.0}},
       std::nullopt,
       3},
      {"an arc from the start to the new end moves every index after it",
       4,
       {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 0, 4, 0.0}, {"b", B, 1, 2, -0.25}, {"d", D, 1, 3, 0.0},
        {"c", C, 2, 3, 0.0}, {"d", D, 2, 3, -1.0}, {"a", A, 3, 4, 0.0}},
       std::nullopt,
       3},
      {"an arc ending at 2 changed its bonus",
       4,
       {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.5}, {"d", D, 1, 3, 0.0}, {"c", C, 2, 3, 0.0},
        {"d", D, 2, 3, -1.0}, {"a", A, 3, 4, 0.0}},
       std::nullopt,
       2},
      {"an arc ending at 1 is new",
       4,
       {{"a", A, 0, 1, 0.5}, {"b", B, 0, 1, 0.0}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25}, {"d", D, 1, 3, 0.0},
        {"c", C, 2, 3, 0.0}, {"d", D, 2, 3, -1.0}, {"a", A, 3, 4, 0.0}},
       std::nullopt,
       1},
      {"an arc is admitted no longer",
       4,
       {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0, false}, {"b", B, 1, 2, -0.25}, {"d", D, 1, 3, 0.0},
        {"c", C, 2, 3, 0.0}, {"d", D, 2, 3, -1.0}, {"a", A, 3, 4, 0.0}},
       std::nullopt,
       2},
      {"a key taken back: the shorter graph's end bounds the resume",
       2,
       {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25}},
       std::nullopt,
       2},
      {"another first key not typed as itself reads nothing",
       4,
       {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25}, {"d", D, 1, 3, 0.0}, {"c", C, 2, 3, 0.0},
        {"d", D, 2, 3, -1.0}, {"a", A, 3, 4, 0.0}},
       1,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForwardMemo memo;
    search(3, kThreeKeys, memo, false);
    const SearchRun resumed = search(c.positions, c.arcs, memo, true, c.first_non_exact);
    EXPECT_EQ(resumed.resumed, c.resumed);
    ForwardMemo none;
    EXPECT_EQ(resumed.result, search(c.positions, c.arcs, none, false, c.first_non_exact).result);
  }
}

// The last key's search fills the memo; the next one resumes at `resume` and equals a fresh search.
void expect_resume_changes_nothing(std::uint64_t old_positions, const Arcs& old_arcs, std::uint64_t positions,
                                   const Arcs& arcs, std::uint64_t resume) {
  ForwardMemo memo;
  search(old_positions, old_arcs, memo, false);
  const SearchRun resumed = search(positions, arcs, memo, true);
  EXPECT_EQ(resumed.resumed, resume);
  ForwardMemo none;
  EXPECT_EQ(resumed.result, search(positions, arcs, none, false).result);
}

TEST(ForwardMemo, ALaterDifferenceEndingEarlierMovesTheResumeBackAgain) {
  // The arcs ending before 5 differ first at c (0, 4), then at b (1, 2), which ends earlier: the
  // search resumes at 2, and d (0, 3), the same in both, is expanded again rather than taken.
  const Arcs old_arcs = {{"a", A, 0, 1, 0.5}, {"d", D, 0, 3, 0.0}, {"c", C, 0, 4, 0.0}, {"b", B, 1, 2, -0.25},
                         {"d", D, 2, 3, 0.0}, {"a", A, 3, 4, 0.0}, {"b", B, 4, 5, 0.0}};
  const Arcs new_arcs = {{"a", A, 0, 1, 0.5}, {"d", D, 0, 3, 0.0}, {"c", C, 0, 4, -1.0}, {"b", B, 1, 2, -0.5},
                         {"d", D, 2, 3, 0.0}, {"a", A, 3, 4, 0.0}, {"b", B, 4, 5, 0.0}, {"c", C, 5, 6, 0.0}};
  expect_resume_changes_nothing(5, old_arcs, 6, new_arcs, 2);
}

TEST(ForwardMemo, APositionLeftBehindKeepsTheBestOfAllItsLanes) {
  // Position 2 holds plain records and a far better one in the lane of flagged paths; once the
  // search resumes at 4 its arcs all end before that, so only its best and count are read.
  const ArcSpec plain{"x", C, 0, 2, 0.0};
  const ArcSpec flagged{"y", D, 0, 2, 10.0, true, 0, 1};
  ASSERT_LT(lane_of(plain.mode, plain.flags), lane_of(flagged.mode, flagged.flags));
  const Arcs old_arcs = {{"a", A, 0, 1, 0.5}, plain, flagged, {"b", B, 1, 2, -0.25}, {"c", C, 2, 3, 0.0},
                         {"d", D, 3, 4, 0.0}};
  Arcs new_arcs = old_arcs;
  new_arcs.push_back({"a", A, 4, 5, 0.0});
  expect_resume_changes_nothing(4, old_arcs, 5, new_arcs, 4);
}

TEST(ForwardMemo, KeyByKeyResultsEqualFreshSearches) {
  // Five keys typed one at a time, the memo carried along; each search must equal a fresh one.
  const std::vector<Arcs> graphs = {
      {{"a", A, 0, 1, 0.5}},
      {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25}},
      kThreeKeys,
      {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25}, {"d", D, 1, 3, 0.0}, {"b", B, 1, 4, 0.0},
       {"c", C, 2, 3, 0.0}, {"d", D, 2, 3, -1.0}, {"a", A, 3, 4, 0.0}, {"d", D, 3, 4, 0.25}},
      {{"a", A, 0, 1, 0.5}, {"c", C, 0, 2, 0.0}, {"b", B, 1, 2, -0.25}, {"d", D, 1, 3, 0.0}, {"b", B, 1, 4, 0.0},
       {"c", C, 2, 3, 0.0}, {"d", D, 2, 3, -1.0}, {"a", A, 3, 4, 0.0}, {"d", D, 3, 4, 0.25}, {"c", C, 3, 5, 0.0},
       {"b", B, 4, 5, 0.0}},
  };
  ForwardMemo memo;
  std::uint64_t resumed = 0;
  for (std::size_t k = 0; k < graphs.size(); ++k) {
    SCOPED_TRACE(k);
    const std::uint64_t positions = k + 1;
    const SearchRun run = search(positions, graphs[k], memo, true);
    resumed += run.resumed;
    ForwardMemo none;
    EXPECT_EQ(run.result, search(positions, graphs[k], none, false).result);
  }
  EXPECT_EQ(resumed, 0u + 1 + 2 + 3 + 4);
}

}  // namespace
}  // namespace tavn
