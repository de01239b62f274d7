// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_ngrams.h"

#include "build_data/zh_open_gram_mix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/engine/engine_load.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_realtime/transition_rows.h"
#include "ime_core/zh_realtime/word_score.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn::builddata {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr std::uint32_t S = kSentenceStartWordId;
constexpr std::uint32_t U = kUnknownWordId;

TEST(NgramCounterTest, CountsFromTheSentenceStartAndBreaksAtUnknownWords) {
  NgramCounter counter;
  counter.add_sentence({1, 2, 3});
  counter.add_sentence({1, 2, 3});
  counter.add_sentence({4, U, 2, 3, U});
  counter.add_sentence({U, 5});
  counter.add_sentence({});
  EXPECT_THAT(counter.bigrams(),
              ElementsAre(Bigram{1, 2, 2}, Bigram{2, 3, 3}, Bigram{S, 1, 2}, Bigram{S, 4, 1}));
  EXPECT_THAT(counter.trigrams(), ElementsAre(Trigram{1, 2, 3, 2}, Trigram{S, 1, 2, 2}));
}

TEST(NgramCounterTest, KeepsEachSourcesWordFrequenciesApartAndTheySumToTheCorpusCounts) {
  NgramCounter counter;
  counter.start_source();
  counter.add_sentence({1, 2, 3});
  counter.add_sentence({4, U, 2});
  counter.start_source();
  counter.start_source();  // a source with no text is no source
  counter.add_sentence({2, 2});
  const auto sources = counter.source_word_counts(5);
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_THAT(sources[0], ElementsAre(0, 1, 1, 1, 1));  // the 2 after the unknown word follows no context
  EXPECT_THAT(sources[1], ElementsAre(0, 0, 2, 0, 0));
  EXPECT_EQ(capped_source_word_counts(sources, 1.0), corpus_word_counts(counter.bigrams(), 5));
}

// Each row: the sources' sizes (one word each, so a source's weighted count is its share) and the
// cap; the weighted counts that come out.
TEST(NgramCounterTest, CappedSourcesGiveAtMostTheirShare) {
  struct Case {
    std::vector<double> sizes;
    double cap;
    std::vector<double> weighted;
  };
  const Case cases[] = {
      {{8, 1, 1}, 1.0, {8, 1, 1}},           // no cap
      {{8, 1, 1}, 0.5, {2, 1, 1}},           // the largest held to half of 4
      {{6, 3, 1}, 0.4, {2, 2, 1}},           // the two largest at 0.4 of 5 each
      {{3, 3, 3, 1}, 0.3, {3, 3, 3, 1}},     // 0.3 of 10: nobody over the cap
      {{4, 2, 1}, 0.2, {1, 1, 1}},           // 3 sources under a fifth each cannot add up: equal shares
      {{5}, 0.5, {1}},
  };
  for (const Case& c : cases) {
    std::vector<std::vector<double>> sources;
    for (std::size_t s = 0; s < c.sizes.size(); ++s) {
      sources.emplace_back(c.sizes.size(), 0.0);
      sources.back()[s] = c.sizes[s];
    }
    const std::vector<double> weighted = capped_source_word_counts(sources, c.cap);
    ASSERT_EQ(weighted.size(), c.weighted.size());
    // Equal shares are only proportions: compare the shares.
    const double total = std::accumulate(weighted.begin(), weighted.end(), 0.0);
    const double expected_total = std::accumulate(c.weighted.begin(), c.weighted.end(), 0.0);
    for (std::size_t w = 0; w < weighted.size(); ++w) {
      EXPECT_NEAR(weighted[w] / total, c.weighted[w] / expected_total, 1e-12) << "cap " << c.cap << " source " << w;
    }
  }
}

// A count in the rows' stored units.
std::uint32_t units(double counts) { return static_cast<std::uint32_t>(std::lround(counts * kStoredCountUnits)); }

