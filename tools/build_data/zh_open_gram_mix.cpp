// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_open_gram_mix.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "ime_core/format/imlx.h"

namespace tavn::builddata {
namespace {

using Shares = std::vector<std::pair<std::uint32_t, double>>;  // ascending word ids

// What a context says about its next word. The shares need not add up to 1: what they leave over
// is the part handed to the lower order.
struct ShareRow {
  std::uint64_t context;  // a bigram's context word, or a trigram's first << 32 | second
  Shares shares;
  double seen = 0.0;      // the corpus count of the context (0: the open-gram row alone)
};

// A denominator kept away from 0: a context after which the vocabulary almost never follows still
// spreads what the model says over the words that do.
constexpr double kMinWordMass = 0.05;

// The floor at 0 matters when the shares add up to slightly more than 1 through rounding. Shares
// 0.3 and 0.5 leave 0.2.
double rest_of(const Shares& shares) {
  double sum = 0.0;
  for (const auto& [word, share] : shares) sum += share;
  return std::max(0.0, 1.0 - sum);
}

// (1 - weight) x a + weight x b, entry by entry.
Shares blend(const Shares& a, const Shares& b, double weight) {
  // A merge of two lists in ascending id order; a word missing from one list counts as share 0
  // there. With weight 0.25, a = {3: 0.4} and b = {3: 0.8, 5: 0.2} give {3: 0.5, 5: 0.05}. The
  // rests blend in the same proportion: 0.6 and 0 become 0.45.
  Shares out;
  out.reserve(a.size() + b.size());
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && a[i].first < b[j].first)) {
      out.emplace_back(a[i].first, (1.0 - weight) * a[i].second);
      ++i;
    } else if (i == a.size() || b[j].first < a[i].first) {
      out.emplace_back(b[j].first, weight * b[j].second);
      ++j;
    } else {
      out.emplace_back(a[i].first, (1.0 - weight) * a[i].second + weight * b[j].second);
      ++i;
      ++j;
    }
  }
  return out;
}

// Both lists sorted by context; a context in one list only keeps its row as it is.
template <class HalfWeight>
std::vector<ShareRow> mix_rows(std::vector<ShareRow> open_gram, std::vector<ShareRow> corpus, HalfWeight half_weight) {
  // The same merge one level up, by context. Rows are moved out of the inputs, and the result is
  // again in ascending context order.
  std::vector<ShareRow> out;
  out.reserve(open_gram.size() + corpus.size());
  std::size_t i = 0, j = 0;
  while (i < open_gram.size() || j < corpus.size()) {
    if (j == corpus.size() || (i < open_gram.size() && open_gram[i].context < corpus[j].context)) {
      out.push_back(std::move(open_gram[i++]));
    } else if (i == open_gram.size() || corpus[j].context < open_gram[i].context) {
      out.push_back(std::move(corpus[j++]));
    } else {
      const double weight = corpus[j].seen / (corpus[j].seen + half_weight(corpus[j].context));
      out.push_back({corpus[j].context, blend(open_gram[i].shares, corpus[j].shares, weight), corpus[j].seen});
      ++i;
      ++j;
    }
  }
  return out;
}

// Divides by the given total, not by the sum of the entries, so whatever the entries fall short of
// that total stays as the row's rest. The sort puts the shares in the order that blend and the
// binary search in BigramProbability rely on.
template <class Row>
ShareRow shares_of(std::uint64_t context, const Row& row, double total, double seen) {
  ShareRow out{context, {}, seen};
  out.shares.reserve(row.entries.size());
  for (const auto& [word, units] : row.entries) out.shares.emplace_back(word, units / total);
  std::ranges::sort(out.shares);
  return out;
}

// A share of 0.25 becomes 250000000 units. A share that rounds to 0 units loses its entry and so
// falls back to the lower order; the cap keeps the value within 32 bits.
std::vector<std::pair<std::uint32_t, std::uint32_t>> units_of(const Shares& shares) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
  entries.reserve(shares.size());
  for (const auto& [word, share] : shares) {
    const double units = std::round(share * kMixedRowTotal);
    if (units >= 1.0) entries.emplace_back(word, static_cast<std::uint32_t>(std::min(units, 4e9)));
  }
  return entries;
}

