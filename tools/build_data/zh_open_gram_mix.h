// SPDX-License-Identifier: Apache-2.0
#pragma once
// The open-gram model's n-grams carried into the lexicon's rows and mixed with the rows counted
// over the corpus.
#include <cstdint>
#include <string>
#include <vector>

#include "build_data/zh_ngrams.h"
#include "build_data/zh_open_gram.h"

namespace tavn::builddata {

// A row's entries and total after mixing are in these units: an entry is its word's share of the
// context's probability, the rest of the row is left to the lower order.
inline constexpr std::uint32_t kMixedRowTotal = 1000000000;

struct OpenGramMix {
  // A corpus row and the open-gram row of the same context weigh seen : half_weight, where
  // half_weight = corpus_half_weight + open_gram_evidence_ratio x (what the corpus would see of the
  // context at its unigram share). So a context the corpus sees as often as the unigram says weighs
  // 1 : ratio, one it sees more weighs more, and a large model's row of a common word is not
  // outweighed by a small corpus's few sightings of it.
  double corpus_half_weight = 20.0;
  double open_gram_evidence_ratio = 1.0;
  // The corpus's own word frequencies' part of the unigram: what the user's domain uses often.
  double corpus_unigram_share = 0.0;
  // The most of those frequencies one corpus source may give (capped_source_word_counts), so that
  // no one domain's words take over the unigram; 1 counts every source as it comes.
  double corpus_source_cap = 1.0;
};

// The counts with the corpus word frequencies (each word's count as the second word of a bigram)
// mixed in at `share`, kept at the same total.
std::vector<std::uint32_t> with_corpus_unigram(const std::vector<std::uint32_t>& counts,
                                               const std::vector<Bigram>& bigrams, double share);
// The same with the corpus word frequencies given, per word id (none: the counts as they are).
std::vector<std::uint32_t> with_corpus_unigram(const std::vector<std::uint32_t>& counts,
                                               const std::vector<double>& corpus, double share);

// What the mix carried over, for the notes of the build.
struct OpenGramMixReport {
  std::uint64_t bigrams = 0;   // open-gram bigrams that became entries
  std::uint64_t trigrams = 0;
  std::uint64_t bigram_rows = 0;  // rows after mixing
  std::uint64_t trigram_rows = 0;
};

// The open-gram ids as word ids of the sorted vocabulary (kUnknownWordId where it lacks the word;
// the boundary is the sentence start).
std::vector<std::uint32_t> open_gram_word_ids(const OpenGramModel& model, const std::vector<std::string>& words);

// Replaces the corpus rows with the mix of them and the open-gram rows, over the vocabulary's
// unigram shares (`counts`). Open-gram probabilities are conditioned on a word of the vocabulary
// following (punctuation and the boundary are left out and the rest renormalised), then turned from
// back-off form into the rows' form: a word's entry is what its probability has beyond the row's
// rest times the lower order. Rows are mixed per context as OpenGramMix says. Entries and totals
// come out in kMixedRowTotal units; each
// bigram row's evidence is its corpus count plus its context word's count.
OpenGramMixReport mix_open_gram(const OpenGramModel& model, const std::vector<std::string>& words,
                                const std::vector<std::uint32_t>& counts, const OpenGramMix& mix,
                                NgramTables& rows);

}  // namespace tavn::builddata
