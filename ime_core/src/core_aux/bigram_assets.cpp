// SPDX-License-Identifier: Apache-2.0
#include "ime_core/core_aux/bigram_assets.h"

#include <algorithm>
#include <limits>
#include <map>

#include "ime_core/engine/asset_lines.h"
#include "ime_core/format/lexicon_access.h"

namespace tavn {
namespace {

// Turns text assets into bigram data: a flat, searchable stem table and a list of number words
// with their total. The stem table is four byte sections in which entries and records hold u32
// offsets into two text sections. A table either owns these arrays through a shared pointer or
// borrows spans from another owner, and the same accessors read both. Lines with the wrong field
// count or an unparsable number are skipped without failing the build.
struct OwnedStemArrays {
  std::string key_bytes;
  std::vector<std::uint8_t> entries;
  std::string record_text;
  std::vector<std::uint8_t> records;
};


}  // namespace

StemBigramTable::StemBigramTable(std::shared_ptr<const void> owner, Sections sections)
    : owner_(std::move(owner)), sections_(sections), owned_(false) {}

std::string_view StemBigramTable::key_at(std::size_t i) const {
  const std::uint8_t* entry = sections_.entries.data() + i * 8;
  const std::size_t start = load_u32_le(entry);
  // An entry stores just its start, so a key ends where the next one begins, and the last key ends
  // with the section. Keys "ab" and "c" have starts 0 and 2, which gives the ranges 0..2 and 2..3.
  const std::size_t end = i + 1 < key_count() ? load_u32_le(entry + 8) : sections_.key_bytes.size();
  return as_text(sections_.key_bytes.subspan(start, end - start));
}

std::pair<std::size_t, std::size_t> StemBigramTable::record_range(std::size_t i) const {
  const std::uint8_t* entry = sections_.entries.data() + i * 8;
  const std::size_t first = load_u32_le(entry + 4);
  // Offset 12 is the first-record field of the next 8-byte entry. The last key has no next entry,
  // so its records run to the end of the table.
  const std::size_t end = i + 1 < key_count() ? load_u32_le(entry + 12) : record_count();
  return {first, end};
}

StemBigramRecord StemBigramTable::record_at(std::size_t j) const {
  const std::uint8_t* record = sections_.records.data() + j * 16;
  const std::size_t start = load_u32_le(record);
  const std::size_t length = load_u32_le(record + 4);
  return {as_text(sections_.record_text.subspan(start, length)), load_u64_le(record + 8)};
}

// Lower-bound search: lo ends at the first key not less than the wanted one, or at key_count()
// when all are less. It relies on keys in ascending byte order, which the builder gets from its
// map.
std::optional<std::size_t> StemBigramTable::find_key(std::string_view key) const {
  std::size_t lo = 0;
  std::size_t hi = key_count();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (key_at(mid) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo < key_count() && key_at(lo) == key) return lo;
  return std::nullopt;
}

StemBigramTable build_stem_bigram_table(std::string_view text) {
  // Keys and record texts are slices of distinct lines, so every offset is below the text's size;
  // a text that u32 offsets cannot address gives no table rather than wrapped offsets.
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) return {};
  // Keys are few and unique once grouped; an ordered map gives the byte order of the flat table.
  std::map<std::string_view, std::vector<std::pair<std::string_view, std::uint64_t>>> groups;
  std::vector<std::string_view> fields;
  asset_lines::for_each_line(text, [&](std::string_view line) {
    asset_lines::split_fields(line, fields);
    if (fields.size() != 3) return;
    const auto value = asset_lines::parse_unsigned<std::uint64_t>(fields[2]);
    if (!value) return;
    // Records of one key stay in line order, and a repeated pair is kept as a second record. The
    // views point into text, which must outlive the grouping.
    groups[fields[0]].emplace_back(fields[1], *value);
  });

  auto arrays = std::make_shared<OwnedStemArrays>();
  std::size_t record_index = 0;
  for (const auto& [key, records] : groups) {
    // Both offsets are taken before this key's bytes and records are appended, so they mark where
    // its data starts.
    append_le(arrays->entries, arrays->key_bytes.size(), 4);
    append_le(arrays->entries, record_index, 4);
    arrays->key_bytes.append(key);
    for (const auto& [record_text, value] : records) {
      append_le(arrays->records, arrays->record_text.size(), 4);
      append_le(arrays->records, record_text.size(), 4);
      append_le(arrays->records, value, 8);
      arrays->record_text.append(record_text);
      ++record_index;
    }
  }
  StemBigramTable table;
  table.owner_ = arrays;
  // The spans are taken after the last append, since growing a vector or string may move its
  // buffer. owner_ keeps the arrays alive for as long as the table needs them.
  table.sections_ = {as_bytes(arrays->key_bytes), ByteSpan(arrays->entries), as_bytes(arrays->record_text),
                     ByteSpan(arrays->records)};
  return table;
}

NumberBigrams read_number_bigrams(const LexiconFile& lexicon, std::string_view text) {
  NumberBigrams bigrams;
  std::uint64_t sum = 0;
  std::vector<std::string_view> fields;
  asset_lines::for_each_line(text, [&](std::string_view line) {
    asset_lines::split_fields(line, fields);
    if (fields.size() != 2) return;
    const auto value = asset_lines::parse_unsigned<std::uint64_t>(fields[1]);
    if (!value) return;
    const auto word = find_word_id(lexicon, fields[0]);
    if (!word || !word->found) return;
    bigrams.list.emplace_back(std::string(fields[0]), *value);
    // The sum stops at UINT64_MAX instead of wrapping to a small total.
    sum = sum > UINT64_MAX - *value ? UINT64_MAX : sum + *value;
  });
  // The total is at least 1, even when no line was kept or all kept values were 0.
  bigrams.total = sum == 0 ? 1 : sum;
  return bigrams;
}

}  // namespace tavn
