// SPDX-License-Identifier: Apache-2.0
#include "ime_core/inline_mix/inline_table.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "ime_core/base/fnv1a.h"
#include "ime_core/base/utf8.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {
namespace {

// Builds and searches hash tables over tab-separated text that is not copied: a slot holds a row's
// byte offset plus one, and zero marks it empty. Row keys are hashed and compared through a
// layout's byte map, so rows whose keys map alike count as one key, and the lowest rank wins.
// Building and lookup follow the same linear probe path. A table borrows its text and its
// transform, so both must outlive it.
constexpr std::uint32_t kNoRank = std::numeric_limits<std::uint32_t>::max();

KeyTransform make_transform(ChineseInputLayout layout) {
  KeyTransform map{};
  for (std::size_t b = 0; b < map.size(); ++b) {
    map[b] = static_cast<std::uint8_t>(map_layout_letter(static_cast<char>(b), layout));
  }
  return map;
}

// Must equal fnv1a64 over the mapped bytes, because lookup hashes an already mapped key with that
// function; any difference would make rows unfindable.
std::uint64_t hash_transformed(std::string_view key, const KeyTransform& transform) {
  std::uint64_t hash = kFnv1a64Offset;
  for (char c : key) {
    hash ^= transform[static_cast<std::uint8_t>(c)];
    hash *= kFnv1a64Prime;
  }
  return hash;
}

// Lines that are empty or hold only White_Space are no rows.
bool is_blank(std::string_view line) {
  while (!line.empty()) {
    const auto first = static_cast<unsigned char>(line.front());
    if (first < 0x80) {  // ASCII without a decode: TAB to CR and space are its White_Space
      if (first != ' ' && (first < '\t' || first > '\r')) return false;
      line.remove_prefix(1);
      continue;
    }
    const std::size_t n = utf8_sequence_length(line);
    if (n == 0) return false;
    std::string_view rest = line;
    if (!u_isUWhiteSpace(static_cast<UChar32>(next_code_point(rest)))) return false;
    line.remove_prefix(n);
  }
  return true;
}

// The key of the row at offset: up to its first TAB or LF. Keys are short, so a byte loop beats
// two library scans of the whole line.
std::string_view row_key(std::string_view text, std::size_t offset) {
  std::size_t end = offset;
  while (end < text.size() && text[end] != '\t' && text[end] != '\n') ++end;
  return text.substr(offset, end - offset);
}

bool same_transformed(std::string_view a, std::string_view b, const KeyTransform& transform) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (transform[static_cast<std::uint8_t>(a[i])] != transform[static_cast<std::uint8_t>(b[i])]) return false;
  }
  return true;
}

// Whether the row at offset has a key of key's length whose transformed bytes are key's bytes;
// the length is tested first, by the delimiter just after it.
bool row_key_matches(std::string_view text, std::size_t offset, std::string_view key, const KeyTransform& transform) {
  // Stored offsets lie inside the text, so the subtraction cannot wrap, and this test keeps the
  // reads below within bounds.
  if (key.size() > text.size() - offset) return false;
  const std::size_t end = offset + key.size();
  if (end < text.size() && text[end] != '\t' && text[end] != '\n') return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = text[offset + i];
    // The row's key may be shorter than the one sought. For a five-byte key against "ab", TAB,
    // "cd", LF, the byte after the fifth is a delimiter and passes the test above, but the TAB at
    // index 2 rejects the row.
    if (c == '\t' || c == '\n') return false;
    if (transform[static_cast<std::uint8_t>(c)] != static_cast<std::uint8_t>(key[i])) return false;
  }
  return true;
}

}  // namespace

const KeyTransform& layout_key_transform(ChineseInputLayout layout) {
  // The order of the entries must agree with layout_slot, which is the index used below.
  static const std::array<KeyTransform, kChineseInputLayoutCount> transforms = {
      make_transform(ChineseInputLayout::letters), make_transform(ChineseInputLayout::digits),
      make_transform(ChineseInputLayout::paired_letters)};
  return transforms[layout_slot(layout)];
}

// A line without a TAB is all key with an empty value, and an offset past the end gives both
// empty.
InlineRow inline_table_line(std::string_view text, std::size_t offset) {
  std::string_view line = text.substr(std::min(offset, text.size()));
  line = line.substr(0, line.find('\n'));
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return {line, {}};
  return {line.substr(0, tab), line.substr(tab + 1)};
}

// Reads the last TAB-separated field of the value as a decimal number with an optional plus sign,
// so "x", TAB, "+12" gives 12. A value without a TAB, or with an empty, non-digit or too large
// field, gets kNoRank and loses to any lower rank.
std::uint32_t inline_rank(std::string_view value) {
  const std::size_t tab = value.rfind('\t');
  if (tab == std::string_view::npos) return kNoRank;
  std::string_view digits = value.substr(tab + 1);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return kNoRank;
  std::uint64_t rank = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return kNoRank;
    rank = rank * 10 + static_cast<std::uint64_t>(c - '0');
    // Testing after each digit keeps rank within 32 bits before the next multiplication, so the
    // 64-bit sum cannot overflow however long the field is.
    if (rank > kNoRank) return kNoRank;
  }
  return static_cast<std::uint32_t>(rank);
}

InlineTable build_inline_table(std::string_view text, const KeyTransform& transform) {
  std::vector<std::uint32_t> rows;
  // One more than the line feeds, for a last row that has none.
  rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    if (start >= kNoRank) break;  // offset + 1 must fit in a slot
    if (!line.empty() && line.front() != '#' && !is_blank(line)) rows.push_back(static_cast<std::uint32_t>(start));
    start = end + 1;
  }

  // Half as many slots again as rows, rounded up to a power of two so that a mask can replace the
  // modulo: 10 rows give 15, then 16 slots. There are always more slots than rows, which is what
  // ends the probe loops.
  const std::size_t wanted = std::max<std::size_t>(8, rows.size() + rows.size() / 2);
  InlineTable table{text, std::vector<std::uint32_t>(std::bit_ceil(wanted), 0), &transform};
  const std::size_t mask = table.slot_count() - 1;
  for (const std::uint32_t offset : rows) {
    const std::string_view key = row_key(text, offset);
    for (std::size_t slot = hash_transformed(key, transform) & mask;; slot = (slot + 1) & mask) {
      std::uint32_t& stored = table.slots[slot];
      if (stored == 0) {
        stored = offset + 1;
        break;
      }
      if (same_transformed(row_key(text, stored - 1), key, transform)) {
        const std::uint32_t held_rank = inline_rank(inline_table_line(text, stored - 1).value);
        // The comparison is strict, so on equal ranks, or when neither row has one, the earlier
        // row stays.
        if (inline_rank(inline_table_line(text, offset).value) < held_rank) stored = offset + 1;
        break;
      }
    }
  }
  return table;
}

// The key must already be in the layout's mapped form, since only the row's bytes go through the
// transform.
std::optional<std::string_view> inline_table_lookup(const InlineTable& table, std::string_view key) {
  // A table without slots would turn the mask into the largest size_t and index past the end.
  if (table.slots.empty()) return std::nullopt;
  const std::size_t mask = table.slot_count() - 1;
  for (std::size_t slot = fnv1a64(as_bytes(key)) & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t stored = table.slots[slot];
    if (stored == 0) return std::nullopt;
    if (row_key_matches(table.text, stored - 1, key, *table.transform)) {
      return inline_table_line(table.text, stored - 1).value;
    }
  }
}

}  // namespace tavn
