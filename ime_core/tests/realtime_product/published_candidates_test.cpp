// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/published_candidates.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine_fixture/lattice_fixture.h"
#include "ime_core/engine/user_layer.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/choice_identity/native_choice_digest.h"

namespace tavn {
namespace {

// Tests the step from a ranked realtime candidate to the choice record published with it, and the
// lookup of code keys in the lexicon. Each fixture builds a small lexicon before its tests run.
// The publishing tests turn keys into a query, a frame and then a state, and compare the arcs and
// spelling pieces in that state with the segments and traces of the choice. publish_whole makes an
// unbound choice, and publish_partial binds the query and sets the digest. The code table tests
// call the lookup on the engine handle directly, so they need no state.
PublishedCandidate shown(std::string text, double ui_score = 0.0) {
  PublishedCandidate candidate;
  candidate.text = std::move(text);
  candidate.ui_score = ui_score;
  return candidate;
}

class PublishedCandidatesTest : public testdata::LatticeFixture {
 protected:
  // Two words share the reading ni'hao, so "nihao" has more than one whole candidate. The single
  // characters 你 and 好 supply the arcs for a two-arc sentence over the same keys.
  void SetUp() override {
    build({{"你好", 30, {"ni'hao", ";nh"}}, {"拟好", 3, {"ni'hao", ";nh"}}, {"好", 5, {"hao"}}, {"你", 4, {"ni"}}});
  }

  // The context is not empty, so the context tail copied into a choice has text to be compared
  // with the state's left context.
  static RealtimeQuery query_of(std::string_view keys) {
    RealtimeQuery query;
    query.keys = keys;
    query.desired_count = 5;
    query.context = {"我们"};
    return query;
  }

  // Runs the two stages that the publishing tests depend on. The first stage yields a variant, and
  // these tests need the alternative that holds a frame. The frame is moved into the second stage,
  // so start must not be read after that call.
  RealtimeState state_of(const RealtimeQuery& query) {
    auto start = start_realtime_query(handle_, query);
    EXPECT_TRUE(start) << start.error();
    auto* frame = std::get_if<RealtimeFrame>(&*start);
    EXPECT_NE(frame, nullptr);
    auto state = realtime_state_of_frame(handle_, query, std::move(*frame), nullptr);
    EXPECT_TRUE(state) << state.error();
    return std::move(*state);
  }

  // The span arc with this text that starts at start.
  static std::uint64_t span_arc(const RealtimeState& state, std::string_view text, std::uint64_t start) {
    // The returned ordinal is used by the tests both as an index into graph->arcs and as an index
    // into span_segments. The start position is needed as well as the text: in "nihao", 你 starts
    // at 0 and 好 at 2. A miss records a test failure and returns 0.
    for (const WordGraphArc& arc : state.graph->arcs) {
      if (arc.text == text && arc.start == start) return arc.ordinal;
    }
    ADD_FAILURE() << "no arc " << text;
    return 0;
  }

  // Copies the pieces behind the pointers, so that a comparison with a choice's traces is by value
  // and not by address.
  static std::vector<InputTrace> traces_of(SpellingPieces pieces) {
    std::vector<InputTrace> traces;
    for (const SpellingPiece* piece : pieces) traces.push_back(*piece);
    return traces;
  }

