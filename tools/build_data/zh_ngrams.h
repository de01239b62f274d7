// SPDX-License-Identifier: Apache-2.0
#pragma once
// Bigram and trigram rows of the Chinese lexicon, counted over a corpus cut into vocabulary words
// by the engine's own segmentation, as discounted count tables; the lexicon written from them is
// their version 5 source model.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imlx_writer/imlx_writer.h"
#include "ime_core/format/imlx.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn::builddata {

struct Bigram {
  std::uint32_t context;  // a word id or kSentenceStartWordId
  std::uint32_t word;
  std::uint32_t count;
  friend bool operator==(const Bigram&, const Bigram&) = default;
};

struct Trigram {
  std::uint32_t first;  // a word id or kSentenceStartWordId
  std::uint32_t second;
  std::uint32_t word;
  std::uint32_t count;
  friend bool operator==(const Trigram&, const Trigram&) = default;
};

// Counts n-grams of word-id sentences. A sentence starts after kSentenceStartWordId; a
// kUnknownWordId (text the vocabulary lacks) breaks the chain, so no n-gram spans it.
class NgramCounter {
 public:
  void add_sentence(const std::vector<std::uint32_t>& words);
  // Sentences added after this belong to a new source, whose word frequencies are kept apart so
  // that sources can be weighed against each other.
  void start_source();
  // Per source, in the order they started, how often each word id follows a context (the second
  // word of its bigrams); summed, these are corpus_word_counts of bigrams().
  std::vector<std::vector<double>> source_word_counts(std::size_t word_count) const;

  // Sorted by (context, word) and (first, second, word).
  std::vector<Bigram> bigrams() const;
  std::vector<Trigram> trigrams() const;

 private:
  struct TrigramKeyHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint32_t>& key) const {
      return std::hash<std::uint64_t>{}(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
    }
  };
  std::unordered_map<std::uint64_t, std::uint32_t> bigrams_;  // context << 32 | word
  std::vector<std::unordered_map<std::uint32_t, std::uint64_t>> source_words_{1};
  std::unordered_map<std::pair<std::uint64_t, std::uint32_t>, std::uint32_t, TrigramKeyHash> trigrams_;
};

// What cutting the corpus found, for the notes of the build.
struct CorpusStats {
  std::uint64_t lines = 0;
  std::uint64_t sentences = 0;       // runs of Chinese characters
  std::uint64_t characters = 0;      // Chinese characters in them
  std::uint64_t words = 0;           // vocabulary words the runs were cut into
  std::uint64_t unknown_words = 0;   // pieces the vocabulary lacks
};

// The segmentation model of a lexicon: its counts per word id, their total and the longest word.
std::unique_ptr<SegmentationModel> segmentation_model_of(const LexiconFile& vocabulary);

// Cuts each line of the corpus files, in order, at every character that is not Chinese; each run
// of Chinese characters is one sentence, cut into words of the vocabulary by the segmentation
// model. Throws std::runtime_error naming a file that cannot be read.
void count_corpus_ngrams(const LexiconFile& vocabulary, const SegmentationModel& model,
                         const std::vector<std::filesystem::path>& corpus, NgramCounter& counter, CorpusStats& stats);

// Which n-grams the rows keep. An n-gram seen once is mostly an accident of a small corpus (a
// single sentence), so the default keeps those seen at least twice; the discounts and context
// statistics still count every n-gram, so what is dropped goes to the backoff.
struct NgramPruning {
  std::uint32_t min_bigram_count = 2;
  std::uint32_t min_trigram_count = 2;
};

// The rows are interpolated Kneser-Ney rows over the base counts' unigram shares, which is how
// the engine reads count rows with the Kneser-Ney flag: P(w | context) = stored(w) / total +
// (1 - sum of stored / total) x base(w), total being the row's context statistic. Stored values are
// counts in units of 1 / kStoredCountUnits, already discounted (the header's discounts are 0), so
// a row's own mass and its backoff mass are exact fractions of the context's count.
inline constexpr double kStoredCountUnits = 64.0;

