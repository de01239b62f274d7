// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two key tables of the engine's indexes, keys always in bytewise order:
//  - KeyList: one entry (key start, u32 value) per key; equal keys repeat, one entry per value.
//    The translit key list and the stripped-text list are key lists.
//  - KeyIdTable: distinct keys, each with a list of u32 values (word ids or extra-string indexes).
// Each is owned (built in memory) or a view into a mapped aux cache; the mapped forms are made
// only from sections that passed their load checks, so every accessor reads inside its arrays.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/result.h"
#include "ime_core/base/packed_array.h"

namespace tavn {

// Half-open index range.
struct IndexRange {
  std::size_t first = 0;
  std::size_t end = 0;
  std::size_t size() const { return end - first; }
  bool empty() const { return first == end; }
  friend bool operator==(const IndexRange&, const IndexRange&) = default;
};

class KeyList {
 public:
  KeyList() = default;
  // entries: (key start in key_bytes, value), keys already in bytewise order.
  KeyList(PackedText key_bytes, PackedArray<U32Pair> entries)
      : keys_(std::move(key_bytes)), entries_(std::move(entries)) {}

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::string_view key_at(std::size_t i) const;
  std::uint32_t value_at(std::size_t i) const { return entries_[i].second; }
  // First entry whose key is not less than key.
  std::size_t lower_bound(std::string_view key) const;
  // Entries whose key equals key, values in stored order.
  IndexRange equal_range(std::string_view key) const;

  const PackedText& key_bytes() const { return keys_; }
  const PackedArray<U32Pair>& entries() const { return entries_; }
  bool is_mapped() const { return entries_.is_mapped(); }

 private:
  PackedText keys_;
  PackedArray<U32Pair> entries_;
};

// Builds a KeyList from (key, value) items in table order; keys beyond 32-bit offsets are refused.
class KeyListBuilder {
 public:
  void reserve(std::size_t entries, std::size_t key_bytes);
  void add(std::string_view key, std::uint32_t value);
  Result<KeyList> finish();

 private:
  std::string keys_;
  std::vector<U32Pair> entries_;
};

class KeyIdTable {
 public:
  KeyIdTable() = default;
  // entries: (key start in key_bytes, index of the key's first value in values).
  KeyIdTable(PackedText key_bytes, PackedArray<U32Pair> entries, PackedArray<std::uint32_t> values)
      : keys_(std::move(key_bytes)), entries_(std::move(entries)), values_(std::move(values)) {}

  std::size_t key_count() const { return entries_.size(); }
  std::size_t value_count() const { return values_.size(); }
  std::string_view key_at(std::size_t i) const;
  IndexRange value_range(std::size_t i) const;
  std::uint32_t value_at(std::size_t j) const { return values_[j]; }
  // Lower bound of key among the keys.
  std::size_t lower_bound(std::string_view key) const;
  // The value range of an exact key; empty when the key is absent.
  IndexRange find(std::string_view key) const;
  // The values of an exact key, in stored order.
  std::vector<std::uint32_t> values_for(std::string_view key) const;

  const PackedText& key_bytes() const { return keys_; }
  const PackedArray<U32Pair>& entries() const { return entries_; }
  const PackedArray<std::uint32_t>& values() const { return values_; }
  bool is_mapped() const { return entries_.is_mapped(); }

 private:
  PackedText keys_;
  PackedArray<U32Pair> entries_;
  PackedArray<std::uint32_t> values_;
};

// Builds a KeyIdTable from distinct keys added in ascending bytewise order.
class KeyIdTableBuilder {
 public:
  void add(std::string_view key, std::span<const std::uint32_t> values);
  Result<KeyIdTable> finish();

 private:
  std::string keys_;
  std::vector<U32Pair> entries_;
  std::vector<std::uint32_t> values_;
};

// Views into a mapped cache: the key list at (text section, entries section) and the id table at
// sections s, s+1, s+2. Each runs its load check first and gives nothing when it fails.
struct KeyListChecks {
  bool char_boundaries = true;  // every key starts and ends on a character boundary
  bool sorted = true;           // keys in bytewise non-decreasing order
  std::uint64_t value_bound = 0;  // every value below this
};
// Key starts never decrease and lie inside the text; then the checks asked for.
std::optional<KeyList> map_key_list(const SharedAuxCache& cache, std::size_t text_section,
                                    std::size_t entries_section, const KeyListChecks& checks);
std::optional<KeyIdTable> map_key_id_table(const SharedAuxCache& cache, std::size_t first_section,
                                           std::uint64_t value_bound);

// The cache sections of a table, exactly as it is held: keys and entries (a key list), keys,
// entries and values (a key-id table).
std::vector<std::string> key_list_sections(const KeyList& list);
std::vector<std::string> key_id_table_sections(const KeyIdTable& table);

}  // namespace tavn