  // The two scores differ, -2.5 for rank and -3.0 for raw, so a choice that mixed them up would
  // fail the test. The path is taken as given, which lets a test pass an ordinal that the graph
  // does not have.
  static RealtimeCandidate sentence(std::vector<std::uint64_t> path) {
    RealtimeCandidate candidate;
    candidate.display = {"你好", "ni'hao", "你\x1f好", 0.5, 5};
    candidate.origin = SentenceOrigin{std::move(path), 0};
    candidate.rank_score = -2.5;
    candidate.raw_score = -3.0;
    return candidate;
  }
};

TEST_F(PublishedCandidatesTest, AWholeCandidateRecordsItsFirstWordArcAndPieces) {
  const RealtimeQuery query = query_of("nihao");
  const RealtimeState state = state_of(query);
  ASSERT_FALSE(state.whole_candidates.empty());
  // A rank score apart from the raw score shows which one a choice is ranked by.
  RealtimeCandidate best = state.whole_candidates.front();
  best.rank_score = best.raw_score + 0.5;
  // The lookup takes two steps: the candidate's first_index selects an entry in first_word_scores,
  // and that entry's arc selects the matching element of both first_word_arcs and
  // first_word_segments.
  const std::uint64_t arc = state.first_word_scores[std::get<WholeOrigin>(best.origin).first_index].arc;

  // The flag changes which score ranks the choice: with it the raw score is used, without it the
  // rank score, which lies 0.5 higher here. The segment, trace and display are the same in both
  // rounds.
  for (const bool characters_only : {false, true}) {
    auto choice = publish_whole(state, best, characters_only);
    ASSERT_TRUE(choice) << choice.error();
    EXPECT_EQ(choice->origin, ChoiceOrigin::whole);
    EXPECT_TRUE(same_display(choice->display, best.display));
    ASSERT_EQ(choice->segments.size(), 1u);
    EXPECT_EQ(choice->segments[0], format_arc_segment(state.first_word_arcs[arc]));
    EXPECT_EQ(choice->segments[0].text, "你好");
    EXPECT_EQ(choice->segments[0].reading, "ni'hao");
    ASSERT_EQ(choice->input_traces.size(), 1u);
    EXPECT_EQ(*choice->input_traces[0], traces_of(state.first_word_segments[arc]));
    EXPECT_EQ(choice->raw_score, best.raw_score);
    EXPECT_EQ(choice->ranking_score, characters_only ? best.raw_score : best.rank_score);
    EXPECT_EQ(choice->characters_only, characters_only);
    EXPECT_EQ(choice->context_tail, state.transitions.left_context_text);
    // publish_whole leaves the query unbound and the digest at its default value. Both are filled
    // in when the choice goes through publish_partial.
    EXPECT_FALSE(choice->bound_query.has_value());
    EXPECT_EQ(choice->digest, Sha256Digest{});
  }

  RealtimeCandidate beyond = best;
  // An index equal to the size is the first one out of range, so this checks the exact boundary.
  // The result is an error and not a choice without segments.
  beyond.origin = WholeOrigin{state.first_word_scores.size()};
  EXPECT_EQ(publish_whole(state, beyond, false).error(), "published whole has no native first arc");
}

TEST_F(PublishedCandidatesTest, ASentenceCandidateRecordsEveryArcOfItsPathInOrder) {
  const RealtimeState state = state_of(query_of("nihao"));
  // The two arcs meet at position 2: 你 takes the keys "ni" and 好 takes "hao", so together they
  // form a path over all five keys.
  const std::uint64_t ni = span_arc(state, "你", 0);
  const std::uint64_t hao = span_arc(state, "好", 2);

  auto choice = publish_whole(state, sentence({ni, hao}), false);
  ASSERT_TRUE(choice) << choice.error();
  EXPECT_EQ(choice->origin, ChoiceOrigin::sentence);
  ASSERT_EQ(choice->segments.size(), 2u);
  EXPECT_EQ(choice->segments[0], format_arc_segment(state.graph->arcs[ni]));
  EXPECT_EQ(choice->segments[1], format_arc_segment(state.graph->arcs[hao]));
  // The segment keeps the ordinal of its arc, so a choice can be traced back to the graph and not
  // just to the text.
  EXPECT_EQ(choice->segments[1].ordinal, hao);
  ASSERT_EQ(choice->input_traces.size(), 2u);
  EXPECT_EQ(*choice->input_traces[0], traces_of(state.span_segments[ni]));
  EXPECT_EQ(*choice->input_traces[1], traces_of(state.span_segments[hao]));
  EXPECT_EQ(choice->ranking_score, -2.5);
  EXPECT_EQ(choice->raw_score, -3.0);

  // Ordinals count from 0, so the number of arcs is the first ordinal without an arc. A valid
  // first arc does not save the path: one bad ordinal fails the whole sentence.
  const std::uint64_t arcs = state.graph->arcs.size();
  EXPECT_EQ(publish_whole(state, sentence({ni, arcs}), false).error(), "published sentence has no native arc");
  RealtimeState short_pieces = state_of(query_of("nihao"));
  // Cutting the list to hao entries leaves indexes 0 to hao - 1. The arc hao is still in the graph
  // but has no pieces, which gives the second error and not the first.
  short_pieces.span_segments.resize(hao);
  EXPECT_EQ(publish_whole(short_pieces, sentence({ni, hao}), false).error(),
            "published sentence has no native input trace");
}

TEST_F(PublishedCandidatesTest, PublishingBindsTheQueryIntoTheChoiceByItsSource) {
  const RealtimeQuery query = query_of("nihao");
  const RealtimeState state = state_of(query);
  const PublishedCandidate display{"你", "ni", std::nullopt, 0.25, 2};

  // An item with the default source carries no choice. Its flags and display must still come
  // through unchanged, and success here does not mean that a choice is present.
  LeadItem none;
  none.display = display;
  none.flags = 3;
  auto plain = publish_partial(state, none, query, nullptr);
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_FALSE(plain->choice.has_value());
  EXPECT_EQ(plain->flags, 3);
  EXPECT_TRUE(same_display(plain->candidate, display));

  LeadItem first;
  first.source = LeadSource::first_word_score;
  // The last valid index is used, so the expected arc below is that of first_word_scores.back().
  // One more than this is the failing case further down.
  first.score_index = state.first_word_scores.size() - 1;
  first.raw_score = -4.75;
  first.display = display;
  auto partial = publish_partial(state, first, query, nullptr);
  ASSERT_TRUE(partial) << partial.error();
  ASSERT_TRUE(partial->choice.has_value());
  const NativeChoice& choice = *partial->choice;
  EXPECT_EQ(choice.origin, ChoiceOrigin::partial);
  EXPECT_FALSE(choice.characters_only);
  // A partial item brings one score, and it serves as both the raw and the ranking score of the
  // choice.
  EXPECT_EQ(choice.raw_score, -4.75);
  EXPECT_EQ(choice.ranking_score, -4.75);
  EXPECT_EQ(choice.segments[0], format_arc_segment(state.first_word_arcs[state.first_word_scores.back().arc]));
  // The choice holds the canonical copy of the query, and the digest has to match the choice with
  // that query already in it. Binding therefore comes before the digest.
  EXPECT_EQ(choice.bound_query, canonical_query_copy(query));
  EXPECT_TRUE(native_choice_digest_matches(choice));

  first.score_index = state.first_word_scores.size();
  EXPECT_EQ(publish_partial(state, first, query, nullptr).error(), "published partial has no native first arc");

  // A boxed choice is bound as it is; one bound before cannot be bound again.
  LeadItem boxed;
  boxed.source = LeadSource::boxed_choice;
  boxed.display = display;
  auto whole = publish_whole(state, state.whole_candidates.front(), false);
  ASSERT_TRUE(whole) << whole.error();
  boxed.choice = std::make_shared<NativeChoice>(*whole);
  auto published = publish_partial(state, boxed, query, nullptr);
  ASSERT_TRUE(published) << published.error();
  // The origin comes from the boxed choice: it stays whole although it was published through
  // publish_partial.
  EXPECT_EQ(published->choice->origin, ChoiceOrigin::whole);
  EXPECT_TRUE(native_choice_digest_matches(*published->choice));
  EXPECT_FALSE(boxed.choice->bound_query.has_value());  // the box still shared here is copied
  // This box now holds a choice whose query is already bound, which is the state that a second
  // publication must refuse.
  boxed.choice = std::make_shared<NativeChoice>(*published->choice);
  EXPECT_EQ(publish_partial(state, boxed, query, nullptr).error(), "native choice query was already bound");

  // The flag is set before the call. Even an item without a choice, which has nothing to bind,
  // ends as cancelled.
  CancelFlag cancel{1};
  EXPECT_EQ(publish_partial(state, none, query, &cancel).error(), "cancelled");
}

TEST_F(PublishedCandidatesTest, ACharacterChoiceIsCharactersOnlyWithTheGivenScores) {
  const RealtimeState state = state_of(query_of("nihao"));
  const PublishedCandidate display{"你", "ni", std::nullopt, 1.0, 2};
  // The raw score -1.5 and the ranking score -1.25 are passed separately and must not be swapped.
  // characters_only is not an argument here: the function sets it itself, whatever the origin.
  const NativeChoice choice = character_native_choice(state, display, 0, -1.5, ChoiceOrigin::partial, -1.25);
  EXPECT_TRUE(choice.characters_only);
  EXPECT_EQ(choice.origin, ChoiceOrigin::partial);
  EXPECT_EQ(choice.raw_score, -1.5);
  EXPECT_EQ(choice.ranking_score, -1.25);
  EXPECT_EQ(choice.segments.at(0), format_arc_segment(state.first_word_arcs[0]));
  EXPECT_EQ(*choice.input_traces.at(0), traces_of(state.first_word_segments[0]));
}

TEST_F(PublishedCandidatesTest, InputTracesAreOwnedCopiesAndAMissingPieceListIsEmpty) {
  auto piece = std::make_shared<InputSegment>(InputSegment{std::nullopt, "ni", 0, 2, ChineseInputLayout::letters,
                                                           SegmentKind::syllable});
  // The lists hold pointers to a piece that the test still owns and can change. The second list is
  // empty and stands for a segment without pieces.
  const InputSegment* const pieces[] = {piece.get()};
  const std::vector<SpellingPieces> lists{pieces, {}};
  const NativeChoice choice = make_native_choice(shown("你"), ChoiceOrigin::partial, false, {}, lists, 1.0, 2.0, "我");
  // The change comes after the choice was made. A trace that still pointed to the piece would now
  // read "changed" instead of "ni".
  piece->text = "changed";
  ASSERT_EQ(choice.input_traces.size(), 2u);
  EXPECT_EQ(choice.input_traces[0]->at(0).text, "ni");
  // The empty list still gets its own trace, so the traces keep the positions of the lists they
  // came from.
  EXPECT_TRUE(choice.input_traces[1]->empty());
  EXPECT_EQ(choice.context_tail, "我");
}

class CodeTableTest : public testdata::LatticeFixture {
 protected:
  // Ids follow the bytewise text order: 一 < 人 < 大 < 天 < 太 < 好 < 我.
  void SetUp() override {
    // The final argument, 200, is the total that the score test divides by. It is not the sum of
    // the counts listed here, which is 145.
    build({{"一", 10, {";abcde", ";abcdf"}},
           {"人", 40, {";abcdz"}},
           {"大", 20, {";abcdx", ";nh"}},
           {"天", 20, {";abcde"}},
           {"太", 0, {";zz"}},
           {"好", 50, {";nh"}},
           {"我", 5, {";abcd0"}}},
          200);
    KeyIdTableBuilder buckets;
    // Ids exist only once the lexicon is built, so the buckets come after build. 我 is stored twice
    // to show that a repeated id gives one candidate.
    buckets.add(";abc", std::vector<std::uint32_t>{id("我"), id("一"), id("我"), id("人")});
    engine_->translit_buckets = *buckets.finish();
  }

