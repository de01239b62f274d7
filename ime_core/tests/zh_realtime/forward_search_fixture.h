// SPDX-License-Identifier: Apache-2.0
#pragma once
// A realtime state over a word graph made by hand, for the forward search's tests.
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine_fixture/engine_from_tables.h"
#include "engine_fixture/ngram_sums_fixture.h"
#include "ime_core/terminal_score/terminal_score.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"
#include "ime_core/zh_realtime/first_word_scores.h"
#include "ime_core/zh_realtime/forward_search.h"
#include "ime_core/zh_realtime/path_terms.h"
#include "lexicon_fixture/lexicon_fixture.h"

namespace tavn::forward_fixture {

// Builds a small engine, word graph and RealtimeState by hand, so that a forward search can run
// over them and its numbers can be worked out again beside it. The constructor fills in everything
// but the graph: graph() comes before the search, and result() can be read once a search has
// succeeded. score() and ranked() work out expected values from the fixture's own transitions and
// engine. The constants are word ids, indexes into the list of four_words().
constexpr std::uint32_t A = 0, B = 1, C = 2, D = 3;

// Tests of closed arcs lean on these rows: a is followed by b and c, b by c alone, and no row
// lists d. So a to b is an explicit transition, b to b is not.
inline testdata::ImlxTables four_words() {
  testdata::ImlxTables t;
  t.version = 3;
  t.words = {"a", "b", "c", "d"};
  t.counts = {10, 20, 30, 40};
  t.bigrams = {{A, {{B, 3}, {C, 1}}}, {B, {{C, 5}}}, {kSentenceStartWord, {{A, 4}, {B, 2}, {C, 1}}}};
  return t;
}

// Test texts in place for the program's life: arcs hold plain views of their readings.
inline std::string_view kept_text(std::string text) {
  // A deque that grows at its end leaves its elements in place, so views handed out earlier stay
  // valid; a growing vector would move short strings away from under them.
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}

// Tests fill this by position, as in {"b", B, 1, 2, 0.0, false}, so a field added in the middle
// would shift their values.
struct ArcSpec {
  std::string_view text;
  std::uint32_t word = 0;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  double bonus = 0.0;
  bool admitted = true;
  std::uint8_t mode = 0;
  std::uint8_t flags = 0;
};

// A realtime state over a graph made by hand; texts are string literals or live as long as the test.
struct Fixture {
  std::shared_ptr<UserModel> model = std::make_shared<UserModel>();
  EngineHandle handle;
  RealtimeState state;

  explicit Fixture(const testdata::ImlxTables& tables = four_words()) {
    handle = make_engine_handle(testdata::with_ngram_sums(testdata::engine_from_tables(tables)));
    handle.user_model = model;
    auto evidence = personal_evidence_query(handle, {}, nullptr);
    EXPECT_TRUE(evidence) << evidence.error();
    state.transitions = transition_state_for(std::move(*evidence));
    state.engine = handle;
    state.whole_texts = std::make_shared<const WholeTextSets>();
    state.explain = true;
  }

  void graph(std::uint64_t positions, const std::vector<ArcSpec>& arcs) {
    auto g = std::make_shared<WordGraph>();
    g->position_count = positions;
    g->end_offset = positions;
    g->outgoing.resize(positions + 1);
    for (const ArcSpec& s : arcs) {
      WordGraphArc arc;
      arc.text = s.text;
      arc.word = s.word;
      arc.start = s.start;
      arc.end = s.end;
      arc.bonus = s.bonus;
      arc.mode = s.mode;
      arc.flags = s.flags;
      // Taken before the push, so the ordinal is the arc's index in both arcs and admitted;
      // sentence paths are lists of these.
      arc.ordinal = g->arcs.size();
      arc.reading = kept_text(std::string(s.text) + "1");
      g->outgoing[s.start].push_back(arc.ordinal);
      g->arcs.push_back(arc);
      g->admitted.push_back(s.admitted);
    }
    state.graph = std::move(g);
  }

  void whole_texts(TextSet unflagged, TextSet all) {
    auto sets = std::make_shared<WholeTextSets>();
    sets->unflagged = std::move(unflagged);
    sets->all = std::move(all);
    state.whole_texts = std::move(sets);
  }

  double score(const WordHistory& history, std::uint32_t word, bool at_start) {
    auto s = choice_transition_score(state.transitions, history, word, at_start, nullptr);
    EXPECT_TRUE(s) << s.error();
    return s.value_or(0.0);
  }

  // The rank score of a sentence of these word texts ending with raw score s.
  double ranked(std::vector<std::string_view> texts, double s, bool penalised = false, double bonus = 0.0) {
    TerminalTerms terms;
    terms.slots[terms.count++] = {false, path_language_term(*handle.engine, texts, nullptr).value};
    if (penalised) terms.slots[terms.count++] = {true, kSingleCharacterPenalty};
    terms.slots[terms.count++] = {false, bonus};
    return *apply_terminal_score(terms, s);
  }

  // Needs a search that succeeded: a failed one leaves the pointer null.
  const ForwardResult& result() const { return *state.forward_result; }
};

}  // namespace tavn::forward_fixture
