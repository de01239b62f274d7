// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/path_terms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/zh_realtime/forward_memo.h"
#include "ime_core/zh_realtime/posterior_probability.h"
#include "ime_core/zh_realtime/transition_lookup.h"
#include "ime_core/zh_realtime/word_score.h"
#include "ime_core/zh_segmentation/segmentation.h"
#include "transition_fixture.h"

namespace tavn {
namespace {

using namespace testdata;
using Texts = std::vector<std::string_view>;

// Bytewise order: 中 < 中国 < 人 < 国.
constexpr std::uint32_t ZHONG = 0, ZHONGGUO = 1, REN = 2, GUO = 3;

// A word's id is its position in words, so this order has to match the constants above, and counts
// runs in the same order. The counts add up to 125, the total that the expected logarithms below
// divide by.
ImlxTables chinese_tables() {
  ImlxTables t;
  t.version = 3;
  t.words = {"中", "中国", "人", "国"};
  t.counts = {10, 100, 5, 10};
  t.bigrams = {{ZHONG, {{GUO, 2}}}, {ZHONGGUO, {{REN, 6}}}, {kSentenceStartWord, {{ZHONGGUO, 3}, {ZHONG, 1}}}};
  return t;
}

struct ChineseFixture : Fixture {
  ChineseFixture(std::shared_ptr<UserModel> model = std::make_shared<UserModel>()) : Fixture(chinese_tables(), model) {
    // The counts and their total repeat chinese_tables() by hand. Change both together, or the
    // segmentation will weigh words differently from the tables.
    engine->segmentation = std::make_unique<SegmentationModel>(std::vector<std::uint32_t>{10, 100, 5, 10}, 125, 2);
  }
};

TEST(LanguageTermMemo, KeepsTermsByWordsAndOnlyForTheirEngine) {
  ChineseFixture f;
  ChineseFixture other;
  other.engine->segmentation.reset();  // every term 0 on this engine
  const double k = std::log(125.0);
  // The two single characters score ln(10/125) each, about -2.526, and the best split, the one
  // word, scores ln(100/125), about -0.223. The difference is about -4.828. The comparisons below
  // are exact, so the order of these operations matters.
  const double worse = (std::log(10.0) - k) + (std::log(10.0) - k) - (std::log(100.0) - k);
  LanguageTermMemo memo;
  // The flag is already set when the call starts, so the term must come back cancelled and leave
  // the memo empty.
  CancelFlag cancel{1};
  // A cancelled term is not kept as a value.
  EXPECT_TRUE(memo.term(f.engine, Texts{"中", "国"}, &cancel).cancelled);
  EXPECT_EQ(memo.size(), 0u);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(memo.term(f.engine, Texts{"中", "国"}, nullptr).value, worse) << round;
    // The same characters as one word are another sentence.
    EXPECT_EQ(memo.term(f.engine, Texts{"中国"}, nullptr).value, 0.0) << round;
  }
  EXPECT_EQ(memo.size(), 2u);
  // The same path on the other engine must not get the value kept for the first one. Going back to
  // the first engine must then give its own value again, whether kept or computed anew.
  EXPECT_EQ(memo.term(other.engine, Texts{"中", "国"}, nullptr).value, 0.0);
  EXPECT_EQ(memo.term(f.engine, Texts{"中", "国"}, nullptr).value, worse);
}

TEST(LanguageTermMemo, KeepsEveryTermPastItsFirstTableAndTellsSplitsApart) {
  ChineseFixture f;
  // Paths of the four words, many more than the memo's first table holds, each split two ways
  // over the same bytes where it can be.
  const std::string_view words[] = {"中", "中国", "人", "国"};
  std::vector<Texts> paths;
  for (std::uint32_t n = 0; n < 4096; ++n) {
    Texts path;
    // The base-4 digits of n + 1, lowest first, pick the words, so no two paths are equal. For n =
    // 0 the path is 中国 alone; for n = 11, 12 has the digits 0 and 3 and gives 中 then 国, the same
    // bytes split in two.
    for (std::uint32_t rest = n + 1; rest > 0; rest /= 4) path.push_back(words[rest % 4]);
    paths.push_back(path);
  }
  LanguageTermMemo memo;
  for (int round = 0; round < 2; ++round) {
    for (const Texts& path : paths) {
      // Computed without the memo, as the reference for both rounds.
      const PathLanguageTerm fresh = path_language_term(*f.engine, path, nullptr);
      const PathLanguageTerm kept = memo.term(f.engine, path, nullptr);
      ASSERT_FALSE(kept.cancelled);
      // Comparing the bits is stricter than comparing the numbers, since it also tells 0.0 from
      // -0.0.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(kept.value), std::bit_cast<std::uint64_t>(fresh.value)) << round;
    }
  }
  // All 4096 paths have an entry of their own, and the second round added none.
  EXPECT_EQ(memo.size(), paths.size());
}

// The term is the log score of the path's own split minus that of the best split of the same text.
// It is 0 when the path is the best split and negative otherwise, as for 中 and 国 against 中国.
TEST(PathLanguageTerm, MeasuresTheSplitAgainstTheSegmentation) {
  ChineseFixture f;
  const double k = std::log(125.0);
  const double worse = (std::log(10.0) - k) + (std::log(10.0) - k) - (std::log(100.0) - k);
  struct Case {
    Texts texts;
    double value;
  };
  const Case cases[] = {
      {{"中", "国"}, worse},
      {{"中国"}, 0.0},
      {{"中国", "人"}, 0.0},
  };
  // One scratch kept over every path, twice: what it remembers answers as the first call did.
  PathLanguageScratch scratch;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      const PathLanguageTerm term = path_language_term(*f.engine, c.texts, nullptr);
      EXPECT_FALSE(term.cancelled);
      EXPECT_EQ(term.value, c.value) << c.texts.size();
      const PathLanguageTerm kept = path_language_term(*f.engine, c.texts, nullptr, scratch);
      EXPECT_FALSE(kept.cancelled);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(kept.value), std::bit_cast<std::uint64_t>(c.value)) << round;
    }
  }
  EXPECT_LT(worse, 0.0);
  CancelFlag cancel{1};
  EXPECT_TRUE(path_language_term(*f.engine, Texts{"中", "国"}, &cancel).cancelled);
  // The scratch has already answered this very path, yet a set flag must still win over what it
  // remembers.
  EXPECT_TRUE(path_language_term(*f.engine, Texts{"中", "国"}, &cancel, scratch).cancelled);
  f.engine->segmentation.reset();
  EXPECT_EQ(path_language_term(*f.engine, Texts{"中", "国"}, nullptr).value, 0.0);
  // The scratch was filled while the engine had a segmentation. Without one the term is 0, so the
  // remembered negative value must not come back.
  EXPECT_EQ(path_language_term(*f.engine, Texts{"中", "国"}, nullptr, scratch).value, 0.0);
}