  // Also checks what every code table candidate has in common: the given key count and neither
  // readings nor tokens. An error is recorded as a failure before the empty list is returned, so
  // it cannot pass for a lookup without matches.
  std::vector<std::string> texts(std::string_view letters, const DisplayConversionTable* table = nullptr) {
    auto candidates = code_table_candidates(handle_, letters, letters.size(), table, nullptr);
    EXPECT_TRUE(candidates) << candidates.error();
    std::vector<std::string> out;
    if (!candidates) return out;
    for (const PublishedCandidate& c : *candidates) {
      EXPECT_EQ(c.key_count, letters.size());
      EXPECT_FALSE(c.readings || c.tokens);
      out.push_back(c.text);
    }
    return out;
  }
};

TEST_F(CodeTableTest, ExactKeysThenPrefixScanForLongKeysThenBucketsForShortOnes) {
  struct Case {
    const char* letters;
    std::vector<std::string> expected;
  };
  // Order is by count, then by id. For "abcd" that gives 人 40, then 大 and 天 tied at 20 with the
  // lower id first, then 一 10 and 我 5. "ab" finds nothing although stored keys begin with ";ab":
  // it is too short for the scan and has no bucket.
  const Case cases[] = {
      {"nh", {"好", "大"}},                  // stored exactly; most frequent first
      {"abcd", {"人", "大", "天", "一", "我"}},  // ";abcd" is stored nowhere: every key beginning with it, each word once
      {"abc", {"人", "一", "我"}},             // short: the grouped bucket, each word once
      {"ab", {}},
      {"q", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.letters), c.expected) << c.letters;
}

TEST_F(CodeTableTest, ScoresFollowTheUnigramShareAndAZeroCountHasTheFloor) {
  auto candidates = code_table_candidates(handle_, "nh", 2, nullptr, nullptr);
  ASSERT_TRUE(candidates) << candidates.error();
  ASSERT_EQ(candidates->size(), 2u);
  // The score is the word's share of the total, scaled by exp(-3.5). For 好 that is 50 / 200 =
  // 0.25, or about 0.00755; for 大 it is 0.1, or about 0.00302.
  EXPECT_NEAR((*candidates)[0].ui_score, std::exp(std::log(50.0 / 200.0) - 3.5), 1e-12);
  EXPECT_NEAR((*candidates)[1].ui_score, std::exp(std::log(20.0 / 200.0) - 3.5), 1e-12);

  // Both the count and the total are 0, so there is no share to take a logarithm of, and 1e-12
  // stands in. The result is about 3e-14, which is why the tolerance is 1e-20: with 1e-12 a score
  // of 0 would pass too.
  build({{"太", 0, {";zz"}}}, 0);
  candidates = code_table_candidates(handle_, "zz", 2, nullptr, nullptr);
  ASSERT_TRUE(candidates) << candidates.error();
  ASSERT_EQ(candidates->size(), 1u);
  EXPECT_NEAR((*candidates)[0].ui_score, std::exp(std::log(1e-12) - 3.5), 1e-20);
}

TEST_F(CodeTableTest, RejectedBlockedAndConvertedTexts) {
  DisplayConversionTable table;
  table.s2t_map.emplace("大", "夶");
  // Conversion changes the text shown but not the order, which still follows the count of the
  // lexicon word.
  EXPECT_EQ(texts("nh", &table), (std::vector<std::string>{"好", "夶"}));

  // Rejected after conversion only: the lexicon text itself was never rejected.
  engine_layer_make_mut(handle_.layer).choice.rejected_candidates.insert("夶");
  EXPECT_EQ(texts("nh", &table), (std::vector<std::string>{"好"}));
  EXPECT_EQ(texts("nh"), (std::vector<std::string>{"好", "大"}));

  engine_->assets.block.blocked_words.insert("好");
  EXPECT_EQ(texts("nh"), (std::vector<std::string>{"大"}));
  // Rejections and blocks add up through this test, so the order of the steps matters. 好 is
  // already blocked, and rejecting 大 leaves no candidate; that is an empty list and not an error.
  engine_layer_make_mut(handle_.layer).choice.rejected_candidates.insert("大");
  EXPECT_EQ(texts("nh"), (std::vector<std::string>{}));

  CancelFlag cancel{1};
  // The two calls take different paths, an exact key and a prefix scan, and both have to notice
  // the flag.
  EXPECT_EQ(code_table_candidates(handle_, "nh", 2, nullptr, &cancel).error(), "cancelled");
  EXPECT_EQ(code_table_candidates(handle_, "abcd", 4, nullptr, &cancel).error(), "cancelled");
}

// Seventeen words w00 ... w16, most frequent first, spelled under several code keys.
class CodeTableCapsTest : public testdata::LatticeFixture {
 protected:
  void SetUp() override {
    std::vector<testdata::LatticeWord> words;
    for (int i = 0; i <= 16; ++i) {
      const std::string n = fmt::format("{:02}", i);
      // ";wxyz" begins 17 keys, ";vwxy" only 16.
      std::vector<std::string> keys{";wxyz" + n};
      // w16, the least frequent of these words, gets no ";vwxy" key. That puts one prefix exactly
      // at the limit of 16 words and the other one over it.
      if (i < 16) keys.push_back(";vwxy" + n);
      words.push_back({"w" + n, static_cast<std::uint32_t>(100 - i), keys});
    }
    // ";abcde" begins 401 keys: 399 of a rare word, then the 400th and the 401st of frequent ones.
    testdata::LatticeWord filler{"filler", 1, {}};
    // Three digits with leading zeros keep the keys in numeric order when they are sorted as text.
    // The filler takes 000 to 398, so 399 is the 400th key and 400 the 401st.
    for (int i = 0; i < 399; ++i) filler.spellings.push_back(fmt::format(";abcde{:03}", i));
    words.push_back(std::move(filler));
    words.push_back({"edge", 200, {";abcde399"}});
    words.push_back({"past", 300, {";abcde400"}});
    build(words);

    // Buckets in stored order: ";pp" holds w15 ... w00; ";qq" w16, w16 again, then w15 ... w00.
    std::vector<std::uint32_t> sixteen;
    // The ids go in from the least to the most frequent, the reverse of the expected output, so
    // the test shows that the bucket's words are sorted after they are read.
    for (int i = 15; i >= 0; --i) sixteen.push_back(id(fmt::format("w{:02}", i)));
    // The repeated w16 must not use up two of the sixteen places. The distinct words kept are w16
    // and w15 down to w01, and w00 is left out although it is the most frequent.
    std::vector<std::uint32_t> seventeen{id("w16"), id("w16")};
    seventeen.insert(seventeen.end(), sixteen.begin(), sixteen.end());
    KeyIdTableBuilder buckets;
    buckets.add(";pp", sixteen);
    buckets.add(";qq", seventeen);
    engine_->translit_buckets = *buckets.finish();
  }
};

TEST_F(CodeTableCapsTest, FourHundredKeysScannedAndSixteenWordsKept) {
  const std::vector<std::string> w00_to_w15 = {"w00", "w01", "w02", "w03", "w04", "w05", "w06", "w07",
                                               "w08", "w09", "w10", "w11", "w12", "w13", "w14", "w15"};
  const std::vector<std::string> w01_to_w16 = {"w01", "w02", "w03", "w04", "w05", "w06", "w07", "w08",
                                               "w09", "w10", "w11", "w12", "w13", "w14", "w15", "w16"};
  struct Case {
    const char* letters;
    std::vector<std::string> expected;
    const char* what;
  };
  // The two paths apply the limit at different points. A prefix scan ranks first and then cuts, so
  // w16 is lost; a bucket is cut first and then ranked, so w00 is lost. "past" has the highest
  // count of all, but its key lies beyond the scan.
  const Case cases[] = {
      {"abcde", {"edge", "filler"}, "the 400th key is scanned, the 401st is not"},
      {"vwxy", w00_to_w15, "a prefix scan of 16 words keeps them all"},
      {"wxyz", w00_to_w15, "a prefix scan of 17 words keeps the 16 most frequent"},
      {"pp", w00_to_w15, "a bucket of 16 words keeps them all"},
      {"qq", w01_to_w16, "a bucket keeps its first 16 words in stored order"},
  };
  for (const Case& c : cases) {
    // The key count is 4 for every case, whatever the length of the letters, and the expected
    // words still follow the letters.
    auto candidates = code_table_candidates(handle_, c.letters, 4, nullptr, nullptr);
    ASSERT_TRUE(candidates) << c.what << ": " << candidates.error();
    std::vector<std::string> texts;
    for (const PublishedCandidate& candidate : *candidates) texts.push_back(candidate.text);
    EXPECT_EQ(texts, c.expected) << c.what;
  }
}

TEST_F(CodeTableTest, SingleCharactersAndLeadItems) {
  const std::vector<PublishedCandidate> list{shown("好", 0.5), shown("你好"), shown("a"), shown("")};
  // The count is by character and not by byte: 好 takes three bytes in UTF-8 and stays. A Latin
  // letter stays too, while the empty text and the two-character word go. The order is kept.
  const std::vector<PublishedCandidate> singles = keep_single_characters(list);
  ASSERT_EQ(singles.size(), 2u);
  EXPECT_EQ(singles[0].text, "好");
  EXPECT_EQ(singles[1].text, "a");

  const std::vector<LeadItem> items = wrap_code_candidates(singles);
  ASSERT_EQ(items.size(), 2u);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // With no source, publish_partial gives such an item no choice. The raw score is 0 even for 好,
    // whose ui_score of 0.5 remains in the display.
    EXPECT_EQ(items[i].source, LeadSource::none);
    EXPECT_EQ(items[i].raw_score, 0.0);
    EXPECT_EQ(items[i].flags, 0);
    EXPECT_TRUE(same_display(items[i].display, singles[i]));
  }
}

}  // namespace
}  // namespace tavn
