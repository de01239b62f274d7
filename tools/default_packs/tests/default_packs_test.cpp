// SPDX-License-Identifier: Apache-2.0
// Checks on the packs tools/build-data made from Debian's data: every language installs and
// loads, and everyday pinyin converts to the text a user expects. Skipped when no packs were
// built (the unit tests run before the data on a fresh checkout).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "default_packs/default_packs.h"
#include "default_packs/everyday_chinese.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine/completion.h"
#include "ime_core/engine/prediction.h"
#include "ime_core/engine/reading_index.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/realtime_product/realtime_driver.h"
#include "ime_core/zh_input_assets/input_assets_install.h"
#include "ime_core/zh_input_preview/syllable_prior.h"
#include "ime_core/zh_prediction/static_index.h"
#include "ime_core/zh_segmentation/chinese_character.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// Runs the packs in the build's output folder through install, load, conversion, prediction and
// completion, using the real engine. The fixture loads Chinese once into a temporary folder and
// the tests share that engine; tests that need another language load it into the same folder.
// Typed keys go through first_texts, while the remaining tests call the prediction and completion
// roots or read the engine's tables directly. The suite's own Chinese load has to come first,
// because the warm-load test compares a second load with it.
const std::filesystem::path kPackDir = TAVN_DEFAULT_PACK_DIR;
// Each name serves both as the file stem of the NOTICE and as the language the loaded lexicon must
// report.
constexpr std::string_view kLanguages[] = {"zh", "mn_cyrl", "bo", "ug", "kk_arab", "mvf"};
// "Among the first candidates": the first row of a candidate window.
constexpr std::size_t kFirstCandidates = 5;

// The Chinese pack stands for the whole set: if it is there and another language's pack is
// missing, the tests fail instead of being skipped.
bool packs_built() { return std::filesystem::exists(kPackDir / "zh.imp"); }

// A failed query is recorded as a test failure and gives an empty list, so the caller carries on
// with its other inputs. Callers must therefore check for an empty list before they read the first
// text.
std::vector<std::string> first_texts(const EngineHandle& handle, std::string_view keys, std::size_t count) {
  RealtimeQuery query;
  query.keys = keys;
  query.desired_count = count;
  auto product = realtime_query(handle, query);
  EXPECT_TRUE(product.has_value()) << keys << ": " << (product ? "" : product.error());
  std::vector<std::string> texts;
  if (!product) return texts;
  for (const PublishedCandidate& c : product->candidates) {
    // Cuts the list to count even if the query returns more rows, so a caller that asks for one
    // text can compare the result with a one-element vector.
    if (texts.size() == count) break;
    texts.push_back(c.text);
  }
  return texts;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : " ") + t;
  return out;
}

class DefaultPacks : public ::testing::Test {
 protected:
  // Runs once, before the first test. A failed assertion only leaves this function, with zh_ still
  // null; SetUp then turns that into a failure of each test.
  static void SetUpTestSuite() {
    if (!packs_built()) return;
    data_ = std::make_unique<testdata::TempDir>();
    NullLogSink log;
    auto loaded = load_installed_language(dirs(), "zh", log);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    zh_ = std::make_unique<LoadedLanguage>(std::move(*loaded));
  }
  // The engine goes before the folder it was installed into, so it never outlives its files. When
  // no packs were built both pointers are null and the resets do nothing.
  static void TearDownTestSuite() {
    zh_.reset();
    data_.reset();
  }
  // Keeps two cases apart: without packs the test is skipped, but packs that are present and did
  // not load make it fail.
  void SetUp() override {
    if (!packs_built()) GTEST_SKIP() << "no packs in " << kPackDir << ": run tools/build-data";
    ASSERT_NE(zh_, nullptr);
  }
  // Dereferences data_, so it may be called only once the suite's setup has created the folder.
  // Every load gets the same two directories, which is what lets a later load find what an earlier
  // one installed.
  static PackDirs dirs() { return PackDirs{kPackDir, data_->path() / "packs"}; }

  static std::unique_ptr<testdata::TempDir> data_;
  static std::unique_ptr<LoadedLanguage> zh_;
};

std::unique_ptr<testdata::TempDir> DefaultPacks::data_;
std::unique_ptr<LoadedLanguage> DefaultPacks::zh_;

