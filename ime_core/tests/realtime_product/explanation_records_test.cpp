// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/explanation_records.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zh_candidates/realtime_candidates.h"

namespace tavn {
namespace {

using testdata::sentence_candidate;
using testdata::whole_candidate;

// Arcs 0 to 3 spell 你 好 你 好: two paths, {0, 1} and {2, 3}, read the same words.
struct ExplainState {
  RealtimeState state;
  ExplainState() {
    auto graph = std::make_shared<WordGraph>();
    // Arc 4, 号, is the word that differs: path {0, 4} reads 你号 where {0, 1} reads 你好.
    for (const char* text : {"你", "好", "你", "好", "号"}) {
      WordGraphArc arc;
      arc.text = text;
      graph->arcs.push_back(arc);
    }
    state.graph = graph;
    state.explain = true;
  }
};

// The record carries the candidate's own display, which ties the two together. The raw score is
// passed separately so that a test can make it differ from the candidate's.
ExplanationRecord explanation(const RealtimeCandidate& c, double raw_score, std::string word_text) {
  return ExplanationRecord{c.display, raw_score, std::move(word_text)};
}

// Cuts out the reason with its key, for example "reason":null. This relies on "action" being the
// key right after "reason" in the line.
std::string reason_of(const std::string& line) {
  const auto at = line.find("\"reason\":");
  return line.substr(at, line.find(",\"action\":") - at);
}

TEST(ExplainCandidates, SentenceOriginWithTheWordsOfItsPath) {
  ExplainState s;
  RealtimeCandidate c = sentence_candidate("你好", -1.0, {0, 1});
  c.display.readings = "ni'hao";
  c.display.tokens = "你\x1f好";
  c.display.key_count = 5;
  // With twelve decimals this prints as 0.000000100000; the bits field keeps the exact double.
  c.display.ui_score = 0.0000001;
  s.state.sentence_candidates = {c};
  // The quote at the end checks that the context is escaped in the JSON line.
  s.state.transitions.left_context_text = "上文\"";
  const std::vector<std::string> lines = explain_candidates(s.state, std::vector{c.display});
  ASSERT_EQ(lines.size(), 1u);
  // The bits fields hold the double in hex, so scores can be compared without rounding: -1.5 is
  // bff8000000000000 and -1 is bff0000000000000. The raw score of -1.5 comes with the candidate
  // that the helper built for rank score -1.0.
  EXPECT_EQ(lines[0],
            R"({"kind":"choice_candidate","page_index":0,"text":"你好","consumed":5,"origin":"sentence",)"
            R"("raw_score":-1.5,"rank_score":-1,"raw_score_bits":"bff8000000000000",)"
            R"("rank_score_bits":"bff0000000000000","tokens":["你","好"],"canonical_context_tail":"上文\"",)"
            R"("action_score_bits":"3e7ad7f29abcaf48","reason":null,)"
            R"("action":[{"w":"你好","s":0.000000100000,"p":"ni'hao","t":"你\u001f好"}]})");
}

TEST(ExplainCandidates, CandidateNoStageScoredIsUnscoredButComplete) {
  ExplainState s;
  PublishedCandidate code;
  code.text = "a\"b\\c\td";
  code.ui_score = 0.5;
  code.key_count = 3;
  PublishedCandidate other = code;
  other.text = "x";
  // The state has no candidates or records, so nothing can explain these two. The awkward text
  // goes second to show that page_index follows the order of the list.
  const std::vector<std::string> lines = explain_candidates(s.state, std::vector{other, code});
  ASSERT_EQ(lines.size(), 2u);
  // Readings and tokens were left empty, so the action has no "p" or "t". Its score is still
  // written, since it comes from the display and not from a scored candidate.
  EXPECT_EQ(lines[1],
            R"({"kind":"choice_candidate","page_index":1,"text":"a\"b\\c\u0009d","consumed":3,"origin":"unscored",)"
            R"("raw_score":null,"rank_score":null,"raw_score_bits":null,"rank_score_bits":null,"tokens":[],)"
            R"("canonical_context_tail":null,"action_score_bits":"3fe0000000000000",)"
            R"("reason":"no_scored_explanation","action":[{"w":"a\"b\\c\td","s":0.500000000000}]})");
  EXPECT_NE(lines[0].find(R"("page_index":0,"text":"x")"), std::string::npos);
}

