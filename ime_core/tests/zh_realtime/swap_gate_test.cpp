// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/swap_gate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ime_core/zh_realtime/forward_search.h"
#include "ime_core/zh_realtime/trace_json.h"
#include "zh_candidates/realtime_candidates.h"

namespace tavn {
namespace {

using testdata::with_readings;

// Hand-built candidates go through find_best_candidate and apply_swap_gate, and the tests check
// which of them end up as chosen, second and anchors. A candidate with flag bit 0 clear is
// literal. The best literal one leads, and the best flagged one challenges it if its rank reaches
// a floor below the leader. A margin then decides whether the challenger takes the lead, after
// which the anchors are put in order. The outcome is read from the returned decision and from the
// trace lines, which the gate writes into the same state it reads, so a second call on one state
// adds to them.
RealtimeCandidate sentence(std::string text, double rank, std::vector<std::uint64_t> path, std::uint8_t bits = 0,
                           std::uint8_t mode = 0) {
  return testdata::sentence_candidate(std::move(text), rank, std::move(path), bits, mode);
}

RealtimeCandidate whole(std::string text, double rank, std::uint64_t first_index, std::uint8_t bits = 0) {
  return testdata::whole_candidate(std::move(text), rank, first_index, bits);
}

// A state whose forward search has already run, so the gate only reads the candidates given.
struct GateState {
  RealtimeState state;
  GateState(std::vector<RealtimeCandidate> sentences, std::vector<RealtimeCandidate> wholes) {
    state.forward_result = std::make_shared<const ForwardResult>();
    state.sentence_candidates = std::move(sentences);
    state.whole_candidates = std::move(wholes);
    // Trace lines are written only while this is on, so a test that expects none shows that the
    // gate had nothing to record.
    state.explain = true;
  }
};

TEST(SwapGateFind, BestPassingCandidateAndTheFirstOfEqualOnes) {
  // 丙 has the top rank, 3.0, and bit 0 set. The default filter does not look at that bit, so 丙
  // wins the first search.
  GateState g({sentence("甲", 1.0, {0, 1}), sentence("乙", 1.0, {0, 1}), sentence("丙", 3.0, {0, 2}, 1)},
              {whole("丁", 1.0, 0), whole("戊", 2.0, 1)});
  auto best = find_best_candidate(g.state, CandidateFilter{}, nullptr);
  ASSERT_TRUE(best && *best);
  EXPECT_EQ((*best)->display.text, "丙");

  CandidateFilter literal;
  // Requiring bit 0 clear drops 丙, which leaves 戊 at 2.0 ahead of the three candidates at 1.0.
  literal.required_flag_bit0 = kFlagBit0Clear;
  best = find_best_candidate(g.state, literal, nullptr);
  ASSERT_TRUE(best && *best);
  EXPECT_EQ((*best)->display.text, "戊");

  literal.excluded_texts = {"戊"};
  best = find_best_candidate(g.state, literal, nullptr);
  ASSERT_TRUE(best && *best);
  EXPECT_EQ((*best)->display.text, "甲");  // equal to 乙 and before the whole 丁

  // No match is a success with an empty inner value. Callers have to test both levels, since the
  // outer one is false only on an error.
  literal.text = "无";
  best = find_best_candidate(g.state, literal, nullptr);
  ASSERT_TRUE(best);
  EXPECT_FALSE(*best);

  // A nonzero flag means cancelled, and the search then returns an error even though candidates
  // would pass the filter.
  CancelFlag cancel{1};
  best = find_best_candidate(g.state, CandidateFilter{}, &cancel);
  ASSERT_FALSE(best);
  EXPECT_EQ(best.error(), "cancelled");
}

TEST(SwapGate, NoCandidateDecidesNothing) {
  GateState g({}, {});
  auto out = apply_swap_gate(g.state, "ab", nullptr);
  ASSERT_TRUE(out) << out.error();
  EXPECT_TRUE(out->anchors.empty());
  EXPECT_TRUE(out->anchor_texts.empty());
  EXPECT_FALSE(out->chosen);
  EXPECT_FALSE(out->second);
  EXPECT_FALSE(out->exclude_flagged);
  // With nothing to weigh, the requirement stays at bit 0 clear, the same value a literal leader
  // gives when it keeps the lead.
  EXPECT_EQ(out->required_flag_bit0, kFlagBit0Clear);
  EXPECT_TRUE(g.state.trace_lines.empty());
}

TEST(SwapGate, LoneLiteralLeaderIsRejectedWithItsFloor) {
  RealtimeCandidate leader = sentence("你好", 2.0, {1, 2});
  leader.display.readings = "ni'hao";
  leader.display.tokens = "你\x1f好";
  // A non-literal candidate just under the window is no challenger.
  GateState g({leader}, {whole("泥", std::nextafter(1.0, 0.0), 0, 1)});
  auto out = apply_swap_gate(g.state, "nihao", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_TRUE(out->chosen);
  EXPECT_EQ(out->chosen->display.text, "你好");
  // The leader has rank 2.0 and the floor is 1.0. The flagged whole sits one representable step
  // below 1.0, so it is neither second nor an anchor.
  EXPECT_FALSE(out->second);
  EXPECT_EQ(out->required_flag_bit0, kFlagBit0Clear);
  ASSERT_EQ(out->anchors.size(), 1u);
  EXPECT_EQ(out->anchors[0].display.text, "你好");
  EXPECT_EQ(out->anchor_texts, OrderedTexts{"你好"});
  ASSERT_EQ(g.state.trace_lines.size(), 1u);
  // Scores are written as the hex bits of the double, so the comparison is exact: 4000000000000000
  // is 2.0, 3ff8000000000000 is 1.5 and 3ff0000000000000 is 1.0.
  EXPECT_EQ(g.state.trace_lines[0],
            R"({"kind":"swap_gate_rejected","literal":{"rank_score_bits":"4000000000000000",)"
            R"("raw_score_bits":"3ff8000000000000","ui_score_bits":"3ff0000000000000","flags":0,"mode":0,)"
            R"("origin":{"kind":"sentence","class":0,"path":[1, 2]},)"
            R"("action":[{"w":"你好","s":1.000000000000,"p":"ni'hao","t":"你\u001f好"}]},)"
            R"("admission_floor_bits":"3ff0000000000000","swapped_at_or_above_floor":false})");

  g.state.explain = false;
  // The first call left its line here, so without this the check for an empty trace would fail
  // whatever the second call did.
  g.state.trace_lines.clear();
  ASSERT_TRUE(apply_swap_gate(g.state, "nihao", nullptr));
  EXPECT_TRUE(g.state.trace_lines.empty());
}

TEST(SwapGate, ChallengerExactlyAtTheFloorIsWeighedAndWritten) {
  // Bit 0 makes this a challenger and bit 1 gives it the smaller margin of 1.5. All four bits are
  // written as "flags":11.
  const RealtimeCandidate challenger = whole("泥", 1.0, 3, 0b1011);
  GateState g({sentence("你好", 2.0, {1, 2}, 0, 1)}, {challenger});
  auto out = apply_swap_gate(g.state, "nihao", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_TRUE(out->chosen && out->second);
  // Reaching the floor only earns a comparison. To lead, the challenger would need 2.0 + 1.5 =
  // 3.5, and it has 1.0.
  EXPECT_EQ(out->chosen->display.text, "你好");
  EXPECT_EQ(out->second->display.text, "泥");
  EXPECT_EQ(out->required_flag_bit0, kFlagBit0Clear);
  ASSERT_EQ(g.state.trace_lines.size(), 1u);
  EXPECT_EQ(g.state.trace_lines[0],
            R"({"kind":"swap_gate","literal":{"rank_score_bits":"4000000000000000",)"
            R"("raw_score_bits":"3ff8000000000000","ui_score_bits":"3ff0000000000000","flags":0,"mode":1,)"
            R"("origin":{"kind":"sentence","class":1,"path":[1, 2]},"action":[{"w":"你好","s":1.000000000000}]},)"
            R"("swapped":{"rank_score_bits":"3ff0000000000000","raw_score_bits":"3fe0000000000000",)"
            R"("ui_score_bits":"3ff0000000000000","flags":11,"mode":0,"origin":{"kind":"whole","first_index":3},)"
            R"("action":[{"w":"泥","s":1.000000000000}]},"margin_bits":"3ff8000000000000"})");
  // The record formatted on its own is the same object that the trace line holds under "swapped".
  EXPECT_EQ(format_score_record(challenger),
            R"({"rank_score_bits":"3ff0000000000000","raw_score_bits":"3fe0000000000000",)"
            R"("ui_score_bits":"3ff0000000000000","flags":11,"mode":0,"origin":{"kind":"whole","first_index":3},)"
            R"("action":[{"w":"泥","s":1.000000000000}]})");
  // Two anchors: the leader, then the challenger kept beside it.
  ASSERT_EQ(out->anchors.size(), 2u);
  EXPECT_EQ(out->anchors[0].display.text, "你好");
  EXPECT_EQ(out->anchors[1].display.text, "泥");
}

// The challenger takes over once its rank reaches the leader's rank plus the margin. That margin
// is 0 if the leader has bit 2, otherwise 1.5 if the challenger has bit 1, otherwise 3.0. The
// leader's rank is 0 here, so the challenger's rank is the whole difference: 2.5 stays below 3.0,
// while 3.0 meets it.
TEST(SwapGate, MarginDecidesTheLead) {
  struct Case {
    const char* name;
    std::uint8_t leader_bits, challenger_bits;
    double challenger_rank;
    double margin;
    const char* chosen;
    bool second;
    // The requirement loosens to either value of bit 0 when the margin is met, and second is then
    // empty. The equal-rank row shows that this follows the margin and not the winner: 0.0 meets a
    // margin of 0, yet sorting still puts the literal sentence first.
    std::uint8_t required;
  };
  // Leader: a sentence of rank 0 whose path is {1, 2}; challenger: a whole of first index 0.
  const Case cases[] = {
      {"plain margin, below", 0, 1, 2.5, 3.0, "lit", true, kFlagBit0Clear},
      {"plain margin, at", 0, 1, 3.0, 3.0, "chal", false, kFlagBit0Either},
      {"bit 1 margin, below", 0, 0b0011, 1.25, 1.5, "lit", true, kFlagBit0Clear},
      {"bit 1 margin, at", 0, 0b0011, 1.5, 1.5, "chal", false, kFlagBit0Either},
      {"leader bit 2, higher", 0b0100, 0b0011, 0.25, 0.0, "chal", false, kFlagBit0Either},
      {"leader bit 2, equal: the sentence stays", 0b0100, 1, 0.0, 0.0, "lit", false, kFlagBit0Either},
      {"leader bit 2, below", 0b0100, 1, -0.5, 0.0, "lit", true, kFlagBit0Clear},
  };
  for (const Case& c : cases) {
    GateState g({sentence("lit", 0.0, {1, 2}, c.leader_bits)}, {whole("chal", c.challenger_rank, 0, c.challenger_bits)});
    auto out = apply_swap_gate(g.state, "ab", nullptr);
    ASSERT_TRUE(out) << c.name << ": " << out.error();
    ASSERT_TRUE(out->chosen) << c.name;
    EXPECT_EQ(out->chosen->display.text, c.chosen) << c.name;
    EXPECT_EQ(out->second.has_value(), c.second) << c.name;
    EXPECT_EQ(out->required_flag_bit0, c.required) << c.name;
    ASSERT_EQ(g.state.trace_lines.size(), 1u) << c.name;
    // The margin is the last key of the record, so searching for the value together with the
    // closing brace ties it to the end of the line.
    std::string margin_bits = "\"margin_bits\":";
    append_f64_bits_json(margin_bits, c.margin);
    EXPECT_NE(g.state.trace_lines[0].find(margin_bits + "}"), std::string::npos) << c.name;
  }

  // Equal ranks with margin 0: a challenger that sorts first (a sentence before the whole leader) swaps in.
  GateState g({sentence("chal", 0.0, {4}, 1)}, {whole("lit", 0.0, 0, 0b0100)});
  auto out = apply_swap_gate(g.state, "ab", nullptr);
  ASSERT_TRUE(out && out->chosen);
  EXPECT_EQ(out->chosen->display.text, "chal");
}

TEST(SwapGate, WithoutLiteralLeaderTheChallengerLeadsSilently) {
  // Both candidates have bit 0 set, so there is no literal leader to set a floor or a margin. The
  // higher rank wins, -9 over -20, however low both are.
  GateState g({sentence("甲", -9.0, {0, 1}, 1)}, {whole("乙", -20.0, 0, 1)});
  auto out = apply_swap_gate(g.state, "ab", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_TRUE(out->chosen);
  EXPECT_EQ(out->chosen->display.text, "甲");
  EXPECT_EQ(out->required_flag_bit0, kFlagBit0Either);
  EXPECT_TRUE(g.state.trace_lines.empty());
}

TEST(SwapGate, OneKeyPicksTheCandidateReadAsThatKey) {
  // Chosen and second both read as the key: chosen is the first anchor.
  GateState both({with_readings(sentence("啊", 2.0, {0, 1}), "a")}, {with_readings(whole("阿", 1.5, 0, 1), "'a")});
  // The reading "'a" counts as the key "a", so the apostrophe does not take part in the match.
  auto out = apply_swap_gate(both.state, "a", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_EQ(out->anchors.size(), 2u);
  EXPECT_EQ(out->anchors[0].display.text, "啊");
  EXPECT_EQ(out->anchors[1].display.text, "阿");

  // Only second reads as the key (on digit keys): second comes first.
  GateState second({with_readings(sentence("吧", 2.0, {0, 1}), "ba")}, {with_readings(whole("阿", 1.5, 0, 1), "a")});
  // On digit keys the letter a lies on 2, so the reading "a" matches the single key "2". The
  // reading "ba" needs two keys and does not match.
  second.state.layout = ChineseInputLayout::digits;
  out = apply_swap_gate(second.state, "2", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_EQ(out->anchors.size(), 2u);
  EXPECT_EQ(out->anchors[0].display.text, "阿");
  EXPECT_EQ(out->anchors[1].display.text, "吧");

  // Neither does: the best candidate read as the key, under the gate's flag requirement, leads the anchors.
  GateState found({with_readings(sentence("吧", 2.0, {0, 1}), "ba"), with_readings(sentence("啊", -5.0, {0, 2}), "a"),
                   with_readings(sentence("八", -6.0, {0, 3}), "a'b")},
                  {with_readings(whole("阿", 1.0, 0, 1), "e")});
  // The chosen 吧 reads "ba" and the second 阿 reads "e", so the search goes back to all candidates.
  // 啊 is picked at rank -5.0, far under the leader's 2.0, because the floor does not apply to this
  // pick.
  out = apply_swap_gate(found.state, "a", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_EQ(out->anchors.size(), 3u);
  EXPECT_EQ(out->anchors[0].display.text, "啊");
  EXPECT_EQ(out->anchors[1].display.text, "吧");
  EXPECT_EQ(out->anchors[2].display.text, "阿");  // only second holds this text
  EXPECT_EQ(out->anchor_texts, (OrderedTexts{"吧", "啊", "阿"}));

  // Longer key strings pick nothing, though a candidate reads as them.
  out = apply_swap_gate(found.state, "ab", nullptr);
  ASSERT_TRUE(out) << out.error();
  // What remains is the plain pair, 吧 as chosen and 阿 as second.
  EXPECT_EQ(out->anchors.size(), 2u);

  // The picked text is second's too, and second sorts before the literal candidate of that text.
  GateState shared({with_readings(sentence("吧", 2.0, {0, 1}), "ba"), with_readings(sentence("阿", -5.0, {0, 2}), "a")},
                   {with_readings(whole("阿", 1.5, 0, 1), "e")});
  out = apply_swap_gate(shared.state, "a", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_EQ(out->anchors.size(), 2u);
  EXPECT_EQ(out->anchors[0].display.text, "阿");
  // The origin tells the two candidates with the text 阿 apart: the whole at 1.5 is kept and the
  // sentence at -5.0, which matched the key, is not.
  EXPECT_TRUE(std::holds_alternative<WholeOrigin>(out->anchors[0].origin));
  EXPECT_EQ(out->anchors[1].display.text, "吧");
}

TEST(SwapGate, SameTextForChosenAndSecondGivesOneAnchorThatSortsFirst) {
  // The whole is 0.5 ahead, short of its margin of 3.0, so the sentence stays chosen and the whole
  // becomes second. Anchors are unique by text, and the whole's higher rank makes it the one that
  // is kept.
  GateState g({sentence("好", 0.0, {0, 1})}, {whole("好", 0.5, 2, 1)});
  auto out = apply_swap_gate(g.state, "ab", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_TRUE(out->chosen && out->second);
  ASSERT_EQ(out->anchors.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<WholeOrigin>(out->anchors[0].origin));

  // At -0.5 the whole is still near enough to be second, but it now sorts after the sentence at
  // 0.0, so the single anchor changes origin.
  g.state.whole_candidates[0].rank_score = -0.5;
  out = apply_swap_gate(g.state, "ab", nullptr);
  ASSERT_TRUE(out) << out.error();
  ASSERT_EQ(out->anchors.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<SentenceOrigin>(out->anchors[0].origin));
}

TEST(SwapGate, FailuresEndTheGate) {
  // An infinite rank ends the gate with an error, even with no other candidate to compare, and
  // before a trace line is written.
  GateState g({sentence("甲", std::numeric_limits<double>::infinity(), {0, 1})}, {});
  auto out = apply_swap_gate(g.state, "ab", nullptr);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), "domain_error: nonfinite operation/certificate");
  EXPECT_TRUE(g.state.trace_lines.empty());

  GateState c({sentence("甲", 1.0, {0, 1})}, {});
  CancelFlag cancel{1};
  out = apply_swap_gate(c.state, "ab", &cancel);
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), "cancelled");
  // Cancelling leaves no partial trace behind, although explain is on and there is a literal
  // leader to report.
  EXPECT_TRUE(c.state.trace_lines.empty());
}

}  // namespace
}  // namespace tavn
