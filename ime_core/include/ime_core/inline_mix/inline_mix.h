// SPDX-License-Identifier: Apache-2.0
#pragma once
// English words and emoji mixed into the Chinese candidate list while Latin letters are typed:
// the compiled-in word and emoji tables, their indexes built once per process, the lookups and
// the test whether a key string is pinyin, by which the session decides how high the English
// word may rise.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/inline_mix/inline_table.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {

// The table texts as compiled into the program (UTF-8, LF-terminated rows).
std::string_view inline_english_table_text();
std::string_view inline_emoji_table_text();

struct InlineTables {
  SyllableInventory inventory;            // of the pinyin test
  std::array<InlineTable, 3> english;     // per ChineseInputLayout 0, 1, 2
  InlineTable emoji;
};

// Built by the first caller while other callers wait; shared read-only afterwards.
const InlineTables& inline_tables();

struct InlineEnglishWord {
  std::string_view display;  // static text
  bool is_override = false;  // an override row, not a plain word list row
};

// The most common English word typed as keys under the layout (lower-case a-z under letters,
// 2-9 under digits, the fourteen pair keys under paired letters), at least two keys.
std::optional<InlineEnglishWord> inline_english_word(std::string_view keys, ChineseInputLayout layout);

// The pieces of an emoji row value split at every single space, from the left, empty pieces kept.
class EmojiSplit {
 public:
  explicit EmojiSplit(std::string_view value) : rest_(value) {}
  std::optional<std::string_view> next();

 private:
  std::string_view rest_;
  bool done_ = false;
};

// A Chinese word is looked up unchanged, an ASCII word in lower case.
std::optional<EmojiSplit> inline_emoji_for_word(std::string_view word);

// The next pieces of a split that are none of the excluded texts, at most limit of them.
// Excluded must outlive the iterator.
class EmojiPieces {
 public:
  EmojiPieces(EmojiSplit split, std::span<const std::string> excluded, std::size_t limit)
      : split_(split), excluded_(excluded), left_(limit) {}
  std::optional<std::string_view> next();

 private:
  EmojiSplit split_;
  std::span<const std::string> excluded_;
  std::size_t left_;
};

inline EmojiPieces inline_emoji_pieces(EmojiSplit split, std::span<const std::string> excluded, std::size_t limit) {
  return EmojiPieces(split, excluded, limit);
}

enum class PinyinSpelling : std::uint8_t {
  complete = 0,    // the whole key string spells syllables
  prefix = 1,      // syllables ending in the beginning of one
  not_pinyin = 2,
};

// Read plainly: no fuzzy pairs, abbreviations or typo corrections count.
PinyinSpelling spelling_is_pinyin(std::string_view keys, ChineseInputLayout layout);

}  // namespace tavn
