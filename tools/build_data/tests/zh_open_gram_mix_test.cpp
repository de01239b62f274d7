// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_open_gram_mix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ime_core/format/imlx.h"

namespace tavn::builddata {
namespace {

// The vocabulary, sorted: 一起 0, 我们 1, 走 2. Open-gram ids: 0 boundary, 1 "，", 2 我们, 3 一起, 4 走.
const std::vector<std::string> kWords = {"一起", "我们", "走"};
constexpr std::uint32_t kYiqi = 0, kWomen = 1, kZou = 2;

// A consistent back-off model: after 我们, 一起 0.6 and the rest at back-off 0.5 of the unigram
// (0.2, 0.4, 0.4); at a sentence start 我们 0.7, back-off 0.5; after (start, 我们), 一起 0.9 and
// the rest at back-off 0.25 of the bigram.
OpenGramModel consistent_model() {
  OpenGramModel model;
  model.words = {"", "，", "我们", "一起", "走"};
  model.unigram = {0.0, 0.0, 0.4, 0.2, 0.4};
  model.backoff = {0.5, 1.0, 0.5, 1.0, 1.0};
  model.bigrams = {{0, 2, 0.7, 0.25}, {2, 3, 0.6, 1.0}};
  model.trigrams = {{0, 2, 3, 0.9}};
  return model;
}

template <class Row>
double probability_in(const Row& row, std::uint32_t total, std::uint32_t word, double lower) {
  double sum = 0.0, share = 0.0;
  for (const auto& [w, units] : row.entries) {
    sum += static_cast<double>(units) / total;
    if (w == word) share = static_cast<double>(units) / total;
  }
  return share + (1.0 - sum) * lower;
}

struct Mixed {
  NgramTables rows;
  std::vector<double> unigram;