TEST_F(DefaultPacks, EveryLanguageInstallsAndLoadsWithItsNotice) {
  NullLogSink log;
  for (std::string_view lang : kLanguages) {
    SCOPED_TRACE(std::string(lang));
    EXPECT_TRUE(std::filesystem::exists(kPackDir / (std::string(lang) + ".NOTICE")));
    auto loaded = load_installed_language(dirs(), lang, log);
    // Stops at the first language that does not load, since the lines below dereference the
    // result. The notice check above only records its failure and lets the load go ahead.
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    EXPECT_EQ(loaded->handle.engine->lexicon.language, lang);
    // A low floor that catches a pack which loads but holds next to no words.
    EXPECT_GT(loaded->handle.engine->lexicon.word_count, 100u);
  }
}

// Covers the first kEverydayChecks entries of the table and accepts the text in any of the first
// five rows; the next test goes through the whole table and looks at the first row alone.
TEST_F(DefaultPacks, EverydayPinyinGivesTheExpectedTextAmongTheFirstCandidates) {
  for (std::size_t i = 0; i < testdata::kEverydayChecks; ++i) {
    const auto& typed = testdata::kEverydayChinese[i];
    const auto texts = first_texts(zh_->handle, typed.keys, kFirstCandidates);
    EXPECT_NE(std::find(texts.begin(), texts.end(), typed.text), texts.end())
        << typed.keys << " gave " << joined(texts) << ", expected " << typed.text;
  }
}

// Typed whole, every everyday sentence but one comes first: 火车几点出发 does not, as the
// language model knows 基点出发 and has never seen 几点出发. A change to the data that loses one
// more is a step back.
TEST_F(DefaultPacks, EverydaySentencesComeFirst) {
  constexpr std::size_t kAtLeastFirst = 32;
  std::size_t first = 0;
  std::string misses;
  for (const auto& typed : testdata::kEverydayChinese) {
    // Only the first text is judged; the other two are there to show in the failure message what
    // was offered instead.
    const auto texts = first_texts(zh_->handle, typed.keys, 3);
    if (!texts.empty() && texts.front() == typed.text) {
      ++first;
    } else {
      misses += std::string(typed.keys) + " gave " + joined(texts) + "; ";
    }
  }
  EXPECT_GE(first, kAtLeastFirst) << misses;
}

// A polyphone reads as the word reads: 银行 is yinhang, so "yinxing" offers 隐性 before any 银行.
TEST_F(DefaultPacks, WordsReadTheirPolyphonesAsTheWordDoes) {
  EXPECT_EQ(first_texts(zh_->handle, "yinhang", 1), std::vector<std::string>{"银行"});
  const auto texts = first_texts(zh_->handle, "yinxing", 9);
  const auto yinxing = std::find(texts.begin(), texts.end(), "隐性");
  // Without this stop, a list holding neither word would pass the next check, as both searches
  // would end at texts.end().
  ASSERT_NE(yinxing, texts.end()) << joined(texts);
  // Searches only the rows before 隐性, and a search that finds nothing returns the end of its
  // range, which is yinxing. The list 隐性, 银行 passes because the range is empty; 银行, 隐性 fails
  // because the search stops at row 0 while yinxing is row 1.
  EXPECT_EQ(std::find(texts.begin(), yinxing, "银行"), yinxing) << joined(texts);
}

