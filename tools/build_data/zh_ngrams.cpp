// SPDX-License-Identifier: Apache-2.0
#include "build_data/zh_ngrams.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <stdexcept>
#include <string>
#include <tuple>

#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "build_data/word_lexicon.h"
#include "build_data/zh_open_gram_mix.h"
#include "build_data/zh_source_model.h"
#include "ime_core/zh_segmentation/chinese_character.h"

namespace tavn::builddata {
namespace {

// Turns a counted word list and a text corpus into the Chinese lexicon with bigram and trigram
// rows. write_zh_lexicon drives the steps: it writes a lexicon of counts alone, reopens it to cut
// the corpus into word ids, and feeds each run of characters to an NgramCounter. The sorted
// n-grams then pass through ngram_tables, which discounts, scales and prunes them into rows,
// optionally mixed with an outside model, before the same lexicon path is written a second time.
// The order matters, since cutting needs a lexicon on disk and the rows need ids from that
// lexicon. Word ids tie the stages together: counts, scales and rows are indexed by them.
constexpr std::uint32_t kNoWord = kUnknownWordId;

// Builds the exception without throwing it, so callers write `throw lexicon_damage(...)` and the
// compiler sees that the path ends there.
std::runtime_error lexicon_damage(const LexiconDamage& damage) {
  return std::runtime_error("zh n-grams: the vocabulary lexicon is damaged: " + describe_lexicon_damage(damage));
}

// Appends the words of one run of Chinese characters as ids, kNoWord for what the vocabulary lacks.
void segment_run(const LexiconFile& vocabulary, const SegmentationModel& model, std::string_view run,
                 std::vector<std::uint32_t>& ids, CorpusStats& stats) {
  auto words = segment_text_into_words(model, vocabulary, run, nullptr);
  if (!words) throw std::runtime_error("zh n-grams: segmentation failed: " + words.error());
  for (const SegmentedWord& word : *words) {
    const auto found = find_word_id(vocabulary, word.text);
    if (!found) throw lexicon_damage(found.error());
    // An unknown piece still takes a place in the list. Leaving it out would make its two
    // neighbours look adjacent and count a bigram the text never had.
    ids.push_back(found->found ? found->id : kNoWord);
    ++(found->found ? stats.words : stats.unknown_words);
  }
}

}  // namespace

// Slides a window of two preceding ids over the sentence. For ids 5, unknown, 7, 8 it counts the
// bigrams (start, 5) and (7, 8) and no trigram: 7 follows an unknown piece, and 8 has only one
// known word before it. For 5, 7 it counts (start, 5), (5, 7) and the trigram (start, 5, 7).
// Nothing is counted for the end of a sentence.
void NgramCounter::add_sentence(const std::vector<std::uint32_t>& words) {
  std::uint32_t before_previous = kNoWord;
  std::uint32_t previous = kSentenceStartWordId;
  for (const std::uint32_t word : words) {
    if (word != kNoWord && previous != kNoWord) {
      // The context is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
      // undefined.
      ++bigrams_[(std::uint64_t{previous} << 32) | word];
      // Counted under the same condition as the bigram, which keeps the per-source counts summing
      // to the bigram counts by second word.
      ++source_words_.back()[word];
      if (before_previous != kNoWord) ++trigrams_[{(std::uint64_t{before_previous} << 32) | previous, word}];
    }
    before_previous = word == kNoWord ? kNoWord : previous;
    previous = word;
  }
}

void NgramCounter::start_source() {
  // An empty last source is reused, so the call before the first file opens no extra one, and a
  // file that yields no bigram leaves no source behind. The list starts with one empty map, so
  // back() is valid from the beginning.
  if (!source_words_.back().empty()) source_words_.emplace_back();
}

std::vector<std::vector<double>> NgramCounter::source_word_counts(std::size_t word_count) const {
  std::vector<std::vector<double>> out;
  for (const auto& words : source_words_) {
    // The last source may still be empty when its file gave no bigram. It is skipped, as an empty
    // source would change the number of sources that the cap is worked out from.
    if (words.empty()) continue;
    std::vector<double>& counts = out.emplace_back(word_count, 0.0);
    for (const auto& [word, count] : words) {
      if (word >= word_count) throw std::invalid_argument("zh n-grams: word id outside the vocabulary");
      counts[word] = static_cast<double>(count);
    }
  }
  return out;
}

std::vector<Bigram> NgramCounter::bigrams() const {
  std::vector<Bigram> out;
  out.reserve(bigrams_.size());
  for (const auto& [key, count] : bigrams_) {
    // Undoes the packing of add_sentence: the high half is the context, and the narrowing cast
    // keeps the low half, the word.
    out.push_back({static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key), count});
  }
  // Hash map order is unspecified. Sorting makes the result repeatable and brings equal contexts
  // together, which order_rows relies on to build one row per context.
  std::sort(out.begin(), out.end(),
            [](const Bigram& a, const Bigram& b) { return std::tie(a.context, a.word) < std::tie(b.context, b.word); });
  return out;
}

