// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/core_indexes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/mvf_suffix.h"
#include "ime_core/format/lexicon_access.h"
#include "posting_table.h"
#include "ranked_prefixes.h"
#include "text_chars.h"

namespace tavn {

namespace {

// Builds the lookup tables derived from an open lexicon: words by prefix, n-gram row sums,
// frequent fallback words, suffix and variation-selector indexes for "mvf", and tables for extra
// strings. Most builders read the texts as views, collect postings of key and id, and let a
// grouping step order and cap the list under each key. The builders don't depend on one another,
// and a damaged entry makes a builder return an error instead of a partial table.
constexpr std::string_view kSuffixMark = "\xE2\x80\xAF";  // U+202F

template <class T>
Result<T> or_damage(LexiconRead<T> read) {
  if (!read) return fail(describe_lexicon_damage(read.error()));
  return std::move(*read);
}

// Every word's text and count, read once; the views point into the lexicon map.
struct Vocabulary {
  // Both vectors are indexed by word id, so texts[id] and counts[id] describe the same word.
  std::vector<std::string_view> texts;
  std::vector<std::uint32_t> counts;
};

Result<Vocabulary> read_vocabulary(const LexiconFile& lexicon) {
  Vocabulary vocabulary;
  vocabulary.texts.reserve(lexicon.word_count);
  vocabulary.counts.reserve(lexicon.word_count);
  for (std::uint64_t id = 0; id < lexicon.word_count; ++id) {
    auto text = word_text(lexicon, static_cast<std::uint32_t>(id));
    if (!text) return fail(describe_lexicon_damage(text.error()));
    auto count = word_value_at(lexicon, static_cast<std::uint32_t>(id));
    if (!count) return fail(describe_lexicon_damage(count.error()));
    vocabulary.texts.push_back(*text);
    vocabulary.counts.push_back(*count);
  }
  return vocabulary;
}

// The key and tie text are views, so the strings behind them must stay in place until the postings
// have been grouped.
struct RankedPosting {
  std::string_view key;
  std::uint32_t id;
  std::uint32_t count;
  std::string_view tie_text;  // the word text where ties go by text
};

// Mongolian free variation selectors one to three, which choose a glyph form for the letter before
// them.
bool is_free_variation_selector(char32_t c) { return c >= 0x180B && c <= 0x180D; }

// Sums are stored in row order, so entry r belongs to context row r. They are added up in 64 bits,
// and a row without entries gives 0.
template <class RowAt>
Result<PackedArray<std::uint64_t>> row_sums(const LexiconFile& lexicon, std::uint64_t rows, RowAt row_at) {
  std::vector<std::uint64_t> sums;
  sums.reserve(rows);
  for (std::uint64_t r = 0; r < rows; ++r) {
    auto row = row_at(lexicon, r);
    if (!row) return fail(describe_lexicon_damage(row.error()));
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < row->count; ++i) sum += row->entry(i).value;
    sums.push_back(sum);
  }
  return PackedArray<std::uint64_t>(std::move(sums));
}

}  // namespace

Result<KeyIdTable> build_prefix_idx(const LexiconFile& lexicon) {
  auto vocabulary = read_vocabulary(lexicon);
  if (!vocabulary) return fail(std::move(vocabulary.error()));
  const auto& texts = vocabulary->texts;
  const auto& counts = vocabulary->counts;
  // Higher counts come first and equal counts go by lower id: counts 9, 5, 9 for ids 0, 1, 2 give
  // the order 0, 2, 1.
  auto by_count = [](const auto& a, const auto& b) { return a.count != b.count ? a.count > b.count : a.id < b.id; };

  // Older lexicons are not checked for UTF-8 or order at open; only valid text can be walked in runs.
  if (!std::all_of(texts.begin(), texts.end(), [](std::string_view t) { return is_valid_utf8(t); })) {
    std::vector<RankedPosting> postings;
    // Room for three prefixes per word is only a starting size; the vector grows if the words have
    // more.
    postings.reserve(texts.size() * 3);
    for (std::uint32_t id = 0; id < texts.size(); ++id) {
      text_chars::for_each_prefix(texts[id], MAX_PREFIX_CHARS, [&](std::string_view prefix) {
        postings.push_back({prefix, id, counts[id], {}});
      });
    }
    return posting_table::group(postings, by_count, MAX_IDS_PER_KEY, false);
  }
  // Each source carries its id and count, so the sort below can reorder the words without losing
  // track of them.
  std::vector<PrefixSource> sources;
  sources.reserve(texts.size());
  for (std::uint32_t id = 0; id < texts.size(); ++id) sources.push_back({texts[id], id, counts[id]});
  auto by_text = [](const PrefixSource& a, const PrefixSource& b) { return a.text < b.text; };
  // Sorting puts words that share a prefix next to each other, as a walk in runs needs. A lexicon
  // already in text order pays only for the check.
  if (!std::is_sorted(sources.begin(), sources.end(), by_text)) std::sort(sources.begin(), sources.end(), by_text);
  return ranked_prefix_table(sources, MAX_PREFIX_CHARS, MAX_IDS_PER_KEY, false);
}