TEST_F(DefaultPacks, AWarmLoadFromTheCachesConvertsAsTheColdOneDid) {
  // The suite's load installed the pack and wrote the caches; this one reuses both.
  NullLogSink log;
  auto warm = load_installed_language(dirs(), "zh", log);
  ASSERT_TRUE(warm.has_value()) << warm.error();
  EXPECT_EQ(warm->folder, zh_->folder);
  // The reading index is viewed in its cache, laid out byte for byte as the cold load built it.
  const ReadingIndex& cold_readings = zh_->handle.engine->chinese->readings;
  const ReadingIndex& warm_readings = warm->handle.engine->chinese->readings;
  // The two is_mapped checks show that one index was built in memory and the other is viewed from
  // its cache. Without them the comparisons below could pass on two loads that took the same path.
  EXPECT_FALSE(cold_readings.is_mapped());
  EXPECT_TRUE(warm_readings.is_mapped());
  // Two empty indexes would also compare equal, so the count must be above zero.
  EXPECT_GT(warm_readings.word_count(), 0u);
  EXPECT_EQ(warm_readings.word_count(), cold_readings.word_count());
  EXPECT_TRUE(std::ranges::equal(warm_readings.starts().bytes(), cold_readings.starts().bytes()));
  EXPECT_TRUE(std::ranges::equal(warm_readings.records().bytes(), cold_readings.records().bytes()));
  EXPECT_EQ(warm_readings.spellings().view(), cold_readings.spellings().view());
  // So are the segmentation counts and the prediction order.
  const Engine& cold = *zh_->handle.engine;
  const Engine& hot = *warm->handle.engine;
  ASSERT_TRUE(cold.segmentation && hot.segmentation);
  EXPECT_FALSE(cold.segmentation->counts().is_mapped());
  EXPECT_TRUE(hot.segmentation->counts().is_mapped());
  EXPECT_TRUE(std::ranges::equal(hot.segmentation->counts().bytes(), cold.segmentation->counts().bytes()));
  EXPECT_EQ(hot.segmentation->total(), cold.segmentation->total());
  EXPECT_EQ(hot.segmentation->max_word_chars(), cold.segmentation->max_word_chars());
  EXPECT_TRUE(hot.prediction_order.is_mapped());
  EXPECT_TRUE(std::ranges::equal(hot.prediction_order.bytes(), cold.prediction_order.bytes()));
  // And the simplified/traditional rows.
  ASSERT_TRUE(cold.chinese->s2t && hot.chinese->s2t);
  EXPECT_FALSE(cold.chinese->s2t->s2t_map.is_mapped());
  EXPECT_TRUE(hot.chinese->s2t->s2t_map.is_mapped());
  EXPECT_EQ(hot.chinese->s2t->s2t_map.rows(), cold.chinese->s2t->s2t_map.rows());
  EXPECT_EQ(hot.chinese->s2t->s2t_max_key_chars, cold.chinese->s2t->s2t_max_key_chars);
  EXPECT_EQ(hot.chinese->s2t->t2s_chars, cold.chinese->s2t->t2s_chars);
  for (std::size_t i = 0; i < testdata::kEverydayChecks; ++i) {
    // Compares whole lists of nine, so a change in order or in a lower row counts as a difference
    // too.
    const auto keys = testdata::kEverydayChinese[i].keys;
    EXPECT_EQ(first_texts(warm->handle, keys, 9), first_texts(zh_->handle, keys, 9)) << keys;
  }
}

TEST_F(DefaultPacks, TheShippedChineseInputAssetsAreInstalledAtLoad) {
  // Installed from the pack's blob, so the first key derives nothing; the blob was derived from
  // the same lexicon, so the prior is the one a derivation gives.
  const Engine& engine = *zh_->handle.engine;
  const SharedInputAssets shipped = engine.chinese->input_assets.load();
  ASSERT_NE(shipped, nullptr);
  auto derived = derive_syllable_prior(engine, nullptr);
  ASSERT_TRUE(derived.has_value()) << derived.error();
  EXPECT_EQ(shipped->syllable_prior, *derived);
}

TEST_F(DefaultPacks, TraditionalOutputGoesThroughTheOpenccTable) {
  RealtimeQuery query;
  query.keys = "zhongguo";
  query.desired_count = 5;
  query.traditional = true;
  auto product = realtime_query(zh_->handle, query);
  ASSERT_TRUE(product.has_value()) << product.error();
  std::vector<std::string> texts;
  // Takes every row the query returned, without the cut first_texts makes.
  for (const auto& c : product->candidates) texts.push_back(c.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "中國"), texts.end()) << joined(texts);
}

// The shipped lexicon's stored total is the sum of its word counts, so prediction can index it.
TEST_F(DefaultPacks, ChineseBuildsItsStaticIndexOverTheWholeVocabulary) {
  const Engine& engine = *zh_->handle.engine;
  const auto index = static_index_for(engine, nullptr);
  ASSERT_TRUE(index.has_value()) << index.error().text;
  const StaticIndex& built = **index;
  // One entry more than there are words, as a running sum needs: counts 5, 2 and 4 give 0, 5, 7,
  // 11, and the last entry is the total checked on the next line.
  ASSERT_EQ(built.cumulative_counts.size(), engine.lexicon.word_count + 1);
  EXPECT_EQ(built.cumulative_counts.back(), engine.lexicon.total_count);
  EXPECT_EQ(built.word_count, engine.lexicon.word_count);
  EXPECT_FALSE(built.support.empty());
}

// Takes code points off the front of its own copy of the view until none are left, so the caller's
// text is unchanged. Empty text gives false, which keeps a blank prediction from counting as
// Chinese.
bool all_chinese(std::string_view text) {
  if (text.empty()) return false;
  while (!text.empty()) {
    if (!is_chinese_character(take_code_point(text))) return false;
  }
  return true;
}