// P(word | context) of the mixed bigram rows: the entry plus the row's rest times the unigram.
class BigramProbability {
 public:
  // Keeps references to both arguments, so they must outlive this object and stay unchanged: rest_
  // and row_of_ are computed once, by row index.
  BigramProbability(const std::vector<ShareRow>& rows, const std::vector<double>& unigram)
      : rows_(rows), unigram_(unigram) {
    rest_.reserve(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      row_of_.emplace(static_cast<std::uint32_t>(rows[r].context), r);
      rest_.push_back(rest_of(rows[r].shares));
    }
  }
  // With an entry of 0.2, a rest of 0.3 and a unigram of 0.1 the result is 0.2 + 0.3 x 0.1 = 0.23.
  // A word without an entry gets the second term alone, and a context without a row gets the plain
  // unigram.
  double operator()(std::uint32_t context, std::uint32_t word) const {
    const auto found = row_of_.find(context);
    if (found == row_of_.end()) return unigram_[word];
    const Shares& shares = rows_[found->second].shares;
    const auto entry = std::ranges::lower_bound(shares, word, {}, &std::pair<std::uint32_t, double>::first);
    const double share = entry != shares.end() && entry->first == word ? entry->second : 0.0;
    return share + rest_[found->second] * unigram_[word];
  }

 private:
  const std::vector<ShareRow>& rows_;
  const std::vector<double>& unigram_;
  std::unordered_map<std::uint32_t, std::size_t> row_of_;
  std::vector<double> rest_;
};

// Translates ids in two ways, by position: as a following word the boundary is unknown and its
// mass counts as outside, while as a context it becomes the sentence start.
struct Mapping {
  std::vector<std::uint32_t> word_of;  // open-gram id -> word id, kUnknownWordId when not one
  double outside_mass = 0.0;           // unigram mass of the ids that are no word of ours

  std::uint32_t context_of(std::uint32_t id) const {
    return id == kOpenGramBoundary ? kSentenceStartWordId : word_of[id];
  }
};

// The row of one open-gram context: each listed word of the vocabulary keeps what its probability,
// given that a word follows, has beyond the back-off weight times its lower-order probability.
template <class Ngram, class Lower>
void push_share_row(std::uint64_t context, std::span<const Ngram> listed, const Mapping& map, double backoff,
                    double words_mass, Lower&& lower, std::vector<ShareRow>& rows, std::uint64_t& carried) {
  // With probability 0.3, back-off 0.5, lower-order probability 0.1 and words_mass 0.8 the share
  // is (0.3 - 0.05) / 0.8 = 0.3125. `lower` must give the probability at the next lower order for
  // a vocabulary word id, not an open-gram id.
  ShareRow row{context, {}, 0.0};
  for (const Ngram& n : listed) {
    const std::uint32_t word = map.word_of[n.word];
    if (word == kUnknownWordId) continue;
    const double share = (n.probability - backoff * lower(word)) / words_mass;
    // A word whose probability does not exceed its backed-off part gets no entry, since an entry
    // can only add to what the lower order gives.
    if (share > 0.0) row.shares.emplace_back(word, share);
  }
  std::ranges::sort(row.shares);
  // Counted before the mix, so entries that units_of later rounds away are included.
  carried += row.shares.size();
  if (!row.shares.empty()) rows.push_back(std::move(row));
}