  const testdata::ImlxBigramRow* bigram_row(std::uint32_t context, std::size_t* index = nullptr) const {
    for (std::size_t r = 0; r < rows.bigrams.size(); ++r) {
      if (rows.bigrams[r].context != context) continue;
      if (index) *index = r;
      return &rows.bigrams[r];
    }
    return nullptr;
  }
  double bigram(std::uint32_t context, std::uint32_t word) const {
    std::size_t r = 0;
    const auto* row = bigram_row(context, &r);
    return row ? probability_in(*row, rows.bigram_stats[r].first, word, unigram[word]) : unigram[word];
  }
  double trigram(std::uint32_t first, std::uint32_t second, std::uint32_t word) const {
    for (std::size_t r = 0; r < rows.trigrams.size(); ++r) {
      const auto& row = rows.trigrams[r];
      if (row.first == first && row.second == second) {
        return probability_in(row, rows.trigram_stats[r].first, word, bigram(second, word));
      }
    }
    return bigram(second, word);
  }
};

Mixed mix(const OpenGramModel& model, const std::vector<std::uint32_t>& counts, NgramTables corpus = {},
          OpenGramMix weights = {}) {
  Mixed out{std::move(corpus), {}};
  double total = 0.0;
  for (const std::uint32_t c : counts) total += c;
  for (const std::uint32_t c : counts) out.unigram.push_back(c / total);
  mix_open_gram(model, kWords, counts, weights, out.rows);
  return out;
}

TEST(ZhOpenGramMix, RowsGiveTheBackOffModelsProbabilities) {
  const Mixed m = mix(consistent_model(), {2, 4, 4});
  struct Case {
    std::uint32_t first, second, word;
    double expected;
  };
  const Case bigrams[] = {{0, kWomen, kYiqi, 0.6}, {0, kWomen, kWomen, 0.2}, {0, kWomen, kZou, 0.2},
                          {0, kSentenceStartWordId, kWomen, 0.7}, {0, kSentenceStartWordId, kYiqi, 0.1},
                          {0, kZou, kZou, 0.4}};
  for (const Case& c : bigrams) EXPECT_NEAR(m.bigram(c.second, c.word), c.expected, 1e-6) << c.second << " " << c.word;
  const Case trigrams[] = {{kSentenceStartWordId, kWomen, kYiqi, 0.9},
                           {kSentenceStartWordId, kWomen, kWomen, 0.05},
                           {kSentenceStartWordId, kWomen, kZou, 0.05}};
  for (const Case& c : trigrams) EXPECT_NEAR(m.trigram(c.first, c.second, c.word), c.expected, 1e-6) << c.word;
  // The sentence-start row's evidence is the corpus's alone; a word's row counts its word too.
  std::size_t r = 0;
  ASSERT_NE(m.bigram_row(kWomen, &r), nullptr);
  EXPECT_EQ(m.rows.bigram_context_counts[r], 4u);
}

TEST(ZhOpenGramMix, WhatIsNoWordOfTheVocabularyIsLeftOutAndTheRestRenormalised) {
  // A comma follows 我们 three times in ten; of the words, 一起 takes 0.4 of the ten.
  OpenGramModel model = consistent_model();
  model.unigram = {0.0, 0.2, 0.3, 0.2, 0.3};
  model.bigrams = {{2, 1, 0.3, 1.0}, {2, 3, 0.4, 1.0}};
  model.trigrams.clear();
  const Mixed m = mix(model, {2, 3, 3});
  // Given that a word follows: 一起 0.4 / 0.7, the others 0.5 x their unigram / 0.7. The rows'
  // unigram is the words' own (the comma's share spread over them), so this is near, not exact.
  EXPECT_NEAR(m.bigram(kWomen, kYiqi), 0.4 / 0.7, 0.03);
  EXPECT_NEAR(m.bigram(kWomen, kZou), 0.15 / 0.7, 0.03);
  EXPECT_NEAR(m.bigram(kWomen, kWomen), 0.15 / 0.7, 0.03);
}

TEST(ZhOpenGramMix, CorpusRowsWeighByWhatTheCorpusSaw) {
  // The corpus saw 我们 twenty times, followed by 走 half of them (in stored units of 1/64).
  const auto corpus_rows = [] {
    NgramTables corpus;
    corpus.bigrams = {{kWomen, {{kZou, 10 * 64}}}};
    corpus.bigram_stats = {{20 * 64, 1}};
    corpus.bigram_context_counts = {20};
    return corpus;
  };
  // Seen 20 against a half weight of 20: half each. Open-gram: 一起 0.5 beyond the rest, 走 none.
  const Mixed even = mix(consistent_model(), {2, 4, 4}, corpus_rows(),
                         {.corpus_half_weight = 20.0, .open_gram_evidence_ratio = 0.0});
  const double rest = 1.0 - 0.25 - 0.25;
  EXPECT_NEAR(even.bigram(kWomen, kYiqi), 0.25 + rest * 0.2, 1e-6);
  EXPECT_NEAR(even.bigram(kWomen, kZou), 0.25 + rest * 0.4, 1e-6);
  std::size_t r = 0;
  ASSERT_NE(even.bigram_row(kWomen, &r), nullptr);
  EXPECT_EQ(even.rows.bigram_context_counts[r], 20u + 4u);

  // With the evidence ratio, the open-gram row also weighs what the corpus would see of 我们 at its
  // unigram share (20 words x 0.4 = 8): the corpus weighs 20 / 48.
  const Mixed weighed = mix(consistent_model(), {2, 4, 4}, corpus_rows(),
                            {.corpus_half_weight = 20.0, .open_gram_evidence_ratio = 1.0});
  const double corpus = 20.0 / 48.0;
  const double zou = corpus * 0.5, yiqi = (1.0 - corpus) * 0.5;
  EXPECT_NEAR(weighed.bigram(kWomen, kZou), zou + (1.0 - zou - yiqi) * 0.4, 1e-6);
}

TEST(ZhOpenGramMix, CorpusUnigramsMixInAtTheSameTotal) {
  // The corpus has 一起 three times and 走 once.
  const std::vector<Bigram> bigrams = {{kSentenceStartWordId, kYiqi, 2}, {kWomen, kYiqi, 1}, {kYiqi, kZou, 1}};
  EXPECT_EQ(with_corpus_unigram({2, 4, 4}, bigrams, 0.5), (std::vector<std::uint32_t>{5, 2, 3}));
  EXPECT_EQ(with_corpus_unigram({2, 4, 4}, bigrams, 0.0), (std::vector<std::uint32_t>{2, 4, 4}));
  // A word the corpus never has keeps a count.
  EXPECT_EQ(with_corpus_unigram({2, 4, 4}, bigrams, 1.0), (std::vector<std::uint32_t>{8, 1, 3}));
}

}  // namespace
}  // namespace tavn::builddata