TEST(NgramTablesTest, PrunesSingletonsButCountsThemInStatisticsAndDiscounts) {
  const std::vector<Bigram> bigrams = {{0, 1, 1}, {0, 2, 3}, {0, 3, 2}, {1, 2, 1}, {S, 0, 2}};
  const std::vector<Trigram> trigrams = {{S, 0, 2, 1}, {S, 0, 3, 1}, {0, 2, 1, 2}, {0, 2, 3, 4}};
  const NgramTables t = ngram_tables(bigrams, trigrams, 4, NgramPruning{});

  // Two bigrams seen once, two seen twice: D = 2 / (2 + 2 x 2), taken off every stored count.
  const double d2 = 2.0 / (2.0 + 2.0 * 2.0);
  EXPECT_DOUBLE_EQ(t.bigram_discount, d2);
  ASSERT_EQ(t.bigrams.size(), 2u);  // word 1's row held only a singleton
  EXPECT_EQ(t.bigrams[0].context, 0u);
  EXPECT_THAT(t.bigrams[0].entries, ElementsAre(Pair(2u, units(3 - d2)), Pair(3u, units(2 - d2))));
  EXPECT_EQ(t.bigrams[1].context, S);
  EXPECT_THAT(t.bigrams[1].entries, ElementsAre(Pair(0u, units(2 - d2))));
  // The pruned singleton stays in its row's total and distinct count, so its mass backs off.
  EXPECT_THAT(t.bigram_stats, ElementsAre(Pair(units(6), 3u), Pair(units(2), 1u)));
  EXPECT_THAT(t.continuation_counts, ElementsAre(1u, 1u, 2u, 1u));
  EXPECT_EQ(t.bigram_type_total, 5u);
  EXPECT_EQ(t.bigrams_seen, 5u);
  EXPECT_EQ(t.bigrams_kept, 3u);

  const double d3 = 2.0 / (2.0 + 2.0 * 1.0);
  EXPECT_DOUBLE_EQ(t.trigram_discount, d3);
  ASSERT_EQ(t.trigrams.size(), 1u);
  EXPECT_EQ(t.trigrams[0].first, 0u);
  EXPECT_EQ(t.trigrams[0].second, 2u);
  EXPECT_THAT(t.trigrams[0].entries, ElementsAre(Pair(1u, units(2 - d3)), Pair(3u, units(4 - d3))));
  EXPECT_THAT(t.trigram_stats, ElementsAre(Pair(units(6), 2u)));
  EXPECT_EQ(t.trigrams_kept, 2u);

  const NgramTables all = ngram_tables(bigrams, trigrams, 4, NgramPruning{1, 1});
  EXPECT_EQ(all.bigrams_kept, 5u);
  EXPECT_EQ(all.trigrams.size(), 2u);
}

TEST(NgramTablesTest, DiscountFallsBackWithoutSmallCounts) {
  const NgramTables t = ngram_tables({{0, 1, 3}, {0, 2, 5}}, {{0, 1, 2, 1}, {0, 1, 3, 1}}, 4, NgramPruning{});
  EXPECT_DOUBLE_EQ(t.bigram_discount, 0.5);   // no count of one or two
  EXPECT_DOUBLE_EQ(t.trigram_discount, 1.0);  // only counts of one
  EXPECT_TRUE(t.trigrams.empty());
  EXPECT_THAT(t.bigrams[0].entries, ElementsAre(Pair(1u, units(2.5)), Pair(2u, units(4.5))));
  EXPECT_THAT(t.bigram_stats, ElementsAre(Pair(units(8), 2u)));
}

TEST(NgramTablesTest, BaseMarginalScaleGivesTheRowsTheBaseWordShares) {
  // The corpus has word 0 after a context 6 times in 10, the base counts give it 9 in 40.
  const std::vector<Bigram> bigrams = {{0, 1, 2}, {S, 0, 6}, {S, 1, 2}};
  const std::vector<double> scale = base_marginal_scale(bigrams, {9, 27, 4});
  ASSERT_EQ(scale.size(), 3u);
  EXPECT_DOUBLE_EQ(scale[0], (9.0 / 40) / 0.6);
  EXPECT_DOUBLE_EQ(scale[1], (27.0 / 40) / 0.4);
  EXPECT_EQ(scale[2], 0.0);  // never follows a context in the corpus

  const NgramTables t = ngram_tables(bigrams, {}, 3, NgramPruning{}, scale);
  EXPECT_DOUBLE_EQ(t.bigram_discount, 0.0);  // two counts of two, none of one
  ASSERT_EQ(t.bigrams.size(), 2u);
  EXPECT_THAT(t.bigrams[1].entries, ElementsAre(Pair(0u, units(6 * scale[0])), Pair(1u, units(2 * scale[1]))));
  EXPECT_THAT(t.bigram_stats, ElementsAre(Pair(units(2 * scale[1]), 1u), Pair(units(6 * scale[0] + 2 * scale[1]), 2u)));
  // Summed over the contexts, each word's stored mass is in the base counts' proportion.
  const double word0 = t.bigrams[1].entries[0].second;
  const double word1 = t.bigrams[0].entries[0].second + t.bigrams[1].entries[1].second;
  EXPECT_NEAR(word1 / word0, 3.0, 0.01);

  EXPECT_THROW(ngram_tables(bigrams, {}, 3, NgramPruning{}, {1.0}), std::invalid_argument);
}