// Layout 1 rewards single characters that join into a known word with 8.0; layout 0 rewards them
// with 3.5 when their readings also confirm the word. The cases change one input at a time to show
// which condition withholds the bonus.
TEST(SingleCharacterBonus, JoinedAndSpelledWords) {
  auto model = std::make_shared<UserModel>();
  model->choice.registered_readings["中国"] = {"zhong'guo"};
  ChineseFixture f(model);
  const Texts chars{"中", "国"};
  const std::vector<std::uint8_t> modes{1, 1}, flags{4, 4};
  EXPECT_EQ(joined_word_bonus(*f.engine, 1, 1, 4, chars), 8.0);
  // Flags 5 differ from 4 only in bit 0, and that alone removes the bonus.
  EXPECT_EQ(joined_word_bonus(*f.engine, 1, 1, 5, chars), 0.0);
  EXPECT_EQ(joined_word_bonus(*f.engine, 0, 1, 4, chars), 0.0);
  EXPECT_EQ(joined_word_bonus(*f.engine, 1, 1, 4, Texts{"中", "人"}), 0.0);
  // 中国 is not a single character, and 中国人 is not in the word table either.
  EXPECT_EQ(joined_word_bonus(*f.engine, 1, 1, 4, Texts{"中国", "人"}), 0.0);
  // The readings joined with an apostrophe give zhong'guo, which is the reading registered for 中国.
  EXPECT_EQ(spelled_word_bonus(f.state.query, 0, 1, 4, chars, Texts{"zhong", "guo"}, modes, flags), 3.5);
  EXPECT_EQ(spelled_word_bonus(f.state.query, 0, 1, 5, chars, Texts{"zhong", "guo"}, modes, flags), 0.0);
  // A separator inside a syllable gives zho'ng'guo, which no longer equals the registered reading.
  EXPECT_EQ(spelled_word_bonus(f.state.query, 0, 1, 4, chars, Texts{"zho'ng", "guo"}, modes, flags), 0.0);
  // zong'guo is not registered, and no transliteration keys are set yet. The same call earns 3.5
  // once they are, further down.
  EXPECT_EQ(spelled_word_bonus(f.state.query, 0, 1, 4, chars, Texts{"zong", "guo"}, modes, flags), 0.0);
  // The transliteration table lists the word under ";" and the initials.
  KeyListBuilder builder;
  builder.add(";zg", ZHONGGUO);
  // The query reads this engine, so replacing the list changes the answer of the next call.
  f.engine->translit_keys = TranslitKeyList(builder.finish().value());
  EXPECT_EQ(spelled_word_bonus(f.state.query, 0, 1, 4, chars, Texts{"zong", "guo"}, modes, flags), 3.5);
  // Neither route confirms this one: ren'guo is not registered for 中国, and the list has the
  // initials zg, not rg.
  EXPECT_FALSE(reading_confirms_word(f.state.query, "中国", "ren'guo", "rg"));
  EXPECT_EQ(single_character_bonus(f.state.query, 0, 1, 4, chars, Texts{"zong", "guo"}, modes, flags), 3.5);
  // Layout 1 gives the joined bonus alone, 8.0, not its sum with the 3.5 for the spelling.
  EXPECT_EQ(single_character_bonus(f.state.query, 1, 1, 4, chars, Texts{"zong", "guo"}, modes, flags), 8.0);
  // The forward search turns pairs away below their floor by the ceiling: it holds, and here it
  // is met, in every layout.
  for (const std::uint32_t layout : {0u, 1u, 2u}) {
    const auto bonus = single_character_bonus(f.state.query, layout, 1, 4, chars, Texts{"zong", "guo"}, modes, flags);
    ASSERT_TRUE(bonus.has_value());
    EXPECT_EQ(*bonus, single_character_bonus_ceiling(layout, chars.size())) << layout;
  }
  EXPECT_EQ(single_character_bonus_ceiling(0, 1), 0.0);
  // The ceiling depends on the number of texts: in layout 1 it is 4.5 for one and 8.0 for two, in
  // layout 0 it is 0.0 and 3.5.
  EXPECT_EQ(single_character_bonus_ceiling(1, 1), 4.5);
}

