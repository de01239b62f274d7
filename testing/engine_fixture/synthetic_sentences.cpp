// SPDX-License-Identifier: Apache-2.0
#include "engine_fixture/synthetic_sentences.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "engine_fixture/ngram_sums_fixture.h"

namespace tavn::testdata {
namespace {

// Word ids by count, most frequent first.
std::vector<std::uint32_t> ids_by_count(const std::vector<std::uint32_t>& counts) {
  std::vector<std::uint32_t> ids(counts.size());
  std::iota(ids.begin(), ids.end(), 0u);
  // Being stable, the sort leaves words of equal count in ascending id order: counts 5, 9, 5 rank
  // as ids 1, 0, 2.
  std::stable_sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) { return counts[a] > counts[b]; });
  return ids;
}

// Squaring the uniform draw favours low ranks: with within at 100, x = 0.5 gives rank 25, so about
// half of the picks fall in the first quarter. within must lie between 1 and ranked.size().
std::uint32_t skewed_pick(const std::vector<std::uint32_t>& ranked, std::size_t within, std::mt19937& random) {
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double x = u(random);
  return ranked[std::min(within - 1, static_cast<std::size_t>(static_cast<double>(within) * x * x))];
}

}  // namespace

SyntheticZhCorpus synthetic_zh_corpus(std::size_t word_count, std::size_t contexts, std::size_t sentence_count,
                                      std::mt19937& random) {
  SyntheticZhWords words = synthetic_zh_words(word_count, random);
  const std::vector<std::uint32_t> ranked = ids_by_count(words.tables.counts);
  const std::size_t common = std::min(word_count, contexts * 5);
  contexts = std::min(contexts, word_count);

  // Followers of the frequent words, each row ascending by word id as the lexicon stores it.
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> rows(word_count);
  for (std::size_t r = 0; r < contexts; ++r) {
    // Rows are indexed by word id, while r is a rank, hence the step through ranked.
    auto& row = rows[ranked[r]];
    const std::size_t followers = 8 + random() % 24;
    for (std::size_t f = 0; f < followers; ++f) {
      // Drawn one by one, count first: the order gcc gave the two arguments, which the golden
      // products were made with, and which the language leaves to each compiler.
      const std::uint32_t count = 1 + random() % 50;
      row.emplace_back(skewed_pick(ranked, common, random), count);
    }
    std::sort(row.begin(), row.end());
    // Pairs sort by id and then count, so of a follower drawn twice the smaller count stays: (7,
    // 3), (7, 20) leaves (7, 3). A row may thus end up shorter than the number of draws.
    row.erase(std::unique(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              row.end());
  }
  for (std::uint32_t id = 0; id < word_count; ++id) {
    if (!rows[id].empty()) words.tables.bigrams.push_back({id, rows[id]});
  }

  SyntheticZhCorpus corpus;
  corpus.engine = synthetic_zh_engine_of(words);
  // The sums are read from the lexicon, so they can only be built once the engine has been made
  // with the bigram rows in it.
  corpus.engine.engine = with_ngram_sums(std::move(corpus.engine.engine));
  for (std::size_t s = 0; s < sentence_count; ++s) {
    SyntheticSentence sentence;
    // Starting among the context words gives the first step a row to follow.
    std::uint32_t word = skewed_pick(ranked, contexts, random);
    const std::size_t length = 3 + random() % 5;
    for (std::size_t i = 0; i < length; ++i) {
      sentence.words.push_back(word);
      for (char c : words.spellings[word]) {
        if (c != '\'') sentence.keys += c;
      }
      sentence.text += words.tables.words[word];
      const auto& row = rows[word];
      // Three times in four the next word comes from the row, each follower equally likely
      // whatever its count. An empty row skips the second draw, so the test order affects every
      // later number taken from random.
      if (!row.empty() && random() % 4 != 0) {
        word = row[random() % row.size()].first;
      } else {
        word = skewed_pick(ranked, common, random);
      }
    }
    corpus.sentences.push_back(std::move(sentence));
  }
  return corpus;
}

}  // namespace tavn::testdata
