// SPDX-License-Identifier: Apache-2.0
#include "ime_core/choice_commit/frozen_replay.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/choice_identity/canonical_choice_json.h"
#include "ime_core/choice_identity/native_choice_digest.h"
#include "ime_core/choice_joined/reading_binding.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_realtime/transition_state.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;

// Checks that a choice record taken from a published page can be replayed later against the
// engine, and that a record which no longer fits is refused with an exact error text. Each test
// builds a query, takes a record for it from the realtime product, and then changes the record,
// the query or the engine before replaying. Changed records are mostly sealed again, since a stale
// digest would stop the replay at its first check. The replays that succeed must keep the identity
// of the record while their scores follow the current weights.
std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

class FrozenReplayTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    // Two words share the reading ni'hao, so a test can swap one for the other without leaving the
    // lexicon. The keys nihaowomen can be read as two arcs, ni'hao and wo'men, which gives the
    // two-segment sentence the first test needs.
    build({{kNihao, 30, {"ni'hao"}},
           {"拟好", 3, {"ni'hao"}},
           {kHao, 5, {"hao"}},
           {kNi, 4, {"ni"}},
           {"我们", 20, {"wo'men"}},
           {"我", 10, {"wo"}},
           {"们", 2, {"men"}}});
  }

  RealtimeQuery query_of(std::string_view keys) const {
    RealtimeQuery query;
    query.keys = keys;
    query.desired_count = 8;
    return query;
  }

  // The first published record of the origin that reads all the keys.
  NativeChoice published(const RealtimeQuery& query, ChoiceOrigin origin) {
    // Going through the realtime product gives a record sealed by the same path as a shown page,
    // not one put together by hand.
    auto product = realtime_query(handle_, query);
    EXPECT_TRUE(product) << product.error();
    for (const auto& record : product->native_choices) {
      // Entries of the page can be empty, so the record is tested before it is read. Comparing the
      // key count with the query, 5 for nihao, skips records that read just a prefix.
      if (record && record->origin == origin && record->display.key_count == query.keys.size()) return *record;
    }
    // This failure is not fatal, so an empty record goes back to the caller. In the first test the
    // segment counts asserted afterwards stop the run on it.
    ADD_FAILURE() << "no " << choice_origin_name(origin) << " record for " << query.keys;
    return {};
  }

  // A changed record sealed again, so that the checks after the identity see the change.
  static NativeChoice resealed(NativeChoice record, const RealtimeQuery& query) {
    // The old binding is dropped before the digest is taken, so the record gets bound to the query
    // passed in. The record is a copy, which leaves the published one intact for the next case.
    record.bound_query.reset();
    EXPECT_TRUE(native_choice_digest(record, query));
    return record;
  }
};

