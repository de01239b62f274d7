// SPDX-License-Identifier: Apache-2.0
#include "ime_core/aux_cache/aux_cache.h"

#include <limits>
#include <stdexcept>

#include "ime_core/base/fnv1a.h"
#include "ime_core/base/utf8.h"
#include "ime_core/format/imlx.h"
#include "ime_core/platform/file_replace.h"

namespace tavn {
namespace {

// Writes and maps cache files made of a fixed header, a table of section lengths, and sections
// that each start at a multiple of 8. map_aux_file accepts a file only when its magic, version and
// fingerprint equal the caller's and its layout fits; write_aux_cache lays out the same bytes, so
// the two must change together. The encode functions make section bytes. The validity functions
// check the offsets and ids stored inside sections, which map_aux_file does not look at.
constexpr std::uint64_t round_up8(std::uint64_t n) { return (n + 7) & ~std::uint64_t{7}; }

}  // namespace

// Every rejected file gives null with no reason. text_sections holds the indices of the sections
// that must be UTF-8; an index at or past section_count also gives null.
SharedAuxCache map_aux_file(const std::filesystem::path& path, std::uint32_t magic, std::uint32_t version,
                            std::uint64_t fingerprint, std::size_t section_count,
                            std::span<const std::size_t> text_sections) {
  auto mapping = MappedFile::open(path);
  if (!mapping) return nullptr;
  ByteSpan file = mapping->bytes();
  if (file.size() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return nullptr;
  const std::uint64_t table_end = kAuxHeaderSize + 8 * std::uint64_t{section_count};
  // The header and the length table are read straight through the pointer below, so the file has
  // to reach table_end first.
  if (file.size() < table_end) return nullptr;
  const std::uint8_t* p = file.data();
  if (load_u32_le(p) != magic || load_u32_le(p + 4) != version || load_u64_le(p + 8) != fingerprint ||
      load_u64_le(p + 16) != 0) {
    return nullptr;
  }
  std::vector<AuxCache::SectionRange> sections;
  sections.reserve(section_count);
  std::uint64_t position = table_end;
  for (std::size_t k = 0; k < section_count; ++k) {
    std::uint64_t length = load_u64_le(p + kAuxHeaderSize + 8 * k);
    // Offsets are not stored but recomputed from the lengths: a section ending at 45 puts the next
    // at 48. The test start < position catches a rounding that wraps past 64 bits.
    std::uint64_t start = round_up8(position);
    if (start < position || !range_fits(file, start, length)) return nullptr;
    sections.push_back({start, length});
    position = start + length;
  }
  for (std::size_t k : text_sections) {
    if (k >= section_count) return nullptr;
    if (!is_valid_utf8(as_text(file.subspan(sections[k].start, sections[k].length)))) return nullptr;
  }
  // The ranges are offsets, not pointers, so they stay right when the mapping moves into the cache
  // object.
  return std::make_shared<const AuxCache>(std::move(*mapping), std::move(sections));
}

void write_aux_cache(const std::filesystem::path& path, std::uint32_t magic, std::uint32_t version,
                     std::uint64_t fingerprint, std::span<const std::string> sections) {
  std::string file;
  std::uint64_t total = kAuxHeaderSize + 8 * sections.size();
  // Rounds before each section, as the appending loop does, so the reserved size is the final one;
  // nothing pads the last section.
  for (const std::string& s : sections) total = round_up8(total) + s.size();
  file.reserve(total);
  append_u32_le(file, magic);
  append_u32_le(file, version);
  append_u64_le(file, fingerprint);
  // The reader insists on zero here, at offset 16. The fields so far take 24 bytes, and the reader
  // looks for the lengths at kAuxHeaderSize, so the two must agree.
  append_u64_le(file, 0);
  for (const std::string& s : sections) append_u64_le(file, s.size());
  for (const std::string& s : sections) {
    file.resize(round_up8(file.size()), '\0');
    file.append(s);
  }
  // A cache is only an optimisation: a failed write leaves the old file, and the engine builds
  // the tables next time.
  (void)write_file_atomically(path, as_bytes(file));
}

std::string encode_u32_pairs(std::span<const std::pair<std::uint32_t, std::uint32_t>> pairs) {
  std::string out;
  out.reserve(pairs.size() * 8);
  for (auto [a, b] : pairs) {
    append_u32_le(out, a);
    append_u32_le(out, b);
  }
  return out;
}

std::string encode_records16(std::span<const std::tuple<std::uint32_t, std::uint32_t, std::uint64_t>> records) {
  std::string out;
  out.reserve(records.size() * 16);
  for (auto [a, b, c] : records) {
    append_u32_le(out, a);
    append_u32_le(out, b);
    append_u64_le(out, c);
  }
  return out;
}

std::string encode_u32_array(std::span<const std::uint32_t> values) {
  std::string out;
  out.reserve(values.size() * 4);
  for (std::uint32_t v : values) append_u32_le(out, v);
  return out;
}

// Meant for offsets that a table check has already passed, so a bad range or a split character
// throws instead of returning an error. The result views the cache's own bytes.
std::string_view aux_entry_text(const AuxCache& cache, std::size_t section, std::size_t start, std::size_t end) {
  std::string_view text = as_text(cache.section(section));
  if (start > end || end > text.size() || !is_char_boundary(text, start) || !is_char_boundary(text, end)) {
    throw std::logic_error("validated aux string entry");
  }
  std::string_view slice = text.substr(start, end - start);
  if (!is_valid_utf8(slice)) throw std::logic_error("validated aux string entry");
  return slice;
}

AuxEntryIterator::AuxEntryIterator(const AuxCache& cache, std::size_t text_section, std::size_t entries_section)
    : entries_(cache.section(entries_section)),
      text_length_(cache.section_length(text_section)),
      count_(entries_.size() / 8) {}

std::optional<std::pair<std::uint64_t, std::uint64_t>> AuxEntryIterator::next() {
  if (i_ >= count_) return std::nullopt;
  std::uint64_t start = load_u32_le(entries_.data() + 8 * i_);
  // An entry stores only its start, in the first of its two 32-bit words. Starts 0 and 3 over 7
  // bytes of text give the ranges 0-3 and 3-7.
  std::uint64_t end = i_ + 1 < count_ ? load_u32_le(entries_.data() + 8 * (i_ + 1)) : text_length_;
  ++i_;
  return std::pair{start, end};
}

bool aux_string_table_valid(const AuxCache& cache, std::size_t text_section, std::size_t entries_section,
                            bool sorted) {
  std::string_view text = as_text(cache.section(text_section));
  if (!is_valid_utf8(text) || cache.section_length(entries_section) % 8 != 0) return false;
  std::string_view previous;
  AuxEntryIterator it(cache, text_section, entries_section);
  while (auto range = it.next()) {
    auto [start, end] = *range;
    // An end is the next entry's start, so start > end also rejects starts that go down.
    if (start > end || end > text.size()) return false;
    if (!is_char_boundary(text, start) || !is_char_boundary(text, end)) return false;
    std::string_view key = text.substr(start, end - start);
    // Equal neighbours pass: a sorted table may repeat a key.
    if (sorted && key < previous) return false;
    previous = key;
  }
  return true;
}

bool aux_record_texts_valid(const AuxCache& cache, std::size_t records_section, std::size_t text_section) {
  std::string_view text = as_text(cache.section(text_section));
  std::uint64_t length = cache.section_length(records_section);
  if (length % 12 != 0) return false;
  for (std::size_t i = 0; i < length / 12; ++i) {
    AuxRecord12 r = aux_record12_at(cache, records_section, i);
    // Summed in 64 bits, because in 32 bits a large offset plus a length could wrap to a small end
    // and pass.
    std::uint64_t end = std::uint64_t{r.a} + r.b;
    if (end > text.size() || !is_char_boundary(text, r.a) || !is_char_boundary(text, end)) return false;
  }
  return true;
}

// Each entry pairs a key's start with its first record, and neither may go down from entry to
// entry. Equal values are allowed: first records 0, 2, 2 over 5 records give the second key none
// and the third records 2 to 4. record_size must not be 0.
bool aux_record_table_entries_valid(const AuxCache& cache, std::size_t key_section, std::size_t entries_section,
                                    std::size_t records_section, std::size_t record_size) {
  std::uint64_t entries_length = cache.section_length(entries_section);
  std::uint64_t records_length = cache.section_length(records_section);
  if (entries_length % 8 != 0 || records_length % record_size != 0) return false;
  const std::uint64_t key_length = cache.section_length(key_section);
  const std::uint64_t record_count = records_length / record_size;
  std::uint64_t previous_start = 0;
  std::uint64_t previous_first = 0;
  for (std::size_t i = 0; i < entries_length / 8; ++i) {
    auto [start, first] = aux_u32_pair(cache, entries_section, i);
    if (start < previous_start || start > key_length || first < previous_first || first > record_count) return false;
    previous_start = start;
    previous_first = first;
  }
  return true;
}

// Expects the key bytes, the entries and the 32-bit ids in three consecutive sections; bound
// itself is already too large for an id.
bool aux_id_table_valid(const AuxCache& cache, std::size_t first_section, std::uint64_t bound) {
  const std::size_t ids = first_section + 2;
  if (cache.section_length(ids) % 4 != 0) return false;
  if (!aux_record_table_entries_valid(cache, first_section, first_section + 1, ids, 4)) return false;
  for (std::size_t i = 0; i < cache.section_length(ids) / 4; ++i) {
    if (aux_u32_at(cache, ids, i) >= bound) return false;
  }
  return true;
}

// The section last is included; with first above last the result is false.
bool aux_any_section_nonempty(const AuxCache& cache, std::size_t first, std::size_t last) {
  for (std::size_t k = first; k <= last; ++k) {
    if (cache.section_length(k) != 0) return true;
  }
  return false;
}

}  // namespace tavn
