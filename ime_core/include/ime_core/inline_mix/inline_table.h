// SPDX-License-Identifier: Apache-2.0
#pragma once
// An open-addressing index over a table of TAB-separated text rows that stays in the program
// image: a slot holds only a row's offset, and rows are re-read from the text at lookup, so
// neither building nor looking up copies a string.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ime_core/pinyin/pinyin_types.h"

namespace tavn {

// Maps each byte of a table key to the alphabet the keys are looked up in.
using KeyTransform = std::array<std::uint8_t, 256>;

// The byte mappings of the layouts' keys (those of map_layout_letter): letters keep themselves,
// phone digits send a-z to 2-9, paired letters send a-z to the first letter of their key; under
// the last two every other byte becomes 0x00. Any other layout value reads as letters.
const KeyTransform& layout_key_transform(ChineseInputLayout layout);

struct InlineTable {
  std::string_view text;              // static, not copied
  std::vector<std::uint32_t> slots;   // power-of-two length; 0 empty, else row offset + 1
  const KeyTransform* transform = nullptr;

  std::size_t slot_count() const { return slots.size(); }
};

struct InlineRow {
  std::string_view key;    // up to the first TAB, or the whole line
  std::string_view value;  // after the first TAB; empty without one
};

// Indexes every row of text: lines that hold only Unicode white space or begin with "#" are no
// rows. Of rows whose keys are equal after the transform only the one of lowest rank stays (the
// earlier on a tie). Text must stay alive as long as the table; rows at offsets beyond 4 GiB are
// not indexed.
InlineTable build_inline_table(std::string_view text, const KeyTransform& transform);

// The value of the row whose transformed key equals key, which is given in the transformed
// alphabet already.
std::optional<std::string_view> inline_table_lookup(const InlineTable& table, std::string_view key);

// The row from offset to the next LF or the end of text; nothing is trimmed.
InlineRow inline_table_line(std::string_view text, std::size_t offset);

// The decimal number after the value's last TAB, with an optional leading "+"; 4294967295 when
// there is no TAB, no digits, anything else, or a number that does not fit in 32 bits.
std::uint32_t inline_rank(std::string_view value);

}  // namespace tavn
