// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small lookups on the results of Chinese key parsing and on stored spelling lists: the layout a
// range of keys is read under, node numbers as key positions and byte offsets, and the stored
// spellings that extend a prefix within one syllable group.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ime_core/pinyin/key_parse.h"

namespace tavn {

struct RangeLayout {
  bool ok = true;  // false when the range mixes exact and other keys: nothing reads over it
  ChineseInputLayout layout = ChineseInputLayout::letters;
  friend bool operator==(const RangeLayout&, const RangeLayout&) = default;
};

// The layout under which keys first to last (exclusive) are read: the parse's layout, or plain
// letters when every key in the range was typed as a letter.
RangeLayout all_marked_in_range(const KeyParse& parse, std::size_t first, std::size_t last);

// Position minus the number of entries of the ascending list below it: a node number as a key
// position.
std::size_t count_u16_below(std::span<const std::uint16_t> values, std::size_t position);

// The byte index in text where the key of node begins, past any apostrophes there.
std::size_t skip_apostrophes(const KeyParse& parse, std::size_t node, std::string_view text);

using StoredSpelling = std::pair<std::string, std::uint32_t>;

struct StoredSpellingMatch {
  std::uint32_t tagged_index = 0;  // the stored index with bit 31 inverted
  std::string_view text;
  friend bool operator==(const StoredSpellingMatch&, const StoredSpellingMatch&) = default;
};

// The entries of a text-sorted spelling list, from start on, that begin with prefix and hold no
// apostrophe at or after byte from; ends at the first entry that does not begin with prefix.
class StoredSpellingMatches {
 public:
  StoredSpellingMatches(std::span<const StoredSpelling> list, std::size_t start, std::string_view prefix,
                        std::size_t from)
      : list_(list), next_(start), prefix_(prefix), from_(from) {}

  std::optional<StoredSpellingMatch> next();

 private:
  std::span<const StoredSpelling> list_;
  std::size_t next_;
  std::string_view prefix_;
  std::size_t from_;
  bool finished_ = false;
};

inline StoredSpellingMatches stored_spelling_matches(std::span<const StoredSpelling> list, std::size_t start,
                                                     std::string_view prefix, std::size_t from) {
  return StoredSpellingMatches(list, start, prefix, from);
}

// True when text holds an apostrophe; long texts are scanned eight bytes at a time.
bool has_apostrophe(std::string_view text);

}  // namespace tavn
