// SPDX-License-Identifier: Apache-2.0
// The forward search over word graphs that a query builds from typed keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/base/f64_order.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_realtime/forward_search.h"

namespace tavn {
namespace {

// Turns typed keys into a word graph over a seven-word lexicon, runs the forward search on it and
// checks the sentences that come out. state_of starts a query, takes the frame from its result and
// converts that frame into a RealtimeState. The tests pass this state to run_forward_search, which
// leaves its records in forward_result and its sentences in sentence_candidates. The graph must
// therefore exist before the search, and the search must have succeeded before either result is
// read.
class ForwardSearchGraphTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    build({{"你好", 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {"好", 5, {"hao"}},
           {"号", 2, {"hao"}},
           {"你", 4, {"ni"}},
           {"泥", 1, {"ni"}},
           {"们", 6, {"men"}}});
  }

  RealtimeState state_of(std::string_view keys, ChineseInputLayout layout = ChineseInputLayout::letters) {
    RealtimeQuery query;
    query.keys = keys;
    query.layout = layout;
    query.desired_count = 5;
    query.explain = true;
    auto start = start_realtime_query(handle_, query);
    EXPECT_TRUE(start) << start.error();
    // The started query holds one of several alternatives, so the pointer is null both when the
    // start failed and when it produced something other than a frame.
    auto* frame = start ? std::get_if<RealtimeFrame>(&*start) : nullptr;
    EXPECT_NE(frame, nullptr) << keys;
    // EXPECT_NE records the failure but does not stop, so this return keeps the null frame from
    // being dereferenced below.
    if (frame == nullptr) return {};
    auto state = realtime_state_of_frame(handle_, query, std::move(*frame), nullptr);
    EXPECT_TRUE(state) << state.error();
    return state ? std::move(*state) : RealtimeState{};
  }
};

TEST_F(ForwardSearchGraphTest, SentencesOfTypedKeys) {
  struct Case {
    const char* keys;
    ChineseInputLayout layout;
    std::uint64_t key_count;
  };
  using enum ChineseInputLayout;
  // The count includes a typed apostrophe: "nihao" has 5 keys and "ni'hao" has 6. On a phone
  // keypad 64426 spells nihao, so the digit layout must reach the same sentences.
  for (const Case& c : {Case{"nihao", letters, 5}, Case{"ni'hao", letters, 6}, Case{"64426", digits, 5}}) {
    RealtimeState state = state_of(c.keys, c.layout);
    ASSERT_TRUE(state.graph) << c.keys;
    ASSERT_TRUE(run_forward_search(state, nullptr)) << c.keys;
    const auto& sentences = state.sentence_candidates;
    ASSERT_FALSE(sentences.empty()) << c.keys;
    std::vector<std::string> texts;
    for (const RealtimeCandidate& s : sentences) {
      texts.push_back(s.display.text);
      EXPECT_EQ(s.display.key_count, c.key_count) << c.keys;
      EXPECT_GE(std::get<SentenceOrigin>(s.origin).arc_path.size(), 2u);
    }
    // Two single characters; the whole-input words are never sentences of one arc.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "你好"), texts.end()) << c.keys;
    // The lexicon has no entry for 拟 alone, so this text exists only as a whole-input word and
    // cannot be composed, while 你好 can come from 你 and 好.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "拟好"), texts.end()) << c.keys;
    const auto ni_hao = std::find_if(sentences.begin(), sentences.end(),
                                     [](const RealtimeCandidate& s) { return s.display.text == "你好"; });
    EXPECT_EQ(ni_hao->display.readings, "ni'hao") << c.keys;
    // Tokens are joined by the unit separator 0x1F, readings by an apostrophe.
    EXPECT_EQ(ni_hao->display.tokens, "你\x1F好") << c.keys;
    // "你好" is a whole-input word, so the sentence of its characters keeps its rank, while
    // "泥号" loses the single-character penalty.
    const auto ni_hao_record = std::find_if(state.forward_result->final_records.begin(),
                                            state.forward_result->final_records.end(),
                                            [](const LaneRecord& r) { return r.text == "你好"; });
    ASSERT_NE(ni_hao_record, state.forward_result->final_records.end());
    EXPECT_TRUE(ni_hao_record->single_character);
    EXPECT_TRUE(state.whole_texts->all.contains("你好")) << c.keys;
    const auto mud = std::find_if(sentences.begin(), sentences.end(),
                                  [](const RealtimeCandidate& s) { return s.display.text == "泥号"; });
    ASSERT_NE(mud, sentences.end()) << c.keys;
    EXPECT_LE(mud->rank_score, mud->raw_score - 1.8) << c.keys;
    EXPECT_TRUE(std::is_sorted(sentences.begin(), sentences.end(), [](const auto& a, const auto& b) {
      return f64_descending_before(a.rank_score, b.rank_score);
    })) << c.keys;
    ASSERT_FALSE(state.trace_lines.empty());
    // rfind with position 0 can match only at the start, so this tests a prefix of the last trace
    // line.
    EXPECT_EQ(state.trace_lines.back().rfind(R"({"kind":"realtime_forward","lane_width":32,)", 0), 0u);
  }
}

TEST_F(ForwardSearchGraphTest, TheSearchAfterTheScoresOfTheSameState) {
  RealtimeState state = state_of("nihaomen");
  ASSERT_TRUE(run_forward_search(state, nullptr));
  const ForwardResult& r = *state.forward_result;
  EXPECT_EQ(r.arc_best.size(), state.graph->arcs.size());
  // There is one slot more than position_count. The loop below stops before that last slot because
  // it also indexes outgoing.
  EXPECT_EQ(r.position_best.size(), state.graph->position_count + 1);
  ASSERT_FALSE(state.sentence_candidates.empty());
  EXPECT_EQ(state.sentence_candidates.front().display.text, "你好们");
  // Every arc that leaves a reached position was scored.
  for (std::uint64_t p = 0; p < state.graph->position_count; ++p) {
    // A position without a best value was not reached, so nothing is expected of the arcs leaving
    // it.
    if (!r.position_best[p]) continue;
    for (const std::uint64_t a : state.graph->outgoing[p]) {
      if (state.graph->admitted[a] != 0) {
        EXPECT_TRUE(r.arc_best[a].has_value()) << a;
      }
    }
  }
}

}  // namespace
}  // namespace tavn