// A vocabulary where "我们是中国人" segments as 我们/是/中国/人 and "你好" stays one word.
const std::vector<std::pair<std::string, std::string>> kReadings = {
    {"一起", "yi'qi"}, {"中", "zhong"}, {"中国", "zhong'guo"}, {"人", "ren"},      {"们", "men"},
    {"你", "ni"},      {"你好", "ni'hao"}, {"国", "guo"},       {"好", "hao"},      {"我", "wo"},
    {"我们", "wo'men"}, {"是", "shi"},     {"走", "zou"},
};
const std::vector<std::uint32_t> kCounts = {500, 2000, 3000, 4000, 100, 3000, 800, 1500, 2500, 6000, 5000, 1200, 900};

std::vector<std::string> vocabulary_words() {
  std::vector<std::string> words;
  for (const auto& [word, spelling] : kReadings) words.push_back(word);
  return words;
}

class ZhLexiconTest : public testdata::TempDirTest {
 protected:
  std::filesystem::path write_corpus(const std::string& text) {
    const auto path = dir_ / "zh_corpus.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The lexicon with the rows of the corpus, and the translit asset a zh engine needs.
  ZhLexiconReport build(const std::string& corpus_text) {
    const auto corpus = write_corpus(corpus_text);
    auto report = write_zh_lexicon(vocabulary_words(), kCounts, {corpus}, dir_ / "zh");
    std::ofstream translit(dir_ / "zh" / "zh_translit.tsv", std::ios::binary);
    for (const auto& [word, spelling] : kReadings) translit << word << '\t' << spelling << '\n';
    return report;
  }

  std::uint32_t id_of(const LexiconFile& lexicon, const std::string& word) {
    const auto found = find_word_id(lexicon, word);
    EXPECT_TRUE(found && found->found) << word;
    return found && found->found ? found->id : U;
  }
};

TEST_F(ZhLexiconTest, CutsLinesIntoChineseRunsOfVocabularyWords) {
  const auto corpus = write_corpus("我们是中国人。Linux 我们是中国人！\n你好, 你好 12 你好\n\xff我们\n");
  auto report = write_zh_lexicon(vocabulary_words(), kCounts, {corpus}, dir_ / "zh", NgramPruning{1, 1});
  EXPECT_EQ(report.corpus.lines, 3u);
  EXPECT_EQ(report.corpus.sentences, 6u);
  EXPECT_EQ(report.corpus.characters, 6u * 2 + 2 * 3 + 2);
  EXPECT_EQ(report.corpus.words, 4u * 2 + 3 + 1);
  EXPECT_EQ(report.corpus.unknown_words, 0u);

  auto lexicon = open_imlx(report.path, true);
  ASSERT_TRUE(lexicon.has_value());
  const std::uint32_t women = id_of(*lexicon, "我们");
  const std::uint32_t shi = id_of(*lexicon, "是");
  const std::uint32_t zhongguo = id_of(*lexicon, "中国");
  const std::uint32_t ren = id_of(*lexicon, "人");
  const std::uint32_t nihao = id_of(*lexicon, "你好");

  const auto start = bigram_successors(*lexicon, S);
  ASSERT_TRUE(start && *start);
  std::vector<std::uint32_t> starters;
  for (std::uint64_t i = 0; i < (*start)->count; ++i) starters.push_back((*start)->entry(i).word);
  std::vector<std::uint32_t> expected = {women, nihao};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(starters, expected);
  EXPECT_TRUE(pair_table_contains(*lexicon, women, shi).found);
  EXPECT_TRUE(pair_table_contains(*lexicon, shi, zhongguo).found);
  EXPECT_FALSE(pair_table_contains(*lexicon, zhongguo, ren).found);  // a sentence's last pair has no successor
  EXPECT_FALSE(pair_table_contains(*lexicon, nihao, nihao).found);   // runs never continue across punctuation
  EXPECT_EQ(lexicon->version, 5u);  // the source model of the rows
  EXPECT_TRUE(std::filesystem::exists(report.path.parent_path() / "zh_segmentation.tsv"));
  EXPECT_EQ(lexicon->total_count, 30500u);
}

// The corpus words' part of the unigram, source by source: one source three times the others'
// size gives no more than the cap, and a corpus with no text leaves the counts as they were.
TEST_F(ZhLexiconTest, NoOneSourceGivesMoreThanItsCapOfTheCorpusWordFrequencies) {
  std::string big;
  for (int i = 0; i < 30; ++i) big += "我们是中国人\n";
  const auto write_file = [&](const std::string& name, const std::string& text) {
    const auto path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  const std::vector<std::filesystem::path> files = {write_file("a.txt", big), write_file("b.txt", "你好\n你好\n"),
                                                    write_file("c.txt", "走\n走\n")};
  const auto unigram = [&](double cap, const std::vector<std::filesystem::path>& corpus, const std::string& folder) {
    const OpenGramMix mix{.corpus_unigram_share = 0.5, .corpus_source_cap = cap};
    const auto report = write_zh_lexicon(vocabulary_words(), kCounts, corpus, dir_ / folder, NgramPruning{1, 1}, true,
                                         nullptr, &mix);
    auto lexicon = open_imlx(report.path, true);
    EXPECT_TRUE(lexicon.has_value());
    std::map<std::string, std::uint32_t> counts;
    for (const char* word : {"我们", "你好", "走"}) counts[word] = *word_value_at(*lexicon, id_of(*lexicon, word));
    return counts;
  };
  const auto uncapped = unigram(1.0, files, "uncapped");
  const auto capped = unigram(0.4, files, "capped");
  EXPECT_LT(capped.at("我们"), uncapped.at("我们"));
  EXPECT_GT(capped.at("你好"), uncapped.at("你好"));
  EXPECT_GT(capped.at("走"), uncapped.at("走"));
  const auto empty = unigram(0.4, {write_file("empty.txt", "")}, "empty");
  EXPECT_EQ(empty.at("我们"), kCounts[10]);
  EXPECT_EQ(empty.at("你好"), kCounts[6]);
}

TEST_F(ZhLexiconTest, LoadedEngineRaisesCorpusBigramsOverTheirBase) {
  const auto report = build("我们是中国人。我们是中国人。我们是中国人。\n我们走。你好\n");
  EXPECT_EQ(report.bigrams_kept, 4u);  // <s>我们, 我们是, 是中国, 中国人; the singletons are dropped
  EXPECT_EQ(report.trigrams_kept, 3u);

  auto handle = load_engine_assets(report.path, {});
  ASSERT_TRUE(handle.has_value()) << handle.error();
  const Engine& engine = *handle->engine;
  const LexiconFile& lexicon = engine.lexicon;
  const std::uint32_t women = id_of(lexicon, "我们");
  const std::uint32_t shi = id_of(lexicon, "是");
  const std::uint32_t zou = id_of(lexicon, "走");
  const std::uint32_t hao = id_of(lexicon, "好");

  const RowLookup row = bigram_context_row(lexicon, women);
  ASSERT_TRUE(row.found);
  auto model = load_bigram_row(engine, row.row, 1.0, nullptr);
  ASSERT_TRUE(model.has_value()) << model.error();
  const auto base = [&](std::uint32_t id) {
    return static_cast<double>(kCounts[id]) / static_cast<double>(lexicon.total_count);
  };
  // 我们 was followed by 是 three times in four: far above 是's share of the vocabulary's counts.
  const double after_women = adjust_word_probability(**model, shi, base(shi), nullptr).probability;
  EXPECT_GT(after_women, 5 * base(shi));
  EXPECT_LT(after_women, 1.0);
  // The dropped 我们走 and the unseen 我们好 keep a backoff share of their base, 走 no less than 好.
  const double pruned = adjust_word_probability(**model, zou, base(zou), nullptr).probability;
  const double unseen = adjust_word_probability(**model, hao, base(hao), nullptr).probability;
  EXPECT_GT(pruned, 0.0);
  EXPECT_LT(pruned, base(zou));
  EXPECT_NEAR(pruned / base(zou), unseen / base(hao), 1e-12);
  // The row's probabilities with the backoff over the base sum to at most one.
  double sum = 0.0;
  for (std::uint32_t id = 0; id < lexicon.word_count; ++id) {
    sum += adjust_word_probability(**model, id, base(id), nullptr).probability;
  }
  EXPECT_LE(sum, 1.0 + 1e-12);
  EXPECT_GT(sum, 0.9);
}

TEST_F(ZhLexiconTest, SameInputsWriteTheSameBytes) {
  const std::string text = "我们是中国人。我们是中国人。你好你好。\n我们走，我们走\n";
  const auto first = build(text);
  std::ifstream a(first.path, std::ios::binary);
  const std::string bytes_a((std::istreambuf_iterator<char>(a)), {});
  const auto second = build(text);
  std::ifstream b(second.path, std::ios::binary);
  const std::string bytes_b((std::istreambuf_iterator<char>(b)), {});
  EXPECT_EQ(bytes_a, bytes_b);
  EXPECT_GT(first.bigram_rows, 0u);
}

TEST_F(ZhLexiconTest, MissingCorpusOrUnsortedWordsThrow) {
  EXPECT_THROW(write_zh_lexicon(vocabulary_words(), kCounts, {dir_ / "absent.txt"}, dir_ / "zh"), std::runtime_error);
  auto words = vocabulary_words();
  std::swap(words[0], words[1]);
  const auto corpus = write_corpus("我们\n");
  EXPECT_THROW(write_zh_lexicon(words, kCounts, {corpus}, dir_ / "zh"), std::invalid_argument);
  EXPECT_THROW(write_zh_lexicon(vocabulary_words(), {1, 2}, {corpus}, dir_ / "zh"), std::invalid_argument);
}

}  // namespace
}  // namespace tavn::builddata
