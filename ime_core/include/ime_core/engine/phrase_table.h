// SPDX-License-Identifier: Apache-2.0
#pragma once
// The phrase table: distinct keys in bytewise order, each with a list of (text, value) records.
// Owned, records with equal text share one immutable text object; or mapped, with 12-byte records
// (text start, text length, value) pointing into a text section of an aux cache. The accessors
// below serve both forms.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/result.h"
#include "ime_core/base/packed_array.h"

namespace tavn {

using SharedText = std::shared_ptr<const std::string>;

struct PhraseRecord {
  SharedText text;
  std::uint32_t value = 0;
};

// A record whose text borrows from the table.
struct PhraseRecordView {
  std::string_view text;
  std::uint32_t value = 0;
  friend bool operator==(const PhraseRecordView&, const PhraseRecordView&) = default;
};

// One key with its records, the unit that builders sort and merge before flattening.
struct PhraseGroup {
  std::string key;
  std::vector<PhraseRecord> records;
};

// The mapped record layout.
struct PhraseRecord12 {
  std::uint32_t text_start;
  std::uint32_t text_length;
  std::uint32_t value;
};
static_assert(sizeof(PhraseRecord12) == 12);

class PhraseTable {
 public:
  std::size_t key_count() const { return entries_.size(); }
  std::size_t record_count() const { return is_mapped() ? mapped_records_.size() : records_.size(); }
  bool is_mapped() const { return entries_.is_mapped(); }

  const PackedText& key_bytes() const { return keys_; }
  const PackedArray<U32Pair>& entries() const { return entries_; }

 private:
  friend Result<PhraseTable> flatten_phrase_table(const std::vector<PhraseGroup>& groups);
  friend std::optional<PhraseTable> map_phrase_table(const SharedAuxCache& cache, std::size_t first_section,
                                                     bool char_boundaries);
  friend std::string_view phrase_key_at(const PhraseTable& table, std::size_t i);
  friend std::pair<std::size_t, std::size_t> phrase_record_range(const PhraseTable& table, std::size_t i);
  friend PhraseRecordView phrase_record_view(const PhraseTable& table, std::size_t j);
  friend PhraseRecord phrase_record_at(const PhraseTable& table, std::size_t j);

  PackedText keys_;
  PackedArray<U32Pair> entries_;  // (key start, first record)
  std::vector<PhraseRecord> records_;             // owned form
  PackedArray<PhraseRecord12> mapped_records_;    // mapped form
  PackedText record_texts_;                       // mapped form
};

// Writes key-sorted groups as a table. Offsets are 32-bit; larger content is refused.
Result<PhraseTable> flatten_phrase_table(const std::vector<PhraseGroup>& groups);

// The table at sections s (keys), s+1 (entries), s+2 (12-byte records), s+3 (record texts) of a
// mapped cache, after checking that entries and records stay inside their sections (and, when
// asked, that keys and record texts start and end on character boundaries); nothing otherwise.
std::optional<PhraseTable> map_phrase_table(const SharedAuxCache& cache, std::size_t first_section,
                                            bool char_boundaries);

std::string_view phrase_key_at(const PhraseTable& table, std::size_t i);
// Half-open range of record indexes of key i.
std::pair<std::size_t, std::size_t> phrase_record_range(const PhraseTable& table, std::size_t i);
// Record j with its text borrowed from the table: the reading form.
PhraseRecordView phrase_record_view(const PhraseTable& table, std::size_t j);
// Record j with a shared text: the owned table's own text object, a fresh copy from a mapped one.
PhraseRecord phrase_record_at(const PhraseTable& table, std::size_t j);

struct PhraseKeyLookup {
  bool found;
  std::size_t index;  // lower bound of the text among the keys
};
PhraseKeyLookup phrase_find_key(const PhraseTable& table, std::string_view key);

// The records of an exact key in record order, texts borrowed from the table; nothing when absent.
std::optional<std::vector<PhraseRecordView>> phrase_records_for_key(const PhraseTable& table, std::string_view key);

// The table back as groups; records with equal text share one text object (the table's own in
// the owned form).
std::vector<PhraseGroup> phrase_table_groups(const PhraseTable& table);

// The four cache sections of a table: keys, entries, 12-byte records, record texts; each distinct
// record text stored once, in the order of first occurrence. Texts beyond 32-bit offsets are refused.
Result<std::vector<std::string>> phrase_table_sections(const PhraseTable& table);

}  // namespace tavn