TEST_F(FrozenReplayTest, RefusalsOfChangedRecords) {
  const RealtimeQuery sentence_query = query_of("nihaowomen");
  const RealtimeQuery whole_query = query_of("nihao");
  const NativeChoice sentence = published(sentence_query, ChoiceOrigin::sentence);
  const NativeChoice whole = published(whole_query, ChoiceOrigin::whole);
  ASSERT_EQ(sentence.segments.size(), 2u);
  ASSERT_EQ(whole.segments.size(), 1u);
  // The keys stay the same and just the context differs, which shows that the context is part of
  // what a record is bound to.
  RealtimeQuery other_context = sentence_query;
  other_context.context = {"你"};

  struct Case {
    const char* name;
    bool whole;
    // The function gets its own copy of the record and the query that record was published for,
    // which it needs for sealing again.
    std::function<NativeChoice(NativeChoice, const RealtimeQuery&)> change;
    const char* text;
    const RealtimeQuery* query = nullptr;  // the query replayed, when not the record's own
  };
  // The cases are grouped by refusal text. Each change breaks one rule and leaves the others
  // satisfied, so that the expected text names the check that was meant.
  const Case cases[] = {
      {"changed without a new seal", false,
       [](NativeChoice r, const RealtimeQuery&) {
         // There is no new seal here, so the stored digest disagrees with the new text and the
         // replay stops at the identity.
         r.display.text = "拟好我们";
         return r;
       },
       "frozen choice path identity was changed"},
      {"another query", false, [](NativeChoice r, const RealtimeQuery&) { return r; },
       "frozen choice path belongs to a different query", &other_context},
      {"a prefix of the keys", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         // For nihaowomen the count drops from 10 to 9, so the record claims a prefix although its
         // arcs still cover all the keys.
         r.display.key_count -= 1;
         return resealed(r, q);
       },
       "choice replay requires a frozen full-consumption path"},
      {"partial origin", true,
       [](NativeChoice r, const RealtimeQuery& q) {
         r.origin = ChoiceOrigin::partial;
         return resealed(r, q);
       },
       "choice replay requires a frozen full-consumption path"},
      {"an arc without its trace", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         // The segments stay as they were, so the last arc has no trace to go with it.
         r.input_traces.pop_back();
         return resealed(r, q);
       },
       "choice replay requires a frozen full-consumption path"},
      {"a sentence of characters only", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         r.characters_only = true;
         return resealed(r, q);
       },
       "choice replay origin does not match its native path"},
      {"a whole of two characters, characters only", true,
       [](NativeChoice r, const RealtimeQuery& q) {
         // The record holds one word of two characters, which contradicts the flag.
         r.characters_only = true;
         return resealed(r, q);
       },
       "choice replay origin does not match its native path"},
      {"a sentence of one arc", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         // Both lists are shortened together. Dropping the trace alone would be caught by the
         // full-consumption check, as in the case above, and the origin check would not be
         // reached.
         r.segments.pop_back();
         r.input_traces.pop_back();
         return resealed(r, q);
       },
       "choice replay origin does not match its native path"},
      {"a lexicon word without its reading", true,
       [](NativeChoice r, const RealtimeQuery& q) {
         // Both two-character words that read nihao are built with ni'hao alone, so this reading
         // matches neither of them.
         r.segments[0].reading = "ni'hai";
         return resealed(r, q);
       },
       "frozen choice lexical source or reading no longer exists"},
      {"a gap between arcs", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         // The second arc now starts one position after the first one ends.
         r.segments[1].start += 1;
         return resealed(r, q);
       },
       "frozen choice path is disconnected"},
      {"an arc past the terminal", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         r.segments[1].end += 1;
         return resealed(r, q);
       },
       "frozen choice path is disconnected"},
      {"an empty arc", true,
       [](NativeChoice r, const RealtimeQuery& q) {
         // An arc that ends where it starts consumes nothing, and it is refused as disconnected
         // before its failure to reach the end is reported.
         r.segments[0].end = r.segments[0].start;
         return resealed(r, q);
       },
       "frozen choice path is disconnected"},
      {"ends on a pending syllable", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         r.segments[1].end_pending = true;
         return resealed(r, q);
       },
       "frozen choice path does not consume the original query"},
      {"ends short of the raw keys", true,
       [](NativeChoice r, const RealtimeQuery& q) {
         // The graph positions are left alone, so the path is still connected. What fails is the
         // end in raw keys, which is one short of the query.
         r.segments[0].raw_end -= 1;
         return resealed(r, q);
       },
       "frozen choice path does not consume the original query"},
      {"no readings in the action", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         r.display.readings.reset();
         return resealed(r, q);
       },
       "frozen action does not bind its native path"},
      {"a whole with words in the action", true,
       [](NativeChoice r, const RealtimeQuery& q) {
         // The words are refused even though they equal the text of the only segment: a whole
         // carries none, while a sentence must carry them, as the next case shows.
         r.display.tokens = r.segments[0].text;
         return resealed(r, q);
       },
       "frozen action does not bind its native path"},
      {"a sentence without words in the action", false,
       [](NativeChoice r, const RealtimeQuery& q) {
         r.display.tokens.reset();
         return resealed(r, q);
       },
       "frozen action does not bind its native path"},
      {"another text in the action", true,
       [](NativeChoice r, const RealtimeQuery& q) {
         // This is a lexicon word with the same reading, but the segment still holds the other
         // word, so the action and the path disagree.
         r.display.text = "拟好";
         return resealed(r, q);
       },
       "frozen action does not bind its native path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RealtimeQuery& own = c.whole ? whole_query : sentence_query;
    const NativeChoice changed = c.change(c.whole ? whole : sentence, own);
    auto replayed = replay_frozen_choice(handle_, c.query ? *c.query : own, changed);
    // This must be fatal, because the error is read on the next line and exists just for a refused
    // replay.
    ASSERT_FALSE(replayed);
    EXPECT_EQ(replayed.error(), c.text);
  }
}

