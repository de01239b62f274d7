// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/transition_memo.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/user_model/user_model.h"
#include "ime_core/zh_realtime/transition_lookup.h"
#include "ime_core/zh_realtime/transition_rows.h"
#include "transition_fixture.h"

namespace tavn {
namespace {

using namespace testdata;

struct HeldFor {
  EngineHandle view;
  std::vector<std::string> context;
};

TEST(TransitionMemo, KeepsScoresOnlyUnderTheInputsTheyWereMadeUnder) {
  const auto engine = testdata::with_ngram_sums(testdata::engine_from_tables(count_tables()));
  const auto other_engine = testdata::with_ngram_sums(testdata::engine_from_tables(count_tables()));
  HeldFor base{make_engine_handle(engine), {"前文", "你好"}};
  base.view.user_model = std::make_shared<UserModel>();

  struct Case {
    const char* name;
    std::function<void(HeldFor&)> change;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"the same inputs", [](HeldFor&) {}, true},
      {"a copy of the handle", [](HeldFor& h) { h.view = EngineHandle(h.view); }, true},
      {"another engine", [&](HeldFor& h) { h.view.engine = other_engine; }, false},
      {"another user layer", [](HeldFor& h) { h.view.layer = std::make_shared<UserLayer>(*h.view.layer); }, false},
      {"another user model", [](HeldFor& h) { h.view.user_model = std::make_shared<UserModel>(); }, false},
      {"no user model", [](HeldFor& h) { h.view.user_model = nullptr; }, false},
      {"another cache weight", [](HeldFor& h) { h.view.cache_weight = 0.5; }, false},
      {"another last context text", [](HeldFor& h) { h.context.back() = "再见"; }, false},
      {"one more context text", [](HeldFor& h) { h.context.push_back("。"); }, false},
      {"no context", [](HeldFor& h) { h.context.clear(); }, false},
  };
  for (const Case& c : cases) {
    TransitionMemo memo;
    memo.hold_for(base.view, base.context);
    const std::uint32_t context = memo.context_id({A, B}, false);
    memo.store(context, C, -2.5);
    HeldFor next = base;
    c.change(next);
    // What the memo answers decides whether a composition's kept transition state may go on.
    EXPECT_EQ(memo.hold_for(next.view, next.context), c.kept) << c.name;
    const double* kept = memo.find(memo.context_id({A, B}, false), C);
    if (c.kept) {
      ASSERT_NE(kept, nullptr) << c.name;
      EXPECT_EQ(*kept, -2.5) << c.name;
      EXPECT_EQ(memo.score_count(), 1u) << c.name;
    } else {
      EXPECT_EQ(kept, nullptr) << c.name;
      EXPECT_EQ(memo.score_count(), 0u) << c.name;
    }
  }
}

// The pages made between keys store the pairs of every letter they try: a memo that holds more
// than its limit starts over at the next query instead of growing through the composition.
TEST(TransitionMemo, StartsOverOnlyOnceItHoldsMoreThanItsLimit) {
  const auto engine = testdata::with_ngram_sums(testdata::engine_from_tables(count_tables()));
  const EngineHandle view = make_engine_handle(engine);
  const std::vector<std::string> context = {"你好"};
  TransitionMemo memo;
  memo.hold_for(view, context);
  const std::uint32_t id = memo.context_id({A, B}, false);
  for (std::uint32_t word = 0; word < TransitionMemo::kKeptScoreLimit; ++word) memo.store(id, word, -1.0);
  ASSERT_EQ(memo.score_count(), TransitionMemo::kKeptScoreLimit);
  EXPECT_TRUE(memo.hold_for(view, context)) << "at the limit the scores stay";
  ASSERT_NE(memo.find(memo.context_id({A, B}, false), 7), nullptr);
  memo.store(memo.context_id({A, B}, false), TransitionMemo::kKeptScoreLimit, -1.0);
  EXPECT_FALSE(memo.hold_for(view, context));
  EXPECT_EQ(memo.score_count(), 0u);
  EXPECT_EQ(memo.find(memo.context_id({A, B}, false), 7), nullptr);
}

TEST(TransitionMemo, FindsAScoreOnlyUnderItsOwnContextAndWordInAnyOrder) {
  TransitionMemo memo;
  const std::vector<std::pair<WordHistory, bool>> histories = {
      {{A, B}, false}, {{std::nullopt, B}, false}, {{std::nullopt, B}, true}, {{std::nullopt, std::nullopt}, false}};
  std::vector<std::uint32_t> ids;
  for (const auto& [history, at_start] : histories) ids.push_back(memo.context_id(history, at_start));
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(memo.context_id(histories[i].first, histories[i].second), ids[i]);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
  }

  // Word-major as the forward search stores them, every score distinct.
  const std::vector<std::uint32_t> words = {C, D, S, kUserWordBit | 3};
  const auto score = [](std::size_t w, std::size_t c) { return -1.0 - static_cast<double>(w * 10 + c); };
  for (std::size_t w = 0; w < words.size(); ++w) {
    for (std::size_t c = 0; c < ids.size(); ++c) {
      if ((w + c) % 3 != 0) memo.store(ids[c], words[w], score(w, c));
    }
  }
  // Context-major and backwards: each search starts somewhere else in the word's list.
  for (std::size_t c = ids.size(); c-- > 0;) {
    for (std::size_t w = 0; w < words.size(); ++w) {
      const double* kept = memo.find(ids[c], words[w]);
      if ((w + c) % 3 == 0) {
        EXPECT_EQ(kept, nullptr) << w << ' ' << c;
      } else {
        ASSERT_NE(kept, nullptr) << w << ' ' << c;
        EXPECT_EQ(*kept, score(w, c)) << w << ' ' << c;
      }
    }
  }
  EXPECT_EQ(memo.find(ids[0], A), nullptr);
}

