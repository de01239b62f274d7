// SPDX-License-Identifier: Apache-2.0
#include "ime_core/core_aux/reading_cache.h"

#include <string>
#include <vector>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/fnv1a.h"
#include "ime_core/core_aux/core_cache.h"
#include "ime_core/core_aux/table_hash.h"
#include "ime_core/format/imlx.h"
#include "ime_core/pinyin/syllable_fingerprints.h"

namespace tavn {
namespace {

// Stores a reading index as three cache sections and maps it back after checking that its offsets
// stay in bounds. The starts array divides the records among the lexicon words by position, and
// each record points into the shared spelling text. The fingerprint covers the lexicon, the
// syllable mapping and the source table. The mapped index keeps using the cache's memory, so the
// cache handle goes into each of its parts.
enum Section : std::size_t { kStarts = 0, kRecords = 1, kSpellings = 2 };

// Starts from 0, never decrease and end at the record count; at most one start per lexicon word
// and one more. Gives the number of words with records, or nothing.
std::optional<std::size_t> checked_word_count(const PackedArray<std::uint32_t>& starts, std::size_t record_count,
                                              std::uint64_t word_bound) {
  // With no starts there is no word to own a record, so this is valid only when there are no
  // records either.
  if (starts.empty()) return record_count == 0 ? std::optional<std::size_t>(0) : std::nullopt;
  if (starts.size() - 1 > word_bound || starts[0] != 0 || starts[starts.size() - 1] != record_count) {
    return std::nullopt;
  }
  std::size_t words = 0;
  std::uint32_t previous = 0;
  for (std::uint32_t start : starts) {
    if (start < previous) return std::nullopt;
    // A rise means that the word before this start has records. Starts 0, 2, 2, 5 with 5 records
    // describe three words with 2, 0 and 3 records, so the result is 2.
    if (start > previous) ++words;
    previous = start;
  }
  return words;
}

bool spellings_inside(const PackedArray<ReadingRecord>& records, std::uint64_t text_size) {
  for (ReadingRecord record : records) {
    // The sum is made in 64 bits, because two large u32 values could wrap to a small offset and
    // pass.
    if (std::uint64_t{record.spelling_start} + record.spelling_length > text_size) return false;
  }
  return true;
}

}  // namespace

std::uint64_t reading_aux_fingerprint(const LexiconFile& lexicon, const SyllableInventory& inventory,
                                      ByteSpan table_bytes) {
  std::string head;
  append_u64_le(head, core_aux_fingerprint(lexicon));
  append_u32_le(head, kReadingAuxVersion);
  append_u64_le(head, table_bytes.size());
  const Sha256Digest mapping = syllable_mapping_fingerprint(inventory);
  std::uint64_t hash = fnv1a64(as_bytes(head));
  // The earlier hash is passed in as the seed, so the final value depends on the head, the mapping
  // and the table bytes, in that order.
  hash = fnv1a64(ByteSpan(mapping.data(), mapping.size()), hash);
  return asset_table_hash(table_bytes, hash);
}

std::optional<ReadingIndex> map_reading_aux(const std::filesystem::path& path, const LexiconFile& lexicon,
                                            std::uint64_t fingerprint) {
  const SharedAuxCache cache =
      map_aux_file(path, kReadingAuxMagic, kReadingAuxVersion, fingerprint, kReadingAuxSections, {});
  if (!cache) return std::nullopt;
  // Whole items are required before the sections are viewed as arrays of 4-byte starts and 16-byte
  // records.
  if (cache->section_length(kStarts) % 4 != 0 || cache->section_length(kRecords) % 16 != 0) return std::nullopt;
  PackedArray<std::uint32_t> starts(cache, cache->section(kStarts));
  PackedArray<ReadingRecord> records(cache, cache->section(kRecords));
  const std::string_view spellings = as_text(cache->section(kSpellings));
  const auto words = checked_word_count(starts, records.size(), lexicon.word_count);
  if (!words || !spellings_inside(records, spellings.size())) return std::nullopt;
  cache->release_resident();
  return ReadingIndex(std::move(starts), std::move(records), PackedText(cache, spellings), *words);
}

void write_reading_aux(const std::filesystem::path& path, std::uint64_t fingerprint, const ReadingIndex& index) {
  // The order must follow the Section values, since the mapper picks sections by those numbers.
  const std::vector<std::string> sections = {std::string(as_text(index.starts().bytes())),
                                             std::string(as_text(index.records().bytes())),
                                             std::string(index.spellings().view())};
  write_aux_cache(path, kReadingAuxMagic, kReadingAuxVersion, fingerprint, sections);
}

}  // namespace tavn
