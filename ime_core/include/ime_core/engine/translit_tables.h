// SPDX-License-Identifier: Apache-2.0
#pragma once
// The tables made from a language's "_translit.tsv" (rows: word TAB key [TAB ...]): parsed
// items, the translit key list, the prefix buckets of the keys and, for mvf, the phrase
// abbreviations made of the first letters of each word's keys. Threads and shard sizes are the
// index build's; these are the pieces each thread runs.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

// Lines end at a line feed, a carriage return before it is dropped; a last line without a line
// feed counts when it is not empty. Empty lines are kept.
std::vector<std::string_view> split_translit_lines(std::string_view text);

// Items of the rows whose word is in the vocabulary, in line order; keys are slices of the lines.
Result<std::vector<TranslitItem>> parse_translit_rows(const LexiconFile& lexicon,
                                                      std::span<const std::string_view> lines);

// Key bytewise, then word id.
bool translit_item_less(const TranslitItem& a, const TranslitItem& b);

// The byte that sorting buckets and prefix segments go by: the key's first, 0 for an empty key.
inline std::uint8_t translit_first_byte(const TranslitItem& item) {
  return item.key.empty() ? 0 : static_cast<std::uint8_t>(item.key.front());
}

// The key list of sorted items.
Result<KeyList> build_translit_key_list(std::span<const TranslitItem> sorted_items);

// Prefix buckets of one run of sorted items: every prefix of 1 to 4 characters of a key, with up
// to 40 distinct word ids, highest word count first, ties by id. Keys are valid UTF-8, as the
// source text is checked when it is read.
Result<KeyIdTable> collect_prefix_buckets(const LexiconFile& lexicon, std::span<const TranslitItem> sorted_items);

// Tables of consecutive runs whose prefixes never meet, concatenated in order.
Result<KeyIdTable> join_prefix_segments(std::span<const KeyIdTable> segments);

// Where the items are cut into `parts` runs so that no two runs hold keys of the same first
// byte: ascending, starting with 0 and ending with the item count.
std::vector<std::size_t> prefix_segment_cuts(std::span<const TranslitItem> sorted_items, std::size_t parts);

// Word id -> the distinct first code points of its keys, ascending. Shards add what they find;
// appending the shards in order and finishing gives the merged lists.
class FirstCodes {
 public:
  void add(std::uint32_t word_id, char32_t code);
  void append(const FirstCodes& part);
  void finish();
  // The word's code points, empty for a word without any; only after finish().
  std::span<const char32_t> of(std::uint32_t word_id) const;

 private:
  std::vector<std::uint64_t> pairs_;  // word id in the high half, code point in the low
  std::vector<std::uint32_t> ids_;    // finished: distinct word ids, ascending
  std::vector<std::uint32_t> starts_;  // finished: start of each id's codes, one more than ids_
  std::vector<char32_t> codes_;
};
FirstCodes collect_first_codes(std::span<const TranslitItem> items);

// Abbreviation keys of the lexicon's multi-word extra strings: one first code point per word,
// at most 16 combinations per phrase, at most 20 phrases per key; sorted by key.
Result<std::vector<PhraseGroup>> build_mvf_abbreviations(const LexiconFile& lexicon, const FirstCodes& first_codes,
                                                         std::string_view word_joiner);

// The existing table with the new groups merged in by key: a new key replaces the records of an
// equal existing key. Always an owned table.
Result<PhraseTable> merge_phrase_groups(const PhraseTable& existing, const std::vector<PhraseGroup>& added);

}  // namespace tavn
