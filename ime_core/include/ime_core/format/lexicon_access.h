// SPDX-License-Identifier: Apache-2.0
#pragma once
// Read operations on an opened lexicon. They read the map directly and allocate nothing
// (word_prefix_range builds one key). Versions 1-4 are only layout-checked at open, so every
// read that follows an offset stored in the file checks it and answers LexiconDamage instead of
// reading outside the map; ids out of range answer the same way.
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/format/imlx.h"

namespace tavn {

struct LexiconDamage {
  const char* table;    // the section whose data is out of bounds, e.g. "word offsets"
  std::uint64_t index;  // the entry or id concerned
};
std::string describe_lexicon_damage(const LexiconDamage& damage);

template <class T>
using LexiconRead = std::expected<T, LexiconDamage>;

struct WordLookup {
  bool found;
  std::uint32_t id;  // the word's id, else where the key would be inserted (may equal W)
};

struct WordIdRange {
  std::uint64_t first;
  std::uint64_t end;
};

struct RowLookup {
  bool found;
  std::uint64_t row;  // the row, else the insertion position
};

struct RowEntry {
  std::uint32_t word;
  std::uint32_t value;
};

// A run of 8-byte (word id, value) entries inside the map.
struct RowSlice {
  const std::uint8_t* data = nullptr;
  std::uint64_t count = 0;

  RowEntry entry(std::uint64_t i) const {
    return {load_u32_le(data + i * 8), load_u32_le(data + i * 8 + 4)};
  }
};

struct ContextStats {
  std::uint32_t total;
  std::uint32_t distinct;
};

LexiconRead<std::string_view> word_text(const LexiconFile& lexicon, std::uint32_t id);
LexiconRead<WordLookup> find_word_id(const LexiconFile& lexicon, std::string_view key);
LexiconRead<WordIdRange> word_prefix_range(const LexiconFile& lexicon, std::string_view prefix);
LexiconRead<std::uint32_t> word_value_at(const LexiconFile& lexicon, std::uint32_t id);
LexiconRead<std::string_view> extra_string_text(const LexiconFile& lexicon, std::uint64_t index);
LexiconRead<std::uint32_t> extra_string_value(const LexiconFile& lexicon, std::uint64_t index);
RowLookup pair_table_contains(const LexiconFile& lexicon, std::uint32_t first, std::uint32_t second);
LexiconRead<ContextStats> lexicon_extra_pair(const LexiconFile& lexicon, std::uint64_t bigram_row);
LexiconRead<ContextStats> lexicon_extra_pair2(const LexiconFile& lexicon, std::uint64_t trigram_row);
// The bigram row of a context word id, else where it would be inserted.
RowLookup bigram_context_row(const LexiconFile& lexicon, std::uint32_t context);
LexiconRead<std::optional<RowSlice>> bigram_successors(const LexiconFile& lexicon, std::uint32_t context);

// Continuation count of a word; 0 when the file has no Kneser-Ney tables.
LexiconRead<std::uint32_t> continuation_count(const LexiconFile& lexicon, std::uint32_t id);

// Row r of the bigram or trigram table (its entries), for readers that walk rows by index.
LexiconRead<RowSlice> bigram_row(const LexiconFile& lexicon, std::uint64_t row);
LexiconRead<RowSlice> trigram_row(const LexiconFile& lexicon, std::uint64_t row);

}  // namespace tavn