std::vector<Trigram> NgramCounter::trigrams() const {
  std::vector<Trigram> out;
  out.reserve(trigrams_.size());
  for (const auto& [key, count] : trigrams_) {
    out.push_back({static_cast<std::uint32_t>(key.first >> 32), static_cast<std::uint32_t>(key.first), key.second,
                   count});
  }
  // The first two fields form the context, so this order also groups trigrams by the packed
  // context that ngram_tables builds.
  std::sort(out.begin(), out.end(), [](const Trigram& a, const Trigram& b) {
    return std::tie(a.first, a.second, a.word) < std::tie(b.first, b.second, b.word);
  });
  return out;
}

std::unique_ptr<SegmentationModel> segmentation_model_of(const LexiconFile& vocabulary) {
  std::vector<std::uint32_t> counts(vocabulary.word_count);
  // 64 bits wide, because a sum of 32-bit counts can exceed 32 bits.
  std::uint64_t total = 0;
  std::size_t longest = 0;
  for (std::uint32_t id = 0; id < vocabulary.word_count; ++id) {
    const auto count = word_value_at(vocabulary, id);
    if (!count) throw lexicon_damage(count.error());
    const auto text = word_text(vocabulary, id);
    if (!text) throw lexicon_damage(text.error());
    counts[id] = *count;
    total += *count;
    // Length is taken in characters, not UTF-8 bytes: a word of two Chinese characters counts 2,
    // though it takes 6 bytes or more.
    longest = std::max(longest, count_char_starts(*text));
  }
  return std::make_unique<SegmentationModel>(std::move(counts), total, longest);
}

// Adds to `counter` and `stats` without resetting them, so repeated calls accumulate. Each file
// becomes a source of its own, which is the unit that capped_source_word_counts weighs.
void count_corpus_ngrams(const LexiconFile& vocabulary, const SegmentationModel& model,
                         const std::vector<std::filesystem::path>& corpus, NgramCounter& counter, CorpusStats& stats) {
  std::string line;
  std::vector<std::uint32_t> ids;
  for (const std::filesystem::path& file : corpus) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("zh n-grams: cannot read the corpus " + file.string());
    counter.start_source();
    while (std::getline(in, line)) {
      ++stats.lines;
      for_each_chinese_run(line, [&](std::string_view run, std::size_t characters) {
        ++stats.sentences;
        stats.characters += characters;
        // The buffer is shared by all runs to save allocations; without the clear, the previous
        // run's words would be counted again as part of this sentence.
        ids.clear();
        segment_run(vocabulary, model, run, ids, stats);
        counter.add_sentence(ids);
      });
    }
    // getline stops on a read error just as it does at the end of the file; only bad() tells them
    // apart, so a partly read corpus is not taken for a whole one.
    if (in.bad()) throw std::runtime_error("zh n-grams: reading the corpus failed: " + file.string());
  }
}