// The open-gram bigram rows over the vocabulary, sorted by context; `outside` gets, per open-gram
// context id, the mass its row gives to ids that are no word of ours.
std::vector<ShareRow> open_gram_bigram_rows(const OpenGramModel& model, const Mapping& map,
                                            const std::vector<double>& unigram, std::vector<double>& outside,
                                            std::uint64_t& carried) {
  // A context that lists no bigrams draws everything from the unigram, so its outside mass is the
  // unigram's.
  outside.assign(model.words.size(), map.outside_mass);
  std::vector<ShareRow> rows;
  const auto& bigrams = model.bigrams;
  // Each pass takes the run [i, end) of one context, which is complete only because the model's
  // bigrams are sorted by context.
  for (std::size_t i = 0; i < bigrams.size();) {
    const std::uint32_t id = bigrams[i].context;
    std::size_t end = i;
    double listed_outside = 0.0, listed_outside_unigram = 0.0;
    for (; end < bigrams.size() && bigrams[end].context == id; ++end) {
      if (map.word_of[bigrams[end].word] != kUnknownWordId) continue;
      listed_outside += bigrams[end].probability;
      listed_outside_unigram += model.unigram[bigrams[end].word];
    }
    const double backoff = model.backoff[id];
    // The outside mass has a listed part, taken as it stands, and an unlisted part that comes
    // through the back-off. With 0.2 listed, those ids holding 0.05 of the unigram, an
    // outside_mass of 0.15 and a back-off of 0.4, this is 1 - 0.2 - 0.4 x 0.1 = 0.76.
    const double words_mass =
        std::clamp(1.0 - listed_outside - backoff * std::max(0.0, map.outside_mass - listed_outside_unigram),
                   kMinWordMass, 1.0);
    outside[id] = 1.0 - words_mass;
    const std::uint32_t context = map.context_of(id);
    if (context != kUnknownWordId) {
      push_share_row(context, std::span(bigrams).subspan(i, end - i), map, backoff, words_mass,
                     [&](std::uint32_t word) { return unigram[word]; }, rows, carried);
    }
    i = end;
  }
  // The rows were made in open-gram id order, which translation to vocabulary ids does not
  // preserve, and mix_rows needs ascending contexts.
  std::ranges::sort(rows, {}, &ShareRow::context);
  return rows;
}

std::vector<ShareRow> open_gram_trigram_rows(const OpenGramModel& model, const Mapping& map,
                                             const std::vector<double>& outside, const BigramProbability& bigram,
                                             std::uint64_t& carried) {
  std::vector<ShareRow> rows;
  const auto& trigrams = model.trigrams;
  for (std::size_t i = 0; i < trigrams.size();) {
    const std::uint32_t first_id = trigrams[i].first, second_id = trigrams[i].second;
    std::size_t end = i;
    double listed_outside = 0.0;
    for (; end < trigrams.size() && trigrams[end].first == first_id && trigrams[end].second == second_id; ++end) {
      if (map.word_of[trigrams[end].word] == kUnknownWordId) listed_outside += trigrams[end].probability;
    }
    const std::uint32_t first = map.context_of(first_id);
    // Uses word_of, not context_of: the boundary may open a trigram but not stand in its middle.
    const std::uint32_t second = map.word_of[second_id];
    if (first != kUnknownWordId && second != kUnknownWordId) {
      const auto pair = std::ranges::lower_bound(model.bigrams, std::pair(first_id, second_id), {},
                                                 [](const OpenGramBigram& b) { return std::pair(b.context, b.word); });
      const bool listed = pair != model.bigrams.end() && pair->context == first_id && pair->word == second_id;
      // The weight for a pair is stored with its bigram. An unlisted pair has none, and 1.0 passes
      // the bigram probability through unscaled.
      const double backoff = listed ? pair->backoff : 1.0;
      // outside[second_id] plays the part that the unigram's outside mass plays for bigrams, so
      // the bigram rows must have been built before this runs.
      const double words_mass = std::clamp(
          1.0 - listed_outside - backoff * std::max(0.0, outside[second_id] - listed_outside), kMinWordMass, 1.0);
      // Packing first into the high half makes the numeric order of keys equal to the order of
      // (first, second): (2, 5) becomes 2 x 4294967296 + 5 = 8589934597.
      push_share_row((std::uint64_t{first} << 32) | second, std::span(trigrams).subspan(i, end - i), map, backoff,
                     words_mass, [&](std::uint32_t word) { return bigram(second, word); }, rows, carried);
    }
    i = end;
  }
  std::ranges::sort(rows, {}, &ShareRow::context);
  return rows;
}

}  // namespace

