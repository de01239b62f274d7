// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include <bit>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "same_lattice_arc.h"
#include "ime_core/zh_lattice/lattice_memo.h"
#include "ime_core/zh_lattice/lattice_rows.h"
#include "ime_core/zh_lattice/syllable_lattice.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;

const std::string kNihaoZhongguo = kNihao + kZhongguo;  // 你好中国

bool same_arcs(std::span<const LatticeArc> a, std::span<const LatticeArc> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!testdata::same_lattice_arc(a[i], b[i])) return false;
  }
  return true;
}

class RowResumeTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{kNi, 50, {"ni"}},
           {kHao, 40, {"hao"}},
           {kNihao, 30, {"ni'hao"}},
           {kZhong, 30, {"zhong"}},
           {kGuo, 30, {"guo"}},
           {kZhongguo, 20, {"zhong'guo"}},
           {kXian, 30, {"xian"}},
           {kXi, 20, {"xi"}},
           {kAn, 20, {"an"}},
           {kXian2, 10, {"xi'an"}},
           // A word of four syllables: paths go on past two, so replays hold deeper states.
           {kNihaoZhongguo, 5, {"ni'hao'zhong'guo"}}});
  }

  // The parse of the keys where each plain edge also comes as a typo and as a transposition,
  // which carry the same penalty: paths through them rank alike, differing in their flags.
  KeyParse parse_of(const std::string& keys, ChineseInputLayout layout) const {
    KeyParseRequest request;
    request.layout = layout;
    request.several_keys = has_several_keys(keys);
    auto parsed = parse_chinese_keys(inventory(), keys, request);
    EXPECT_TRUE(parsed) << keys;
    if (!parsed) return KeyParse{};
    KeyParse& out = *parsed;
    std::vector<SyllableEdge> edges;
    for (const SyllableEdge& e : out.edges) {
      edges.push_back(e);
      if (!e.plain()) continue;
      SyllableEdge typo = e;
      typo.typo = 1;
      edges.push_back(typo);
      SyllableEdge swapped = e;
      swapped.correction = EdgeCorrection::transposition;
      edges.push_back(swapped);
    }
    out.edges = std::move(edges);
    out.node_edges.assign(out.node_count() + 1, EdgeRange{});
    std::size_t i = 0;
    for (std::size_t node = 0; node < out.node_edges.size(); ++node) {
      const auto first = static_cast<std::uint32_t>(i);
      while (i < out.edges.size() && out.edges[i].start == node) ++i;
      out.node_edges[node] = {first, static_cast<std::uint32_t>(i)};
    }
    return std::move(out);
  }

  // The rows of the parse, keeping replays; each row resumes the matching row of `last` when given,
  // and `offered` counts the rows that were offered one.
  LatticeRows rows_of(const KeyParse& parse, std::size_t budget, const KeyParse* last_parse, const LatticeRows* last,
                      std::size_t& offered) {
    offered = 0;
    auto starts = lattice_start_positions(parse, nullptr);
    EXPECT_TRUE(starts);
    std::vector<RowResume> resumes;
    if (last != nullptr) {
      resumes.resize(parse.position_count());
      const std::size_t alike = rows_read_alike_below(*last_parse, parse);
      std::size_t arcs_at = 0;
      std::size_t initial_at = 0;
      for (std::size_t i = 0; i < last->extents.size(); ++i) {
        const RowExtent& extent = last->extents[i];
        const RowReplay* replay = last->replays[i].get();
        const auto limit = static_cast<std::uint16_t>(std::min<std::size_t>(alike, replay ? replay->below : 0));
        if (replay != nullptr && limit > extent.start && extent.start < resumes.size()) {
          resumes[extent.start] = RowResume{replay, last->storage[i].get(), std::span(last->arcs).subspan(arcs_at, extent.arcs),
                                            std::span(last->initial_arcs).subspan(initial_at, extent.initial_arcs), limit};
          ++offered;
        }
        arcs_at += extent.arcs;
        initial_at += extent.initial_arcs;
      }
    }
    LatticeQuery query(handle_, parse);
    query.replay_below = static_cast<std::uint16_t>(first_open_tail_position(inventory(), parse));
    query.resume = resumes;
    query.state_budget = budget;
    auto rows = build_lattice_rows(query, *starts);
    EXPECT_TRUE(rows) << rows.error();
    return rows ? std::move(*rows) : LatticeRows{};
  }
};

// Keys typed one at a time, each key's rows resuming the last key's, against rows built afresh.
// Budgets from one state up cut the searches at every point, before, inside and after the
// states a resumed search takes from its replay.
TEST_F(RowResumeTest, ResumedRowsAreFreshRowsAtEveryBudget) {
  struct Case {
    const char* keys;
    ChineseInputLayout layout;
  };
  const std::vector<Case> cases = {{"nihaozhongguo", ChineseInputLayout::letters},
                                   {"xainzhongugo", ChineseInputLayout::letters},
                                   {"64426946648", ChineseInputLayout::digits},
                                   {"9426946648", ChineseInputLayout::digits}};
  std::size_t resumed_whole = 0;  // with the full budget
  std::size_t resumed_cut = 0;    // with budgets that cut some search short
  std::size_t given_up = 0;       // keys where a row offered a replay searched afresh
  std::size_t built_whole = 0;    // rows after the first key, with the full budget
  for (const Case& c : cases) {
    std::vector<std::size_t> budgets(64);
    std::iota(budgets.begin(), budgets.end(), std::size_t{1});
    budgets.push_back(kRowStateBudget);
    for (const std::size_t budget : budgets) {
      const std::string keys = c.keys;
      KeyParse last_parse;
      LatticeRows last;
      for (std::size_t n = 1; n <= keys.size(); ++n) {
        const KeyParse parse = parse_of(keys.substr(0, n), c.layout);
        std::size_t offered = 0;
        LatticeRows resumed = rows_of(parse, budget, n > 1 ? &last_parse : nullptr, n > 1 ? &last : nullptr, offered);
        std::size_t none = 0;
        const LatticeRows fresh = rows_of(parse, budget, nullptr, nullptr, none);
        ASSERT_TRUE(same_arcs(resumed.arcs, fresh.arcs)) << keys.substr(0, n) << " budget " << budget;
        ASSERT_TRUE(same_arcs(resumed.initial_arcs, fresh.initial_arcs)) << keys.substr(0, n) << " budget " << budget;
        ASSERT_EQ(resumed.extents.size(), fresh.extents.size());
        for (std::size_t i = 0; i < fresh.extents.size(); ++i) {
          EXPECT_EQ(resumed.extents[i].expanded, fresh.extents[i].expanded) << keys.substr(0, n) << " budget " << budget;
          EXPECT_EQ(resumed.extents[i].reach, fresh.extents[i].reach) << keys.substr(0, n) << " budget " << budget;
        }
        (budget == kRowStateBudget ? resumed_whole : resumed_cut) += resumed.resumed;
        if (budget == kRowStateBudget && n > 1) built_whole += resumed.extents.size();
        given_up += offered > resumed.resumed ? 1 : 0;
        last_parse = parse;
        last = std::move(resumed);
      }
    }
  }
  // Alike states meet in most rows here; still most rows resume.
  EXPECT_GT(resumed_whole * 2, built_whole);
  EXPECT_GT(resumed_cut, 0u);
  EXPECT_GT(given_up, 0u);
}

}  // namespace
}  // namespace tavn