namespace {

// Tallies how many n-grams were seen exactly once and exactly twice, the two figures the discount
// is estimated from.
struct CountOfCounts {
  std::uint64_t once = 0;
  std::uint64_t twice = 0;
  void add(std::uint32_t count) {
    once += count == 1;
    twice += count == 2;
  }
  // The result lies between 0 and 1. With 6 n-grams seen once and 2 seen twice it is 6 / (6 + 4) =
  // 0.6; with none seen twice it is 1, with none seen once 0. The first check avoids dividing zero
  // by zero.
  double discount() const {
    if (once == 0 && twice == 0) return 0.5;
    return static_cast<double>(once) / static_cast<double>(once + 2 * twice);
  }
};

// One n-gram of either order: its context packed in 64 bits (a bigram's context word, or a
// trigram's first << 32 | second).
struct ContextCount {
  std::uint64_t context;
  std::uint32_t word;
  std::uint32_t count;
};

// `rows`, `stats` and `context_counts` are parallel: index i describes the same context in each,
// so a row is added to the three together or not at all.
struct OrderRows {
  std::vector<std::pair<std::uint64_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>>> rows;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> stats;
  std::vector<std::uint64_t> context_counts;  // per row: the context's n-grams, counted as seen
  double discount = 0.0;
  std::uint64_t kept = 0;
};

// Rounds to the nearest unit, so 1.4 counts become 89.6 and are stored as 90. Values too large
// saturate, because converting an out-of-range double to an integer is undefined.
std::uint32_t stored_units(double counts) {
  const double units = std::round(counts * kStoredCountUnits);
  return units >= static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<std::uint32_t>(units);
}

// Rows of one order, sorted by context as the n-grams are. An entry stores its discounted count
// times its word's scale; the row's total counts every n-gram of the context, the pruned ones too,
// so that the discounted and the pruned mass are both left to the lower order.
OrderRows order_rows(const std::vector<ContextCount>& ngrams, std::uint32_t min_count,
                     const std::vector<double>& word_scale) {
  // An empty scale stands for 1 everywhere. Otherwise the word indexes it unchecked; ngram_tables
  // has by then verified the scale's size and the word ids.
  const auto scale = [&](std::uint32_t word) { return word_scale.empty() ? 1.0 : word_scale[word]; };
  OrderRows out;
  CountOfCounts counts;
  // The discount needs a pass of its own before any row is built, over raw counts: scaled counts
  // would no longer be whole ones and twos.
  for (const ContextCount& n : ngrams) counts.add(n.count);
  out.discount = counts.discount();
  for (std::size_t i = 0; i < ngrams.size();) {
    const std::uint64_t context = ngrams[i].context;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries;
    double total = 0.0;
    std::uint64_t seen = 0;
    std::uint32_t distinct = 0;
    // Consumes one run of equal contexts and advances the outer index. Contexts must be adjacent
    // in the input, or one context would end up in several rows.
    for (; i < ngrams.size() && ngrams[i].context == context; ++i) {
      const ContextCount& n = ngrams[i];
      total += n.count * scale(n.word);
      seen += n.count;
      ++distinct;
      // Skips only the storing; the totals above already include this n-gram. With counts 3 and 1,
      // scale 1, discount 0.6 and a minimum of 2, the total is 4 x 64 = 256 and the one entry is
      // 2.4 x 64 = 153.6, stored as 154, which leaves 102 / 256 to the lower order.
      if (n.count < min_count) continue;
      const std::uint32_t value = stored_units(std::max(n.count - out.discount, 0.0) * scale(n.word));
      if (value > 0) entries.emplace_back(n.word, value);
    }
    // A context with nothing left to store gets no row and no statistics, which keeps the parallel
    // lists aligned. Its n-grams have still counted towards the discount.
    if (entries.empty()) continue;
    out.kept += entries.size();
    // The total divides the row's stored values when they are read as probabilities, so it is held
    // to at least 1.
    out.stats.emplace_back(std::max<std::uint32_t>(stored_units(total), 1), distinct);
    out.context_counts.push_back(seen);
    out.rows.emplace_back(context, std::move(entries));
  }
  return out;
}

}  // namespace