TEST(ExplainCandidates, MatchesMustAgreeOnScoresAndWords) {
  const RealtimeCandidate first = sentence_candidate("你好", -1.0, {0, 1});
  struct Case {
    const char* name;
    std::vector<std::uint64_t> path;
    double raw_score, rank_score;
    bool agree;
  };
  const Case cases[] = {
      {"the same words along another path", {2, 3}, -1.5, -1.0, true},
      {"another word", {0, 4}, -1.5, -1.0, false},
      {"fewer words", {0}, -1.5, -1.0, false},
      {"another raw score", {2, 3}, -1.25, -1.0, false},
      {"another rank score", {2, 3}, -1.5, -2.0, false},
  };
  for (const Case& c : cases) {
    ExplainState s;
    RealtimeCandidate second = sentence_candidate("你好", c.rank_score, c.path);
    // The helper sets a raw score of its own, so it is overwritten here; that way a case changes
    // only the score it names.
    second.raw_score = c.raw_score;
    s.state.sentence_candidates = {first, second};
    const auto lines = explain_candidates(s.state, std::vector{first.display});
    ASSERT_EQ(lines.size(), 1u);
    if (c.agree) {
      // Both candidates match the display. Paths {0, 1} and {2, 3} use different arcs but read the
      // same words with the same scores, so they count as one explanation.
      EXPECT_EQ(reason_of(lines[0]), R"("reason":null)") << c.name;
      EXPECT_NE(lines[0].find(R"("origin":"sentence","raw_score":-1.5,"rank_score":-1,)"), std::string::npos)
          << c.name;
    } else {
      // When the matches disagree, neither is preferred: the line falls back to unscored, with
      // null scores and no tokens.
      EXPECT_EQ(reason_of(lines[0]), R"("reason":"ambiguous_matching_explanations")") << c.name;
      EXPECT_NE(lines[0].find(R"("origin":"unscored","raw_score":null,"rank_score":null,"raw_score_bits":null,)"
                              R"("rank_score_bits":null,"tokens":[],)"),
                std::string::npos)
          << c.name;
    }
  }
}

TEST(ExplainCandidates, WholeTakesTheWordOfItsFirstWordRecord) {
  ExplainState s;
  const RealtimeCandidate w = whole_candidate("好", -3.0, 1);
  s.state.whole_candidates = {w};

  // No record of that first word: the whole was scored but its word is unknown.
  auto lines = explain_candidates(s.state, std::vector{w.display});
  EXPECT_EQ(reason_of(lines[0]), R"("reason":"missing_canonical_tokens")");
  // A score without a known word is not published on its own, so the origin is unscored here too.
  EXPECT_NE(lines[0].find(R"("origin":"unscored")"), std::string::npos);

  // A record with another raw score does not count; the one with the same bits does.
  s.state.explanations = {explanation(w, -3.0, "xx"), explanation(w, w.raw_score, "好"),
                          explanation(w, w.raw_score, "later")};
  lines = explain_candidates(s.state, std::vector{w.display});
  EXPECT_NE(lines[0].find(R"("origin":"whole","raw_score":-3.5,"rank_score":-3,)"), std::string::npos) << lines[0];
  // The candidate's raw score is -3.5, so "xx" with -3.0 is skipped. Both 好 and "later" match, and
  // the earlier record gives the word.
  EXPECT_NE(lines[0].find(R"("tokens":["好"],)"), std::string::npos) << lines[0];
  EXPECT_EQ(reason_of(lines[0]), R"("reason":null)");
}

TEST(ExplainCandidates, FirstWordRecordsExplainOnlyWhatNoCandidateDoes) {
  ExplainState s;
  const RealtimeCandidate word = whole_candidate("号", 0.0, 0);
  // The state has no candidate for this display, so the record alone explains it. Its origin is
  // then "partial", and its single score fills both the raw and the rank field.
  s.state.explanations = {explanation(word, -0.75, "號")};
  auto lines = explain_candidates(s.state, std::vector{word.display});
  EXPECT_NE(lines[0].find(R"("origin":"partial","raw_score":-0.75,"rank_score":-0.75,)"
                          R"("raw_score_bits":"bfe8000000000000","rank_score_bits":"bfe8000000000000",)"
                          R"("tokens":["號"],)"),
            std::string::npos)
      << lines[0];

  // The same display and word with -0.5 beside -0.75 is already ambiguous, because scores must
  // agree as well.
  s.state.explanations.push_back(explanation(word, -0.5, "號"));
  lines = explain_candidates(s.state, std::vector{word.display});
  EXPECT_EQ(reason_of(lines[0]), R"("reason":"ambiguous_matching_explanations")");

  // Once a whole candidate shows the display, the records are read only for its word.
  s.state.whole_candidates = {word};
  // This equals the second record's score, so that record supplies the word and the one with -0.75
  // no longer causes a conflict. The rank score stays the candidate's own 0.
  s.state.whole_candidates[0].raw_score = -0.5;
  lines = explain_candidates(s.state, std::vector{word.display});
  EXPECT_NE(lines[0].find(R"("origin":"whole","raw_score":-0.5,"rank_score":0,)"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(R"("tokens":["號"],)"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace tavn