// Derives the per-word corpus counts from the bigrams and leaves the mixing to the overload below.
std::vector<std::uint32_t> with_corpus_unigram(const std::vector<std::uint32_t>& counts,
                                               const std::vector<Bigram>& bigrams, double share) {
  return with_corpus_unigram(counts, corpus_word_counts(bigrams, counts.size()), share);
}

std::vector<std::uint32_t> with_corpus_unigram(const std::vector<std::uint32_t>& counts,
                                               const std::vector<double>& corpus, double share) {
  if (corpus.empty()) return counts;  // no source had text
  if (corpus.size() != counts.size()) throw std::invalid_argument("open-gram mix: corpus and counts differ in length");
  const double corpus_total = std::accumulate(corpus.begin(), corpus.end(), 0.0);
  const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
  // With an empty corpus total there is nothing to mix in, and the division below would be by 0.
  if (corpus_total == 0.0 || share <= 0.0) return counts;
  std::vector<std::uint32_t> out(counts.size());
  for (std::size_t w = 0; w < counts.size(); ++w) {
    // The corpus counts are first scaled to the total of `counts`. With a count of 30 in 100, a
    // corpus count of 5 in 10 and a share of 0.2, this gives 0.8 x 30 + 0.2 x 100 x 0.5 = 34.
    const double mixed = (1.0 - share) * counts[w] + share * total * corpus[w] / corpus_total;
    // The lower bound gives every word at least 1, even one whose mixed count rounds to 0.
    out[w] = static_cast<std::uint32_t>(std::clamp(std::round(mixed), 1.0, 4294967295.0));
  }
  return out;
}

// `words` must be sorted by std::string's own comparison, or the binary search misses words that
// are there. The boundary and ids without text stay kUnknownWordId.
std::vector<std::uint32_t> open_gram_word_ids(const OpenGramModel& model, const std::vector<std::string>& words) {
  std::vector<std::uint32_t> ids(model.words.size(), kUnknownWordId);
  for (std::size_t id = 0; id < model.words.size(); ++id) {
    if (id == kOpenGramBoundary || model.words[id].empty()) continue;
    const auto found = std::lower_bound(words.begin(), words.end(), model.words[id]);
    if (found != words.end() && *found == model.words[id]) ids[id] = static_cast<std::uint32_t>(found - words.begin());
  }
  return ids;
}