TEST_F(DefaultPacks, ChinesePredictsWordsAfterCommonWords) {
  const BlockTables& block = zh_->handle.engine->assets.block;
  for (const char* word : {"我们", "今天"}) {
    const auto got = prediction_root(zh_->handle, std::vector<std::string>{word}, 9);
    ASSERT_TRUE(got) << word << ": " << got.error();
    std::size_t chinese = 0;
    for (const Prediction& p : *got) {
      chinese += all_chinese(p.text);
      EXPECT_FALSE(block.blocked_words.contains(p.text) || block.blocked_associations.contains(p.text)) << p.text;
    }
    // At least five of the nine rows asked for must be wholly Chinese, which leaves room for a few
    // others.
    EXPECT_GE(chinese, 5u) << word;
    // Asking for zero rows is a valid request: it must succeed with an empty list.
    EXPECT_TRUE(prediction_root(zh_->handle, std::vector<std::string>{word}, 0).value().empty()) << word;
  }
}

TEST_F(DefaultPacks, MongolianAndKazakhPredictAfterTheirMostCommonWord) {
  NullLogSink log;
  for (std::string_view lang : {"mn_cyrl", "kk_arab"}) {
    SCOPED_TRACE(std::string(lang));
    auto loaded = load_installed_language(dirs(), lang, log);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    const LexiconFile& lexicon = loaded->handle.engine->lexicon;
    std::uint32_t best = 0, best_count = 0;
    for (std::uint32_t id = 0; id < lexicon.word_count; ++id) {
      const auto count = word_value_at(lexicon, id);
      // The strict comparison keeps the lowest id on a tie: counts 4, 9, 9 choose id 1. A word
      // whose count can't be read is passed over.
      if (count && *count > best_count) best = id, best_count = *count;
    }
    const std::string word(word_text(lexicon, best).value());
    const auto got = prediction_root(loaded->handle, std::vector<std::string>{word}, 9);
    ASSERT_TRUE(got) << word << ": " << got.error();
    EXPECT_FALSE(got->empty()) << word;
    for (const Prediction& p : *got) EXPECT_TRUE(std::isfinite(p.score) && p.score >= 0.0) << p.text;
  }
}

// The three first characters that begin the most vocabulary words.
std::string busiest_three_letter_prefix(const LexiconFile& lexicon) {
  std::string best, current;
  std::size_t best_words = 0, current_words = 0;
  for (std::uint32_t id = 0; id < lexicon.word_count; ++id) {  // sorted: equal prefixes are adjacent
    const std::string_view word = word_text(lexicon, id).value();
    // Words of three characters or fewer would leave nothing to complete, so they are not counted.
    // Skipping one does not end the current run.
    if (count_chars(word) < 4) continue;
    std::size_t end = 0;
    // Adds up byte lengths, since substr cuts by bytes: three two-byte letters move end through 2,
    // 4 and 6. The length check above guarantees that three characters are there.
    for (int k = 0; k < 3; ++k) end += char_length_at(word.substr(end));
    if (word.substr(0, end) != current) current.assign(word.substr(0, end)), current_words = 0;
    // The best prefix is updated while its run is still growing, so the last run needs no extra
    // step after the loop. On a tie the earlier prefix stays.
    if (++current_words > best_words) best = current, best_words = current_words;
  }
  return best;
}

TEST_F(DefaultPacks, MongolianAndKazakhCompleteACommonPrefixToLexiconWords) {
  NullLogSink log;
  for (std::string_view lang : {"mn_cyrl", "kk_arab"}) {
    SCOPED_TRACE(std::string(lang));
    auto loaded = load_installed_language(dirs(), lang, log);
    ASSERT_TRUE(loaded.has_value()) << loaded.error();
    const LexiconFile& lexicon = loaded->handle.engine->lexicon;
    const std::string prefix = busiest_three_letter_prefix(lexicon);
    const auto got = completion_root(loaded->handle, prefix, {}, 9);
    ASSERT_TRUE(got) << prefix << ": " << got.error();
    std::size_t words = 0;
    for (const Prediction& p : *got) {
      EXPECT_TRUE(std::isfinite(p.score) && p.score >= 0.0) << p.text;
      const auto found = find_word_id(lexicon, p.text);
      // The outer test says the lookup itself worked, the inner one that the word is in the
      // lexicon. Rows that fail either test, or do not begin with the prefix, are not errors; they
      // just don't count towards the five.
      if (found && found->found && p.text.starts_with(prefix)) ++words;
    }
    EXPECT_GE(words, 5u) << prefix;
  }
}

}  // namespace
}  // namespace tavn
