#pragma once
// The phrase table: distinct keys in bytewise order, each with a list of (text, value) records.
// Records with equal text share one immutable text object.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

using SharedText = std::shared_ptr<const std::string>;

struct PhraseRecord {
  SharedText text;
  std::uint32_t value = 0;
};

// One key with its records, the unit that builders sort and merge before flattening.
struct PhraseGroup {
  std::string key;
  std::vector<PhraseRecord> records;
};

class PhraseTable {
 public:
  std::size_t key_count() const { return entries_.size(); }
  std::size_t record_count() const { return records_.size(); }

 private:
  friend Result<PhraseTable> flatten_phrase_table(const std::vector<PhraseGroup>& groups);
  friend std::string_view phrase_key_at(const PhraseTable& table, std::size_t i);
  friend std::pair<std::size_t, std::size_t> phrase_record_range(const PhraseTable& table, std::size_t i);
  friend const PhraseRecord& phrase_record_at(const PhraseTable& table, std::size_t j);

  struct Entry {
    std::uint32_t key_start;
    std::uint32_t first_record;
  };
  std::string key_bytes_;
  std::vector<Entry> entries_;
  std::vector<PhraseRecord> records_;
};

// Writes key-sorted groups as a table. Offsets are 32-bit; larger content is refused.
Result<PhraseTable> flatten_phrase_table(const std::vector<PhraseGroup>& groups);

std::string_view phrase_key_at(const PhraseTable& table, std::size_t i);
// Half-open range of record indexes of key i.
std::pair<std::size_t, std::size_t> phrase_record_range(const PhraseTable& table, std::size_t i);
const PhraseRecord& phrase_record_at(const PhraseTable& table, std::size_t j);

struct PhraseKeyLookup {
  bool found;
  std::size_t index;  // lower bound of the text among the keys
};
PhraseKeyLookup phrase_find_key(const PhraseTable& table, std::string_view key);

// The table back as groups, records sharing their texts with the table.
std::vector<PhraseGroup> phrase_table_groups(const PhraseTable& table);

}  // namespace tavn