// Works from the lower order up: unigram shares, then the mixed bigram rows, then the trigram
// rows, which need both the mixed bigrams and the outside masses found on the way. `rows` is read
// as corpus input first and overwritten only at the end; the length checks come before any change
// to it.
OpenGramMixReport mix_open_gram(const OpenGramModel& model, const std::vector<std::string>& words,
                                const std::vector<std::uint32_t>& counts, const OpenGramMix& mix,
                                NgramTables& rows) {
  if (words.size() != counts.size()) throw std::invalid_argument("open-gram mix: words and counts differ in length");
  if (rows.bigrams.size() != rows.bigram_stats.size() || rows.bigrams.size() != rows.bigram_context_counts.size() ||
      rows.trigrams.size() != rows.trigram_stats.size()) {
    throw std::invalid_argument("open-gram mix: the corpus rows and their statistics differ in length");
  }
  const double total = std::accumulate(counts.begin(), counts.end(), 0.0);
  std::vector<double> unigram(counts.size());
  for (std::size_t w = 0; w < counts.size(); ++w) unigram[w] = total > 0.0 ? counts[w] / total : 0.0;

  Mapping map{open_gram_word_ids(model, words), 0.0};
  for (std::size_t id = 0; id < map.word_of.size(); ++id) {
    if (map.word_of[id] == kUnknownWordId) map.outside_mass += model.unigram[id];
  }

  OpenGramMixReport report;
  std::vector<double> outside;
  std::vector<ShareRow> corpus;
  for (std::size_t r = 0; r < rows.bigrams.size(); ++r) {
    corpus.push_back(shares_of(rows.bigrams[r].context, rows.bigrams[r], rows.bigram_stats[r].first,
                               static_cast<double>(rows.bigram_context_counts[r])));
  }
  double corpus_words = 0.0, corpus_sentences = 0.0;
  for (std::size_t r = 0; r < rows.bigrams.size(); ++r) {
    corpus_words += static_cast<double>(rows.bigram_context_counts[r]);
    if (rows.bigrams[r].context == kSentenceStartWordId) corpus_sentences = static_cast<double>(rows.bigram_context_counts[r]);
  }
  // With the default settings, 10000 corpus words and a unigram share of 0.002, a context is
  // expected 20 times and its half weight is 20 + 20 = 40. Seen 40 times, the corpus row weighs
  // 0.5; seen 10 times, 0.2.
  const auto half_weight = [&](std::uint64_t context) {
    // The cast keeps the low 32 bits, so a trigram context is judged by its second word. The
    // sentence start has no unigram share, hence its separate count.
    const auto last = static_cast<std::uint32_t>(context);
    const double expected = last == kSentenceStartWordId ? corpus_sentences : corpus_words * unigram[last];
    return mix.corpus_half_weight + mix.open_gram_evidence_ratio * expected;
  };
  // This call also fills `outside`, which the trigram rows read further down.
  const std::vector<ShareRow> bigrams =
      mix_rows(open_gram_bigram_rows(model, map, unigram, outside, report.bigrams), std::move(corpus), half_weight);

  // The vector was moved from; clearing it gives it a known state before it is filled with trigram
  // rows.
  corpus.clear();
  for (std::size_t r = 0; r < rows.trigrams.size(); ++r) {
    const auto& row = rows.trigrams[r];
    const double seen = rows.trigram_stats[r].first / kStoredCountUnits;
    corpus.push_back(shares_of((std::uint64_t{row.first} << 32) | row.second, row, rows.trigram_stats[r].first, seen));
  }
  // Built on the mixed rows, not the open-gram ones, because the finished trigram rows back off to
  // the mixed bigrams and their shares must be the excess over those.
  const BigramProbability bigram(bigrams, unigram);
  const std::vector<ShareRow> trigrams = mix_rows(open_gram_trigram_rows(model, map, outside, bigram, report.trigrams),
                                                  std::move(corpus), half_weight);

  rows.bigrams.clear();
  rows.bigram_stats.clear();
  rows.bigram_context_counts.clear();
  for (const ShareRow& row : bigrams) {
    auto entries = units_of(row.shares);
    // Skipped before anything is pushed, so that the rows, their statistics and the context counts
    // keep matching indices.
    if (entries.empty()) continue;
    const auto context = static_cast<std::uint32_t>(row.context);
    const std::uint64_t context_count = context == kSentenceStartWordId ? 0 : counts[context];
    // The stored total is the full scale, not the sum of the entries; the difference between them
    // is the rest left to the lower order.
    rows.bigram_stats.emplace_back(kMixedRowTotal, static_cast<std::uint32_t>(entries.size()));
    rows.bigram_context_counts.push_back(static_cast<std::uint64_t>(row.seen) + context_count);
    rows.bigrams.push_back({context, std::move(entries)});
  }
  rows.trigrams.clear();
  rows.trigram_stats.clear();
  for (const ShareRow& row : trigrams) {
    auto entries = units_of(row.shares);
    if (entries.empty()) continue;
    rows.trigram_stats.emplace_back(kMixedRowTotal, static_cast<std::uint32_t>(entries.size()));
    // Unpacks the key again: the high half is the first word, the low half the second.
    rows.trigrams.push_back(
        {static_cast<std::uint32_t>(row.context >> 32), static_cast<std::uint32_t>(row.context), std::move(entries)});
  }
  report.bigram_rows = rows.bigrams.size();
  report.trigram_rows = rows.trigrams.size();
  return report;
}

}  // namespace tavn::builddata