TEST_F(FrozenReplayTest, QueriesWithoutAGraph) {
  NativeChoice record = published(query_of("nihao"), ChoiceOrigin::whole);
  struct Case {
    const char* keys;
    const char* text;
  };
  const Case cases[] = {{"", "choice replay requires nonempty Chinese input"},
                        {"ni1hao", "choice replay has no legal input graph"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const RealtimeQuery query = query_of(c.keys);
    NativeChoice bound = record;
    // The key count is set to the length of the new keys, 0 for the empty query and 6 for ni1hao,
    // so that the record passes as a full reading and the refusal comes from the query itself.
    bound.display.key_count = query.keys.size();
    bound = resealed(bound, query);
    EXPECT_EQ(replay_frozen_choice(handle_, query, bound).error(), c.text);
    // Building the graph directly gives the same text, so the replay passes the error on
    // unchanged.
    EXPECT_EQ(build_replay_graph(handle_, query).error(), c.text);
  }
}

TEST_F(FrozenReplayTest, ReplayingTwiceGivesTheSameBits) {
  // The prior and the weights are set before the record is published, so the page and both replays
  // score with the same numbers. All of them are multiples of 1/8, which a double holds exactly.
  set_prior(kNihao, "ni'hao", 0.75);
  ChoiceModel& choice = engine_layer_make_mut(handle_.layer).choice;
  choice.combined_words = {{kNihao, 0.5}, {"我们", -0.25}};
  choice.combined_pairs = {{kNihao, {{"我们", 0.125}}}};
  const std::pair<const char*, ChoiceOrigin> cases[] = {{"nihao", ChoiceOrigin::whole},
                                                         {"nihaowomen", ChoiceOrigin::sentence}};
  for (const auto& [keys, origin] : cases) {
    SCOPED_TRACE(keys);
    const RealtimeQuery query = query_of(keys);
    {
      const NativeChoice record = published(query, origin);
      auto first = replay_frozen_choice(handle_, query, record);
      auto second = replay_frozen_choice(handle_, query, record);
      ASSERT_TRUE(first) << first.error();
      ASSERT_TRUE(second) << second.error();
      EXPECT_EQ(query_identity_digest(*first), query_identity_digest(*second));
      EXPECT_EQ(query_identity_digest(*first), query_identity_digest(record));
      // Scores are compared as bit patterns, which is stricter than comparing doubles: 0.0 and
      // -0.0 are equal as doubles but differ in their bits.
      EXPECT_EQ(bits(first->raw_score), bits(second->raw_score));
      EXPECT_EQ(bits(first->ranking_score), bits(second->ranking_score));
      EXPECT_EQ(bits(first->raw_score), bits(record.raw_score));
      EXPECT_EQ(bits(first->ranking_score), bits(record.ranking_score));
      EXPECT_TRUE(native_choice_digest_matches(*first));
    }
  }
}

TEST_F(FrozenReplayTest, ChangedWeightsAreScoredAfresh) {
  const RealtimeQuery query = query_of("nihao");
  const NativeChoice record = published(query, ChoiceOrigin::whole);
  ASSERT_EQ(record.segments[0].text, kNihao);
  // The weight arrives after the record was taken. A replay that copied the stored score would
  // return the old value, and one that scores again returns the old value plus 2.0.
  engine_layer_make_mut(handle_.layer).choice.combined_words = {{kNihao, 2.0}};
  auto replayed = replay_frozen_choice(handle_, query, record);
  ASSERT_TRUE(replayed) << replayed.error();
  EXPECT_EQ(replayed->raw_score, record.raw_score + 2.0);
  // The weights are not part of the identity, so learning between the page and the replay leaves
  // the record valid.
  EXPECT_EQ(query_identity_digest(*replayed), query_identity_digest(record));
}

TEST_F(FrozenReplayTest, AUserWordDeletedAfterThePageWasShown) {
  UserLayer& layer = engine_layer_make_mut(handle_.layer);
  const UserWordRow row{"尼豪", {{"ni'hao", 8.0}}, 0.0};
  // The row goes into both the user words and the reading table, and each is indexed again after
  // its rows are assigned.
  layer.user_words.rows = {row};
  reindex_user_words(layer.user_words);
  layer.reading_table.rows = {row};
  reindex_user_words(layer.reading_table);
  const RealtimeQuery query = query_of("nihao");
  auto product = realtime_query(handle_, query);
  ASSERT_TRUE(product) << product.error();
  std::optional<NativeChoice> user_record;
  for (const auto& record : product->native_choices) {
    if (record && record->origin == ChoiceOrigin::whole && is_user_word(record->segments[0].word)) user_record = record;
  }
  ASSERT_TRUE(user_record);
  // The replay succeeds while the word exists, so the refusal further down can be put down to the
  // deletion.
  auto before = replay_frozen_choice(handle_, query, *user_record);
  ASSERT_TRUE(before) << before.error();
  EXPECT_EQ(bits(before->raw_score), bits(user_record->raw_score));

  UserLayer& after = engine_layer_make_mut(handle_.layer);
  // The user words keep their row and just the reading table is emptied, so losing the reading is
  // enough for the source to count as gone.
  after.reading_table.rows.clear();
  reindex_user_words(after.reading_table);
  EXPECT_EQ(replay_frozen_choice(handle_, query, *user_record).error(), kFrozenSourceGone);
}

}  // namespace
}  // namespace tavn