// Layout 1 puts its value in the first slot and layout 0 in the second. In layout 1 an exact
// candidate gets 1.0, but mode 1 with flags 4 on a listed word gives 8.0 in its place, not 9.0. In
// layout 0 only the full registered reading, apostrophe included, earns 3.5.
TEST(WholeCandidateTerms, DigitAndLetterLayouts) {
  auto model = std::make_shared<UserModel>();
  model->choice.registered_readings["中国"] = {"zhong'guo"};
  ChineseFixture f(model);
  struct Case {
    std::uint32_t layout;
    bool exact;
    std::uint8_t mode, flags;
    std::string_view reading, text;
    bool characters_only;
    std::uint8_t count;
    double first, second;
  };
  const Case cases[] = {
      {1, true, 0, 0, "", "中国", true, 0, 0.0, 0.0},
      {1, true, 0, 0, "", "中国", false, 2, 1.0, 0.0},
      {1, true, 1, 4, "", "中国", false, 2, 8.0, 0.0},
      {1, false, 1, 4, "", "人国", false, 2, 0.0, 0.0},
      {0, false, 1, 4, "zhong'guo", "中国", false, 2, 0.0, 3.5},
      {0, false, 1, 4, "zhongguo", "中国", false, 2, 0.0, 0.0},
      {0, false, 1, 4, "zhong'", "中国", false, 2, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const TerminalTerms terms =
        whole_candidate_terms(f.state.query, c.layout, c.exact, c.mode, c.flags, c.reading, c.text, c.characters_only);
    EXPECT_EQ(terms.count, c.count) << c.reading << " " << c.text;
    // Both slots are read even when the count is 0, so unused slots must hold 0.0.
    EXPECT_EQ(terms.slots[0].value, c.first) << c.reading;
    EXPECT_EQ(terms.slots[1].value, c.second) << c.reading;
    EXPECT_FALSE(terms.slots[0].subtract || terms.slots[1].subtract);
  }
}

// Mode 1 and flags 4 are the values with which single characters can earn the joined bonus, so a
// test that wants none has to change them afterwards.
SegmentText segment(std::string_view text, std::uint32_t word, std::string_view reading, double bonus = 0.0) {
  SegmentText s;
  s.text = text;
  s.word = word;
  s.reading = reading;
  s.mode = 1;
  s.flags = 4;
  s.bonus = bonus;
  return s;
}

TEST(NativeChoiceTerms, SingleCharacterSentencesPayUnlessTheyAreAWholeWord) {
  ChineseFixture f;
  NativeChoice choice;
  choice.display.text = "中国";
  choice.segments = {segment("中", ZHONG, "zhong"), segment("国", GUO, "guo")};
  const double lm = path_language_term(*f.engine, Texts{"中", "国"}, nullptr).value;
  WholeWordTexts whole{"人"};
  WholeWordTexts none;
  // The flags of the segments are 4, so the first set is consulted. It has 人 but not 中国, which
  // adds the 1.8 penalty between the language term and the bonus.
  const auto penalised = native_choice_terms(f.state, {{&whole, &none}}, 1, choice, nullptr);
  ASSERT_TRUE(penalised.has_value());
  ASSERT_EQ(penalised->count, 3);
  EXPECT_EQ(penalised->slots[0].value, lm);
  EXPECT_TRUE(penalised->slots[1].subtract);
  EXPECT_EQ(penalised->slots[1].value, 1.8);
  EXPECT_EQ(penalised->slots[2].value, 8.0);
  whole.insert("中国");
  // With 中国 in the set the penalty slot is left out altogether, so the bonus moves up to slot 1.
  EXPECT_EQ(native_choice_terms(f.state, {{&whole, &none}}, 1, choice, nullptr)->count, 2);
  // Bit 0 of the flags selects the other set, which is empty: no penalty.
  choice.segments[0].flags = 5;
  const auto other = native_choice_terms(f.state, {{&none, &none}}, 1, choice, nullptr);
  EXPECT_EQ(other->count, 2);
  // This is the bonus, which flags 5 bring down to 0.0. Its slot is still counted.
  EXPECT_EQ(other->slots[1].value, 0.0);
  // In a realtime state bit 0 set reads the set of all whole texts, clear the unflagged ones.
  RealtimeState realtime;
  realtime.transitions = f.state;
  realtime.whole_texts = std::make_shared<WholeTextSets>(WholeTextSets{{"中国"}, {"人"}});
  // Flags are still 5 here, and the set read holds only 人, so the penalty applies. With flags 4
  // the set holding 中国 is read and the count falls to 2.
  EXPECT_EQ(native_choice_terms(realtime, 1, choice, nullptr)->count, 3);
  choice.segments[0].flags = 4;
  EXPECT_EQ(native_choice_terms(realtime, 1, choice, nullptr)->count, 2);
  // A whole choice is scored from a single arc, so one without segments is an error, not an empty
  // score.
  choice.origin = ChoiceOrigin::whole;
  choice.segments.clear();
  EXPECT_EQ(native_choice_terms(f.state, {}, 1, choice, nullptr).error(), "whole score requires one arc");
}

// Rescoring does not look rows up itself. The history before each segment must already have been
// looked up in this state, and the test adds the two histories one by one to show that both are
// needed.
TEST(RetainedTransitionScores, RescoresFromTheQuerysRows) {
  ChineseFixture f;
  f.state.left_context = {std::nullopt, kSentenceStartWord};
  NativeChoice choice;
  choice.display.text = "中国人";
  choice.context_tail = "left";
  choice.segments = {segment("中国", ZHONGGUO, "zhong'guo", 0.25), segment("人", REN, "ren", -0.5)};
  // Nothing scored yet: the first history has no cached rows.
  EXPECT_EQ(retained_transition_scores(f.state, {}, 0, choice, nullptr).error(),
            "retained transition has no cached model");
  const auto start = word_transition_lookup(f.state, f.state.left_context, true, nullptr);
  ASSERT_TRUE(start.has_value());
  // The first history is cached now, but 人 follows the sentence start and 中国, and that history is
  // still missing.
  EXPECT_EQ(retained_transition_scores(f.state, {}, 0, choice, nullptr).error(),
            "retained transition has no cached model");
  const auto next = word_transition_lookup(f.state, {kSentenceStartWord, ZHONGGUO}, false, nullptr);
  ASSERT_TRUE(next.has_value());
  const auto scores = retained_transition_scores(f.state, {}, 0, choice, nullptr);
  ASSERT_TRUE(scores.has_value()) << scores.error();
  ASSERT_EQ(scores->segments.size(), 2u);
  // The first segment has no segment before it, so its previous text is the context tail; later
  // ones take the text of the segment before.
  EXPECT_EQ(scores->segments[0].previous_text, "left");
  EXPECT_EQ(scores->segments[1].previous_text, "中国");
  EXPECT_EQ(scores->segments[1].bonus, -0.5);
  // Without personal counts a segment's score is the log of its row chain's probability.
  const double p = 5.0 / 125.0;
  const double q = transition_probability(*f.state.contexts[*next].rows, REN, p, nullptr).probability;
  EXPECT_EQ(scores->segments[1].score, composing_log_probability(q).value());
  // 人 is the only successor in the row of 中国 and has all 6 of its counts, so the probability is 1
  // and the score 0.
  EXPECT_EQ(scores->segments[1].score, std::log(6.0 / 6.0));
  EXPECT_FALSE(scores->whole);
  EXPECT_EQ(scores->terms.count, 2);
  CancelFlag cancel{1};
  EXPECT_EQ(retained_transition_scores(f.state, {}, 0, choice, &cancel).error(), "cancelled");
}

}  // namespace
}  // namespace tavn