// Each sum is the total of the entry values in one context row; the bigram and trigram sums are
// indexed by their own row numbers.
Result<NgramSums> build_ngram_sums(const LexiconFile& lexicon) {
  auto bigram = row_sums(lexicon, lexicon.bigram_context_count,
                         [](const LexiconFile& l, std::uint64_t r) { return bigram_row(l, r); });
  if (!bigram) return fail(std::move(bigram.error()));
  auto trigram = row_sums(lexicon, lexicon.trigram_context_count,
                          [](const LexiconFile& l, std::uint64_t r) { return trigram_row(l, r); });
  if (!trigram) return fail(std::move(trigram.error()));
  return NgramSums{std::move(*bigram), std::move(*trigram)};
}

// Picks the FALLBACK_WORDS most frequent words, leaving out those that start with U+202F, which
// are suffixes and not words that can stand alone.
Result<PackedArray<WordCount>> build_predict_fb(const LexiconFile& lexicon) {
  auto vocabulary = read_vocabulary(lexicon);
  if (!vocabulary) return fail(std::move(vocabulary.error()));
  std::vector<WordCount> words;
  for (std::uint32_t id = 0; id < vocabulary->texts.size(); ++id) {
    if (!vocabulary->texts[id].starts_with(kSuffixMark)) words.push_back({id, vocabulary->counts[id]});
  }
  // Keeps the middle position of partial_sort inside the list when there are fewer words than the
  // limit, or none.
  const std::size_t kept = std::min(words.size(), FALLBACK_WORDS);
  const auto& texts = vocabulary->texts;
  std::partial_sort(words.begin(), words.begin() + kept, words.end(), [&](const WordCount& a, const WordCount& b) {
    if (a.second != b.second) return a.second > b.second;
    // The comparison is by bytes, which for UTF-8 is also code point order. The id settles equal
    // texts, so the result doesn't depend on the sorting algorithm.
    int order = texts[a.first].compare(texts[b.first]);
    return order != 0 ? order < 0 : a.first < b.first;
  });
  words.resize(kept);
  return PackedArray<WordCount>(std::move(words));
}

Result<MvfSuffixIndex> build_mvf_suffix_index(const LexiconFile& lexicon) {
  return or_damage(build_mvf_suffix_lists(lexicon));
}

