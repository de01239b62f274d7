// SPDX-License-Identifier: Apache-2.0
// Imported words: learned one by one with full weight, counted, and given a reading derived from
// their characters' best readings.
#include <gtest/gtest.h>

#include <cmath>

#include "choice_job_fixture.h"
#include "ime_core/engine_owner/word_import.h"

namespace tavn {
namespace {

using namespace testdata::zh_words;
using testdata::kHaoZi;
using testdata::kNiHao2;
using testdata::kNiHao3;
using testdata::kNiZi;

const std::string kHe = "\xE5\x92\x8C";  // 和

class WordImport : public testdata::ChoiceJobFixture {
 protected:
  void SetUp() override {
    build({{kNihao, 30, {"ni'hao"}},
           {kNi, 4, {"ni", ";n", "n'i"}},
           {kHao, 5, {"hao"}},
           {kHe, 5, {"huo", "he"}},
           {kZhong, 3, {"zhong"}},
           {kGuo, 3, {"guo"}}});
    create_memory_owner();
  }

  std::uint64_t queue(std::vector<std::string> words) {
    auto sequence = enqueue_owner_job(owner(), std::make_shared<const OwnerJob>(OwnerJob{WordImportJob{std::move(words)}}),
                                      false);
    EXPECT_TRUE(sequence.has_value());
    return sequence.value_or(0);
  }
};

TEST_F(WordImport, ReadingsComeFromTheCharactersBestReadings) {
  // 和 has two readings of equal (absent) prior weight: the smaller text wins. 你 has an
  // abbreviation key and a split reading, neither ever taken.
  const std::string nine = kNi + kHao + kHe + kZhong + kGuo + kNi + kHao + kHe + kZhong;
  const auto readings = derive_word_readings(*engine_, {" " + kHao + kNi + " ", kHe + kNi, kNihao, kNi, nine,
                                                        kNi + "a", kZhongguo});
  EXPECT_EQ(readings.at(kHao + kNi), "hao'ni");
  EXPECT_EQ(readings.at(kHe + kNi), "he'ni");
  EXPECT_EQ(readings.at(kZhongguo), "zhong'guo");
  EXPECT_FALSE(readings.contains(kNihao)) << "already a word of the lexicon";
  EXPECT_FALSE(readings.contains(kNi)) << "a single character";
  EXPECT_FALSE(readings.contains(nine));
  EXPECT_FALSE(readings.contains(kNi + "a"));
  EXPECT_EQ(readings.size(), 3u);

  // A larger prior weight beats the smaller text.
  set_prior(kHe, "huo", 0.5);
  EXPECT_EQ(derive_word_readings(*engine_, {kHe + kNi}).at(kHe + kNi), "huo'ni");
}

TEST_F(WordImport, WordsAreLearnedAndNewWordsGetTheirReading) {
  const std::uint64_t revision = view_choice_table(owner().engine).model_revision;
  queue({kZhongguo, kNi, "abc"});
  const auto result = testdata::run_front_job(owner());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 0) << result->message.value_or("");
  EXPECT_EQ(result->outcome, 9u);
  EXPECT_EQ(result->words[0], 3u);
  EXPECT_EQ(result->words[1], revision + 1);
  const UserModel& model = *owner().engine.user_model;
  EXPECT_EQ(model.total, 3.0);
  EXPECT_EQ(model.choice.registered_readings.size(), 1u);
  EXPECT_TRUE(model.choice.registered_readings.at(kZhongguo).contains("zhong'guo"));
  EXPECT_EQ(first_row_text(owner(), "zhongguo"), kZhongguo);
}

TEST_F(WordImport, AnEmptyListStillRaisesTheRevision) {
  const std::uint64_t revision = view_choice_table(owner().engine).model_revision;
  queue({});
  const auto result = testdata::run_front_job(owner());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->outcome, 9u) << result->message.value_or("");
  EXPECT_EQ(result->words[0], 0u);
  EXPECT_EQ(view_choice_table(owner().engine).model_revision, revision + 1);
}

TEST_F(WordImport, PrivacyModeRefusesBeforeAnyWord) {
  user_model_make_mut(owner().engine.user_model).incognito = true;
  queue({kZhongguo});
  const PreparedWork prepared = prepare_front(owner());
  EXPECT_EQ(testdata::failure_of(prepared),
            "Storage(StorageError { kind: PermissionDenied, message: \"word import is disabled in privacy mode\" })");
  EXPECT_EQ(owner().engine.user_model->total, 0.0);
}

TEST(ImportedWordCount, TheCountMustGrowByWholeWordsWithinItsBound) {
  struct Case {
    double before;
    double after;
    std::size_t words;
    std::optional<std::uint64_t> expected;
  };
  const std::vector<Case> cases = {
      {0.0, 0.0, 0, 0},
      {-0.0, 2.0, 2, 2},
      // Spaced 2^-24 apart, twice that is above 1e-7: one spacing off a whole number is within
      // the bound, two are past it.
      {std::ldexp(1.0, 28), std::ldexp(1.0, 28) + 1.0 + std::ldexp(1.0, -24), 1, 1},
      {std::ldexp(1.0, 28), std::ldexp(1.0, 28) + 1.0 + std::ldexp(1.0, -23), 1, std::nullopt},
      {0.0, 1.0 + 1e-9, 1, std::nullopt},  // near zero the spacings bound it tighter
      {0.0, 3.0, 2, std::nullopt},            // more than the words
      {2.0, 1.0, 1, std::nullopt},            // shrank
      {-1.0, 0.0, 1, std::nullopt},
      {std::ldexp(1.0, 53), std::ldexp(1.0, 53) + 2.0, 2, std::nullopt},  // spaced 2 apart
      {0.0, std::numeric_limits<double>::infinity(), 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
    EXPECT_EQ(imported_word_count(c.before, c.after, c.words), c.expected);
  }
}

}  // namespace
}  // namespace tavn
