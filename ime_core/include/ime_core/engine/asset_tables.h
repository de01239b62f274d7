// SPDX-License-Identifier: Apache-2.0
#pragma once
// Lookup tables read from a language's small asset files: suffixes of agglutinative languages,
// blocked words and associations, key alternatives, merges of learned words, the GB2010 table and
// the Chinese simplified/traditional tables. Every reader skips rows that do not fit without a
// message; none of them fails on content.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ime_core/format/imlx.h"
#include "ime_core/gb2010/gb2010.h"
#include "ime_core/base/text_map.h"
#include "ime_core/engine/s2t_map.h"

namespace tavn {

// "_block.tsv": phrases never learned, phrases never associated, and the word pairs of both.
struct BlockTables {
  TextSet blocked_words;
  TextSet blocked_associations;
  TextMap<TextSet> blocked_word_pairs;
  TextMap<TextSet> blocked_association_pairs;
};

// Whether the text is never offered: a blocked word or a never-associated phrase.
inline bool is_blocked_text(const BlockTables& block, std::string_view text) {
  return block.blocked_words.contains(text) || block.blocked_associations.contains(text);
}

// Whether the never-associated pairs hold `word` after `previous`.
bool is_blocked_pair(const BlockTables& block, std::string_view previous, std::string_view word);
// Whether some two adjacent words of a phrase are such a pair.
bool has_blocked_pair(const BlockTables& block, std::span<const std::string> words);

// "_keymap.tsv": each character's alternatives in file order, duplicates kept.
using KeymapAlternatives = std::unordered_map<char32_t, std::vector<std::pair<char32_t, double>>>;

// One row of "_suffix_table.tsv". The class letter is 'a' (back), 'b' (front) or 'n'.
struct SuffixEntry {
  std::string text;
  char class_letter = 'n';
  std::uint64_t count = 0;
  friend bool operator==(const SuffixEntry&, const SuffixEntry&) = default;
};

struct SuffixInfo {
  char class_letter = 'n';
  std::uint64_t count = 0;
  friend bool operator==(const SuffixInfo&, const SuffixInfo&) = default;
};

struct SuffixTables {
  std::vector<SuffixEntry> entries;  // count descending, then text ascending
  TextMap<SuffixInfo> info;
  std::vector<std::string> matches;  // longest ending first: tried in this order
  std::uint64_t total = 1;           // sum of the counts, at least 1
};

// "_suffix_chain.tsv": the suffixes that may follow a suffix, by count descending, text ascending.
using SuffixChains = TextMap<std::vector<SuffixEntry>>;

// "_s2t.tsv", kept only by a Chinese engine.
struct S2tTables {
  S2tMap s2t_map;
  std::unordered_map<char32_t, char32_t> t2s_chars;
  std::size_t s2t_max_key_chars = 1;
};

// The engine's tables of these files (the GB2010 table is the process's, the s2t tables the
// Chinese data's).
struct EngineAssetTables {
  std::unordered_map<std::uint32_t, std::uint32_t> suffix_raw_values;  // word id -> value
  BlockTables block;
  KeymapAlternatives keymap_alternatives;
  SuffixTables suffix;
  SuffixChains suffix_chains;
  TextMap<std::string> merge_map;

  // "_suffix_code.tsv": (code, suffix), by code then suffix.
  std::vector<std::pair<std::string, std::string>> suffix_codes;
  // "_phrase_wl.tsv": each phrase's words joined by U+001F, its distinct first words in byte
  // order, and its words joined by the engine's word joiner.
  TextSet whitelist_pair_keys;
  std::vector<std::string> whitelist_first_words;
  TextSet whitelist_phrases;
};

// Each reader takes the whole file text. Those that add to a table leave earlier rows of other
// files in place; the suffix table and s2t readers build their tables whole.
void read_suffix_raw(const LexiconFile& lexicon, std::string_view text,
                     std::unordered_map<std::uint32_t, std::uint32_t>& values);
void read_block_list(std::string_view text, BlockTables& tables);
void read_keymap_alternatives(std::string_view text, KeymapAlternatives& alternatives);
SuffixTables read_suffix_table(std::string_view text);
// Nothing changes while `info` is empty.
void read_suffix_chains(std::string_view text, const TextMap<SuffixInfo>& info, SuffixChains& chains);
void read_merge_map(std::string_view text, TextMap<std::string>& merge_map);
Gb2010Table read_gb2010_rows(std::string_view text);
// Nothing when no row gives a simplified/traditional pair.
std::optional<S2tTables> read_s2t_tables(std::string_view text);

}  // namespace tavn