// A second query of the composition takes the first one's score without computing it, and its
// counters count as if it had.
TEST(TransitionMemo, TransitionScoreReadsAndRefreshesItWithCountersAsWithout) {
  Fixture first(count_tables());
  const EngineHandle view = make_engine_handle(first.engine);
  TransitionMemo memo;
  memo.hold_for(view, {});
  first.state.memo = &memo;
  const auto context = word_transition_lookup(first.state, {A, B}, false, nullptr);
  ASSERT_TRUE(context.has_value()) << context.error();
  const auto computed = transition_score(first.state, *context, C, nullptr);
  ASSERT_TRUE(computed.has_value()) << computed.error();
  EXPECT_EQ(memo.score_count(), 1u);
  const std::uint32_t kept_context = first.context(*context).memo_context;
  // A score of D the fixture's rows would never give: taking it shows it came from the memo.
  memo.store(kept_context, D, -99.0);

  Fixture second(count_tables());
  second.engine = first.engine;
  second.state.query.engine = first.engine.get();
  second.state.memo = &memo;
  const auto again = word_transition_lookup(second.state, {C, B}, false, nullptr);
  const auto same = word_transition_lookup(second.state, {A, B}, false, nullptr);
  ASSERT_TRUE(again.has_value() && same.has_value());
  EXPECT_NE(second.context(*again).memo_context, kept_context);
  EXPECT_EQ(second.context(*same).memo_context, kept_context);
  const auto reread = transition_score(second.state, *same, C, nullptr);
  ASSERT_TRUE(reread.has_value()) << reread.error();
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*reread), std::bit_cast<std::uint64_t>(*computed));
  const auto planted = transition_score(second.state, *same, D, nullptr);
  ASSERT_TRUE(planted.has_value()) << planted.error();
  EXPECT_EQ(*planted, -99.0);
  const auto planted_again = transition_score(second.state, *same, D, nullptr);
  ASSERT_TRUE(planted_again.has_value());
  EXPECT_EQ(*planted_again, -99.0);
  EXPECT_EQ(second.state.counters.requests, 3u);
  EXPECT_EQ(second.state.counters.transition_calls, 2u);
  EXPECT_EQ(second.state.counters.memo_hits, 1u);
  // The other context computes its own and keeps it.
  const auto other = transition_score(second.state, *again, C, nullptr);
  ASSERT_TRUE(other.has_value()) << other.error();
  EXPECT_EQ(memo.score_count(), 3u);
  EXPECT_NE(memo.find(second.context(*again).memo_context, C), nullptr);
}

// A later query of the composition takes the contexts an earlier one built: the same rows, text
// and choice pairs, the rows put in its own cache as if it had built them; the evidence is its
// own, and at sentence start so is the left context.
TEST(TransitionMemo, LaterQueriesTakeTheContextsAnEarlierOneBuilt) {
  Fixture first(count_tables());
  TransitionMemo memo;
  first.state.memo = &memo;
  const std::vector<std::pair<WordHistory, bool>> asked = {{{A, B}, false}, {{C, B}, false}, {{std::nullopt, S}, true}};
  std::vector<std::uint64_t> built;
  for (const auto& [history, at_start] : asked) {
    const auto index = word_transition_lookup(first.state, history, at_start, nullptr);
    ASSERT_TRUE(index.has_value()) << index.error();
    built.push_back(*index);
  }

  Fixture second(count_tables());
  second.engine = first.engine;
  second.state.query.engine = first.engine.get();
  second.state.left_context_text = "other";
  second.state.evidence.sentence_start = std::make_shared<PersonalEvidence>();
  second.state.memo = &memo;
  // Asked in another order, and {D, B} only normalises to the context {C, B} made.
  const std::vector<std::pair<WordHistory, bool>> again = {{{std::nullopt, S}, true}, {{D, B}, false}, {{A, B}, false}};
  const std::vector<std::size_t> made_by = {2, 1, 0};
  for (std::size_t i = 0; i < again.size(); ++i) {
    const auto& [history, at_start] = again[i];
    const auto index = word_transition_lookup(second.state, history, at_start, nullptr);
    ASSERT_TRUE(index.has_value()) << index.error();
    const TransitionContext& taken = second.context(*index);
    const TransitionContext& original = first.context(built[made_by[i]]);
    EXPECT_EQ(taken.rows, original.rows) << i;
    EXPECT_EQ(taken.memo_context, original.memo_context) << i;
    EXPECT_EQ(taken.choice_pairs, original.choice_pairs) << i;
    const WordHistory normalised = normalise_history(*second.engine, history);
    ASSERT_TRUE(second.state.row_cache.contains(normalised)) << i;
    EXPECT_EQ(second.state.row_cache.at(normalised), taken.rows) << i;
    if (at_start) {
      EXPECT_EQ(taken.text, "other");
      EXPECT_EQ(taken.evidence, second.state.evidence.sentence_start);
    } else {
      EXPECT_EQ(taken.text, original.text) << i;
      EXPECT_NE(taken.evidence, original.evidence) << i;
      EXPECT_EQ(second.state.evidence.context_cache.at(normalised.last), taken.evidence) << i;
    }
  }
  EXPECT_EQ(second.state.contexts.size(), 3u);
}

}  // namespace
}  // namespace tavn