// Makes words findable without typing their variation selectors. A word stored as A, selector, B
// is listed under AB and under the prefixes of AB, still pointing to its original id. Languages
// other than "mvf" get an empty index.
Result<FvsIndex> build_fvs_idx(const LexiconFile& lexicon) {
  if (lexicon.language != "mvf") return FvsIndex{};
  auto vocabulary = read_vocabulary(lexicon);
  if (!vocabulary) return fail(std::move(vocabulary.error()));

  struct Stripped {
    std::string text;
    std::uint32_t id;
  };
  std::vector<Stripped> listed;
  for (std::uint32_t id = 0; id < vocabulary->texts.size(); ++id) {
    std::string_view rest = vocabulary->texts[id];
    std::string stripped;
    bool has_selector = false;
    while (!rest.empty()) {
      std::string_view before = rest;
      char32_t c = take_code_point(rest);
      if (is_free_variation_selector(c)) {
        has_selector = true;
      } else {
        stripped.append(before.substr(0, before.size() - rest.size()));
      }
    }
    // Words without a selector are left out, since stripping wouldn't change them. A word made of
    // selectors alone would have an empty key and is dropped as well.
    if (has_selector && !stripped.empty()) listed.push_back({std::move(stripped), id});
  }
  const auto& texts = vocabulary->texts;
  // Brings words with the same stripped text together, ordered by their original text, before they
  // are handed to stripped_list one by one.
  std::sort(listed.begin(), listed.end(), [&](const Stripped& a, const Stripped& b) {
    int order = a.text.compare(b.text);
    if (order != 0) return order < 0;
    order = texts[a.id].compare(texts[b.id]);
    return order != 0 ? order < 0 : a.id < b.id;
  });

  KeyListBuilder stripped_list;
  // These postings hold views into the strings owned by `listed`. They may only be made after the
  // sort, and `listed` must not change until the postings are grouped, or the keys would point to
  // moved text.
  std::vector<RankedPosting> postings;
  for (const Stripped& s : listed) {
    stripped_list.add(s.text, s.id);
    text_chars::for_each_prefix(s.text, MAX_PREFIX_CHARS, [&](std::string_view prefix) {
      postings.push_back({prefix, s.id, vocabulary->counts[s.id], texts[s.id]});
    });
  }
  auto stripped = stripped_list.finish();
  if (!stripped) return fail(std::move(stripped.error()));
  auto prefixes = posting_table::group(
      postings,
      [](const RankedPosting& a, const RankedPosting& b) {
        // Here the count ranks first, unlike in the stripped list; the original text and then the
        // id only break ties.
        if (a.count != b.count) return a.count > b.count;
        int order = a.tie_text.compare(b.tie_text);
        return order != 0 ? order < 0 : a.id < b.id;
      },
      MAX_IDS_PER_KEY, false);
  if (!prefixes) return fail(std::move(prefixes.error()));
  return FvsIndex{std::move(*stripped), std::move(*prefixes)};
}

// Indexes extra strings of several words, by their first word and by their leading characters.
// Only the first MAX_EXTRA_STRINGS strings are considered, and both tables refer to a string by
// its index in the lexicon.
Result<ExtraStringTables> build_extra_string_tables(const LexiconFile& lexicon, std::string_view word_joiner) {
  struct Posting {
    std::string_view key;
    std::uint32_t id;
  };
  const std::uint64_t count = std::min<std::uint64_t>(lexicon.extra_string_count, MAX_EXTRA_STRINGS);
  const bool rejoin = word_joiner != " ";
  std::vector<std::string> joined_texts;  // only when the joiner is not a space
  std::vector<std::pair<std::string_view, std::uint32_t>> multi_word;
  for (std::uint64_t j = 0; j < count; ++j) {
    auto text = extra_string_text(lexicon, j);
    if (!text) return fail(describe_lexicon_damage(text.error()));
    // Strings without a space are skipped, so positions in multi_word differ from lexicon indexes
    // and j has to be stored with each text.
    if (text->find(' ') == std::string_view::npos) continue;
    multi_word.push_back({*text, static_cast<std::uint32_t>(j)});
    if (rejoin) joined_texts.push_back(text_chars::join_spaced_words(*text, word_joiner));
  }

  std::vector<Posting> first_words;
  std::vector<Posting> prefixes;
  first_words.reserve(multi_word.size());
  // Runs as a second loop because the prefix postings keep views into joined_texts, which must
  // have stopped growing by then. When rejoining, joined_texts[i] belongs to multi_word[i].
  for (std::size_t i = 0; i < multi_word.size(); ++i) {
    auto [text, j] = multi_word[i];
    // The first word is cut from the stored text, where a space is sure to be found; the prefixes
    // below come from the text as joined with word_joiner.
    first_words.push_back({text.substr(0, text.find(' ')), j});
    std::string_view joined = rejoin ? std::string_view(joined_texts[i]) : text;
    text_chars::for_each_prefix(joined, MAX_PREFIX_CHARS, [&](std::string_view prefix) {
      prefixes.push_back({prefix, j});
    });
  }
  auto ascending = [](const Posting& a, const Posting& b) { return a.id < b.id; };
  // First-word lists keep every id, whereas prefix lists are capped at MAX_IDS_PER_KEY. As ids are
  // ranked in ascending order, the strings that come earlier in the lexicon are the ones that
  // stay.
  auto first_word = posting_table::group(first_words, ascending, posting_table::kNoLimit, false);
  if (!first_word) return fail(std::move(first_word.error()));
  auto prefix = posting_table::group(prefixes, ascending, MAX_IDS_PER_KEY, false);
  if (!prefix) return fail(std::move(prefix.error()));
  return ExtraStringTables{std::move(*first_word), std::move(*prefix)};
}

}  // namespace tavn