// The rows and Kneser-Ney tables of the lexicon (ImlxTables fields of the same names).
struct NgramTables {
  std::vector<testdata::ImlxBigramRow> bigrams;    // by context, entries by word
  std::vector<testdata::ImlxTrigramRow> trigrams;  // by (first, second), entries by word
  std::vector<std::uint32_t> continuation_counts;  // per word id: distinct contexts it follows
  std::vector<std::pair<std::uint32_t, std::uint32_t>> bigram_stats;   // per row: (total, distinct)
  std::vector<std::pair<std::uint32_t, std::uint32_t>> trigram_stats;  // per row: (total, distinct)
  std::vector<std::uint64_t> bigram_context_counts;  // per bigram row: its context's n-grams as seen
  double bigram_discount = 0.0;   // the discount taken off every stored count, in counts
  double trigram_discount = 0.0;
  std::uint64_t bigram_type_total = 0;  // distinct bigrams seen
  std::uint64_t bigrams_seen = 0;       // distinct n-grams before pruning
  std::uint64_t trigrams_seen = 0;
  std::uint64_t bigrams_kept = 0;       // entries after pruning
  std::uint64_t trigrams_kept = 0;
};

// Per word id, how often the corpus has the word after a context (as the second word of a
// bigram): its corpus frequency. Throws std::invalid_argument for a word id outside the vocabulary.
std::vector<double> corpus_word_counts(const std::vector<Bigram>& bigrams, std::size_t word_count);

// The sum of the sources' word counts, each source weighed so that it is at most `cap` of the
// weighted total (1 or more: every source as counted). A source over the cap is scaled down to it
// exactly; the others keep their counts. With no more sources than 1 / cap, every source gets an
// equal share.
std::vector<double> capped_source_word_counts(const std::vector<std::vector<double>>& sources, double cap);

// The scale that gives the corpus rows the base counts' word shares: per word, its share of the
// base counts over its share of the corpus words that follow a context (0 when the corpus never
// has it there). Scaling the counts of a word this way keeps what the corpus says about which
// words follow which, but not how often a technical text uses a word at all.
std::vector<double> base_marginal_scale(const std::vector<Bigram>& bigrams, const std::vector<std::uint32_t>& base_counts);

// Rows of the n-grams that pass the pruning, with context statistics, continuation counts and
// discounts taken from all counted n-grams. `word_count` is the vocabulary's size. Each order's
// discount D is Ney's estimate n1 / (n1 + 2 n2) over its counts of counts (0.5 when it has no
// n-gram seen once or twice). An entry stores (count - D) x its word's scale, a row's total is
// the sum of count x scale over all its n-grams, both in stored units; an entry that rounds to 0
// is left out. No word scale means 1 for every word.
NgramTables ngram_tables(const std::vector<Bigram>& bigrams, const std::vector<Trigram>& trigrams,
                         std::size_t word_count, const NgramPruning& pruning,
                         const std::vector<double>& word_scale = {});

// Puts the rows into the lexicon tables and turns the Kneser-Ney tables on (flags bit 0).
void put_ngram_tables(testdata::ImlxTables& tables, NgramTables ngrams);

// What write_zh_lexicon counted and kept.
struct ZhLexiconReport {
  std::filesystem::path path;
  CorpusStats corpus;
  std::uint64_t bigrams_seen = 0;
  std::uint64_t trigrams_seen = 0;
  std::uint64_t bigrams_kept = 0;
  std::uint64_t trigrams_kept = 0;
  std::uint64_t bigram_rows = 0;
  std::uint64_t trigram_rows = 0;
  double bigram_discount = 0.0;
  double trigram_discount = 0.0;
  std::uint64_t open_gram_bigrams = 0;  // open-gram n-grams carried into the rows
  std::uint64_t open_gram_trigrams = 0;
};

// Writes "<folder>/zh.imlx": the words with their counts, then cuts the corpus files with the
// segmentation of that lexicon, scales the n-gram rows to the words' counts (base_marginal_scale)
// unless base_marginals is off, and writes the lexicon again as the version 5 source model of
// those rows, with "<folder>/zh_segmentation.tsv" (the counts that cut the corpus) beside it.
// `words` are sorted bytewise and distinct, `counts` aligned with them.
struct OpenGramModel;
struct OpenGramMix;

// With a mix, the counts first take the corpus words' frequencies at its corpus_unigram_share
// (with_corpus_unigram), and with an open-gram model too, the corpus rows are mixed with its rows
// (mix_open_gram) before they are written.
ZhLexiconReport write_zh_lexicon(const std::vector<std::string>& words, const std::vector<std::uint32_t>& counts,
                                 const std::vector<std::filesystem::path>& corpus,
                                 const std::filesystem::path& folder, const NgramPruning& pruning = {}, bool base_marginals = true,
                                 const OpenGramModel* open_gram = nullptr, const OpenGramMix* mix = nullptr);

}  // namespace tavn::builddata