std::vector<double> corpus_word_counts(const std::vector<Bigram>& bigrams, std::size_t word_count) {
  std::vector<double> counts(word_count, 0.0);
  for (const Bigram& b : bigrams) {
    if (b.word >= word_count) throw std::invalid_argument("zh n-grams: bigram word id outside the vocabulary");
    counts[b.word] += b.count;
  }
  return counts;
}

// Sources of sizes 80, 10 and 10 with a cap of 0.5: the rest is 20, so the weighted total is 20 /
// (1 - 0.5) = 40 and the largest source gets weight 0.5 x 40 / 80 = 0.25. It then contributes 20
// of 40, exactly the cap. A cap of 0 or less, like one of 1 or more, leaves every weight at 1, and
// no sources give an empty result.
std::vector<double> capped_source_word_counts(const std::vector<std::vector<double>>& sources, double cap) {
  const std::size_t word_count = sources.empty() ? 0 : sources.front().size();
  std::vector<double> sizes;
  for (const auto& source : sources) {
    if (source.size() != word_count) throw std::invalid_argument("zh n-grams: sources of different vocabularies");
    sizes.push_back(std::accumulate(source.begin(), source.end(), 0.0));
  }
  // The capped sources each get cap x the weighted total T, so T = cap x T x capped + the rest's
  // sizes; grow the capped set from the largest source until no uncapped source is over the cap.
  std::vector<double> weight(sources.size(), 1.0);
  if (cap > 0.0 && cap < 1.0 && cap * static_cast<double>(sources.size()) <= 1.0) {
    // No share under the cap adds up to the whole: the closest is an equal share each.
    for (std::size_t s = 0; s < sources.size(); ++s) weight[s] = sizes[s] > 0.0 ? 1.0 / sizes[s] : 0.0;
  } else if (cap > 0.0 && cap < 1.0) {
    std::vector<std::size_t> order(sources.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A stable sort keeps equal sizes in source order, so ties are settled the same way in every
    // build.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    double rest = std::accumulate(sizes.begin(), sizes.end(), 0.0);
    // At least one source must stay uncapped to set the total, and the capped shares must add up
    // to less than 1, or the divisor below would be zero or negative.
    for (std::size_t capped = 0; capped + 1 < order.size() && cap * static_cast<double>(capped + 1) < 1.0; ++capped) {
      const double remaining = rest - sizes[order[capped]];
      const double total = remaining / (1.0 - cap * static_cast<double>(capped + 1));
      // When the largest remaining source fits under the cap, the smaller ones do too, and the
      // weights of the previous round stand. An empty source also stops here, so the division
      // below never meets a size of 0.
      if (sizes[order[capped]] <= cap * total) break;
      rest = remaining;
      // Capping one more source changes the total, so the weights of those capped earlier are
      // worked out again as well.
      for (std::size_t i = 0; i <= capped; ++i) weight[order[i]] = cap * total / sizes[order[i]];
    }
  }
  std::vector<double> counts(word_count, 0.0);
  for (std::size_t s = 0; s < sources.size(); ++s) {
    for (std::size_t w = 0; w < word_count; ++w) counts[w] += weight[s] * sources[s][w];
  }
  return counts;
}

// A word with 10% of the base counts but 20% of the corpus words gets 0.1 / 0.2 = 0.5, halving its
// weight in the rows. If either side sums to 0 every scale is 0, and order_rows then stores no
// entry at all.
std::vector<double> base_marginal_scale(const std::vector<Bigram>& bigrams, const std::vector<std::uint32_t>& base_counts) {
  const std::vector<double> followed = corpus_word_counts(bigrams, base_counts.size());
  const double corpus_total = std::accumulate(followed.begin(), followed.end(), 0.0);
  double base_total = 0.0;
  for (const std::uint32_t count : base_counts) base_total += count;
  std::vector<double> scale(base_counts.size(), 0.0);
  if (corpus_total == 0.0 || base_total == 0.0) return scale;
  for (std::size_t w = 0; w < scale.size(); ++w) {
    if (followed[w] > 0.0) scale[w] = (base_counts[w] / base_total) / (followed[w] / corpus_total);
  }
  return scale;
}

// Expects the n-grams distinct and sorted as NgramCounter returns them: rows are built from
// adjacent contexts, and each bigram is taken as one distinct type. Word ids are checked against
// the vocabulary, context ids are not.
NgramTables ngram_tables(const std::vector<Bigram>& bigrams, const std::vector<Trigram>& trigrams,
                         std::size_t word_count, const NgramPruning& pruning, const std::vector<double>& word_scale) {
  if (!word_scale.empty() && word_scale.size() != word_count) {
    throw std::invalid_argument("zh n-grams: the word scale does not cover the vocabulary");
  }
  NgramTables out;
  out.continuation_counts.assign(word_count, 0);
  out.bigrams_seen = bigrams.size();
  out.trigrams_seen = trigrams.size();
  out.bigram_type_total = bigrams.size();

  std::vector<ContextCount> flat;
  flat.reserve(bigrams.size());
  for (const Bigram& b : bigrams) {
    if (b.word >= word_count) throw std::invalid_argument("zh n-grams: bigram word id outside the vocabulary");
    // Adds one per distinct bigram, whatever its count: a word seen 50 times after one single
    // context gets 1. This happens before pruning, so bigrams without a stored entry count too.
    ++out.continuation_counts[b.word];
    flat.push_back({b.context, b.word, b.count});
  }
  OrderRows rows = order_rows(flat, pruning.min_bigram_count, word_scale);
  for (auto& [context, entries] : rows.rows) {
    out.bigrams.push_back({static_cast<std::uint32_t>(context), std::move(entries)});
  }
  out.bigram_stats = std::move(rows.stats);
  out.bigram_context_counts = std::move(rows.context_counts);
  out.bigram_discount = rows.discount;
  out.bigrams_kept = rows.kept;

  flat.clear();
  for (const Trigram& t : trigrams) {
    if (t.word >= word_count) throw std::invalid_argument("zh n-grams: trigram word id outside the vocabulary");
    // Packs the two context words into one key, so order_rows can treat both orders alike; the
    // loop after it unpacks the key again.
    flat.push_back({(std::uint64_t{t.first} << 32) | t.second, t.word, t.count});
  }
  rows = order_rows(flat, pruning.min_trigram_count, word_scale);
  for (auto& [context, entries] : rows.rows) {
    out.trigrams.push_back({static_cast<std::uint32_t>(context >> 32), static_cast<std::uint32_t>(context),
                            std::move(entries)});
  }
  out.trigram_stats = std::move(rows.stats);
  out.trigram_discount = rows.discount;
  out.trigrams_kept = rows.kept;
  return out;
}

// Takes the tables by value so that their rows can be moved instead of copied. The per-context
// counts have no place in the lexicon tables and are lost here, so a caller that needs them must
// copy them first.
void put_ngram_tables(testdata::ImlxTables& tables, NgramTables ngrams) {
  tables.bigrams = std::move(ngrams.bigrams);
  tables.trigrams = std::move(ngrams.trigrams);
  tables.kneser_ney = true;
  tables.continuation_counts = std::move(ngrams.continuation_counts);
  tables.bigram_stats = std::move(ngrams.bigram_stats);
  tables.trigram_stats = std::move(ngrams.trigram_stats);
  // The entries are stored discounted already.
  tables.bigram_discount = 0.0;
  tables.trigram_discount = 0.0;
  tables.bigram_type_total = ngrams.bigram_type_total;
}

ZhLexiconReport write_zh_lexicon(const std::vector<std::string>& words, const std::vector<std::uint32_t>& counts,
                                 const std::vector<std::filesystem::path>& corpus, const std::filesystem::path& folder,
                                 const NgramPruning& pruning, bool base_marginals, const OpenGramModel* open_gram,
                                 const OpenGramMix* mix) {
  if (words.size() != counts.size()) throw std::invalid_argument("zh lexicon: words and counts differ in length");
  // The position of a word in this list serves as its id throughout: counts, scales and row
  // entries are aligned by it, which an unsorted or repeated word would upset.
  if (!std::is_sorted(words.begin(), words.end()) || std::adjacent_find(words.begin(), words.end()) != words.end()) {
    throw std::invalid_argument("zh lexicon: the words are not sorted and distinct");
  }
  WordCounts word_counts;
  for (std::size_t i = 0; i < words.size(); ++i) word_counts.add(words[i], counts[i]);
  testdata::ImlxTables tables = word_lexicon_tables(word_counts, "zh", 3);

  ZhLexiconReport report;
  std::filesystem::create_directories(folder);
  report.path = folder / "zh.imlx";
  // First write, holding words and counts without rows: segmentation and id lookup work on an
  // opened lexicon file, not on the tables in memory.
  testdata::write_imlx(tables, report.path);
  NgramCounter counter;
  {
    // The unigram lexicon is closed before the file is written again.
    auto vocabulary = open_imlx(report.path, false);
    if (!vocabulary) {
      throw std::runtime_error("zh lexicon: cannot open " + report.path.string() + ": " +
                               describe_lexicon_error(vocabulary.error()));
    }
    const auto model = segmentation_model_of(*vocabulary);
    count_corpus_ngrams(*vocabulary, *model, corpus, counter, report.corpus);
  }
  const std::vector<Bigram> bigrams = counter.bigrams();
  // The corpus has been cut with the counts as given by now; mixing in corpus frequencies affects
  // only what is written and scaled from here on. Without a mix the counts pass through unchanged.
  const std::vector<std::uint32_t> final_counts =
      mix != nullptr ? with_corpus_unigram(counts,
                                           capped_source_word_counts(counter.source_word_counts(counts.size()),
                                                                     mix->corpus_source_cap),
                                           mix->corpus_unigram_share)
                     : counts;
  tables.counts = final_counts;
  // Scaled against the final counts, the same ones stored as unigrams, so that rows and backoff
  // agree on how common a word is. An empty scale leaves the corpus counts as they are.
  const std::vector<double> scale =
      base_marginals ? base_marginal_scale(bigrams, final_counts) : std::vector<double>{};
  NgramTables ngrams = ngram_tables(bigrams, counter.trigrams(), words.size(), pruning, scale);
  report.bigrams_seen = ngrams.bigrams_seen;
  report.trigrams_seen = ngrams.trigrams_seen;
  report.bigrams_kept = ngrams.bigrams_kept;
  report.trigrams_kept = ngrams.trigrams_kept;
  report.bigram_rows = ngrams.bigrams.size();
  report.trigram_rows = ngrams.trigrams.size();
  report.bigram_discount = ngrams.bigram_discount;
  report.trigram_discount = ngrams.trigram_discount;
  if (open_gram != nullptr) {
    // An open-gram model given without a mix uses the default settings. Only the row numbers in
    // the report are replaced afterwards; the kept and seen figures still describe the corpus
    // alone.
    const OpenGramMixReport mixed = mix_open_gram(*open_gram, words, final_counts, mix ? *mix : OpenGramMix{}, ngrams);
    report.open_gram_bigrams = mixed.bigrams;
    report.open_gram_trigrams = mixed.trigrams;
    report.bigram_rows = mixed.bigram_rows;
    report.trigram_rows = mixed.trigram_rows;
  }
  // Copied before the next line moves the tables away, and after any mixing, so that it belongs to
  // the rows being written.
  const std::vector<std::uint64_t> evidence = ngrams.bigram_context_counts;
  put_ngram_tables(tables, std::move(ngrams));
  // The source model: the same row shares as probabilities, each bigram row's evidence in counts
  // as seen, and the counts that cut the corpus as the segmentation the engine cuts text with.
  const testdata::ImlxTables model = source_model_tables(tables, &evidence);
  testdata::write_imlx(model, report.path);
  const auto segmentation = folder / "zh_segmentation.tsv";
  std::ofstream out(segmentation, std::ios::binary | std::ios::trunc);
  out << segmentation_asset_text(model);
  if (!out) throw std::runtime_error("zh lexicon: cannot write " + segmentation.string());
  return report;
}

}  // namespace tavn::builddata
