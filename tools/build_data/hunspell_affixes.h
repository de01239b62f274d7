// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reads a Hunspell .aff/.dic pair and expands every stem into the words its affix rules make.
// Only what word lists need is read: flags, PFX/SFX groups with continuation flags, NEEDAFFIX,
// FORBIDDENWORD, ONLYINCOMPOUND and IGNORE. Compounding (COMPOUNDRULE, COMPOUNDFLAG, ...) is not
// expanded: compounds are open-ended, and a word list of them would be guesswork. Nor are suffixes
// that only a prefix's continuation flags allow, CIRCUMFIX, or flag aliases (AF, refused): none of
// the shipped Mongolian, Kazakh and Tibetan files has prefixes or aliases.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tavn::builddata {

using AffixFlag = std::uint32_t;

// How the file writes flags (its FLAG line): one byte each by default, "long" two bytes each,
// "num" comma-separated decimal numbers, "UTF-8" one character each.
enum class FlagMode { single, long_pairs, numeric, utf8 };

// A condition such as "[^aeiou]y": one element per character of the word's edge.
struct AffixCondition {
  struct Element {
    bool any = false;      // "."
    bool negated = false;  // "[^...]"
    std::u32string chars;  // one character, or the members of a class
  };
  std::vector<Element> elements;

  bool matches_end(std::u32string_view word) const;
  bool matches_start(std::u32string_view word) const;
};

struct AffixEntry {
  std::u32string strip;
  std::u32string add;
  std::vector<AffixFlag> continuation;  // sorted
  AffixCondition condition;
};

struct AffixGroup {
  AffixFlag flag = 0;
  bool is_prefix = false;
  bool cross_product = false;
  std::vector<AffixEntry> entries;
};

struct AffixRules {
  FlagMode flag_mode = FlagMode::single;
  std::optional<AffixFlag> need_affix;
  std::optional<AffixFlag> forbidden_word;
  std::optional<AffixFlag> only_in_compound;
  std::u32string ignored;        // IGNORE: removed from words and affixes
  bool has_compounding = false;  // the file has compound rules, which are not expanded
  std::size_t affix_lines = 0;   // PFX/SFX entry lines read
  std::size_t short_groups = 0;  // groups with fewer entries than their header counts
  std::size_t malformed_entries = 0;  // entries whose condition stands where the affix belongs
  std::vector<AffixGroup> groups;

  // Splits a flag field by the file's flag mode; throws std::runtime_error on a malformed field.
  std::vector<AffixFlag> parse_flags(std::string_view field) const;
  const AffixGroup* suffix_group(AffixFlag flag) const;
  const AffixGroup* prefix_group(AffixFlag flag) const;

  std::unordered_map<AffixFlag, std::size_t> suffix_index;  // flag -> groups index
  std::unordered_map<AffixFlag, std::size_t> prefix_index;
};

struct DictionaryStem {
  std::u32string word;
  std::vector<AffixFlag> flags;  // sorted
};

// Both throw std::runtime_error naming the file and line of what cannot be read, and refuse any
// encoding but UTF-8.
AffixRules read_affix_rules(const std::filesystem::path& aff);
std::vector<DictionaryStem> read_dictionary_stems(const std::filesystem::path& dic, const AffixRules& rules);

// Limits that keep a language's lexicon a sensible size: forms beyond `forms_per_stem` of one
// stem are dropped (stem first, then its suffixes in rule order, deeper levels last), and stems
// are no longer expanded once `total_forms` forms were made.
struct ExpansionLimits {
  std::size_t forms_per_stem = 0;
  std::size_t total_forms = 0;
};

// The words one stem makes: the stem, stem+suffix, prefix+stem, prefix+stem+suffix when both
// cross, and one more suffix through a suffix's continuation flags. Distinct, sorted bytewise;
// empty for a forbidden or compound-only stem. `capped` tells whether the per-stem limit cut it.
std::vector<std::string> expand_stem(const AffixRules& rules, const DictionaryStem& stem, std::size_t forms_per_stem,
                                     bool* capped = nullptr);

struct ExpandedDictionary {
  std::vector<std::string> words;  // distinct, sorted bytewise
  std::size_t stems = 0;           // stems in the .dic
  std::size_t skipped_stems = 0;   // forbidden or compound-only
  std::size_t capped_stems = 0;    // stems whose forms hit the per-stem limit
  std::size_t unexpanded_stems = 0;  // stems left out once the total limit was reached
  std::size_t forms = 0;           // forms made before removing duplicates across stems
  bool has_compounding = false;
};

ExpandedDictionary expand_stems(const AffixRules& rules, const std::vector<DictionaryStem>& stems,
                                const ExpansionLimits& limits);
ExpandedDictionary expand_dictionary(const std::filesystem::path& aff, const std::filesystem::path& dic,
                                     const ExpansionLimits& limits);

// The candidates that expand_stem would make without a limit from one of the stems: a stem, or
// a stem with one suffix or two. Found by undoing suffixes, so that a text's words can be checked
// against a dictionary too large to expand whole. Prefixes are not undone. Order kept.
std::vector<std::string> dictionary_words_among(const AffixRules& rules, const std::vector<DictionaryStem>& stems,
                                                const std::vector<std::string>& candidates);

// Puts the entries of every suffix group in the order of how often the words of a text use them
// (by the counts given, through the first suffix that makes each word), so that a per-stem limit
// keeps the forms in common use. Unused entries keep their order after the used ones. Answers the
// count of the words that a suffix makes.
std::uint64_t order_suffixes_by_use(AffixRules& rules, const std::vector<DictionaryStem>& stems,
                                    const std::vector<std::pair<std::string, std::uint64_t>>& word_counts);

}  // namespace tavn::builddata
