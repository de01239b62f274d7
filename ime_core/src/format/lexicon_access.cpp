// SPDX-License-Identifier: Apache-2.0
#include "ime_core/format/lexicon_access.h"

#include <fmt/format.h>

#include <cstring>

namespace tavn {

namespace {

// Answers word, n-gram and extra string queries straight from the mapped lexicon. Lookups by key
// are binary searches that end in a word ID or row number, and that number then selects an offset
// pair, a count or a statistics entry. Indexes passed in and offset pairs read from the file are
// checked on use, and a bad one comes back as LexiconDamage with the table and index. Strings and
// row slices point into the map, so they must not outlive it.
std::unexpected<LexiconDamage> damage(const char* table, std::uint64_t index) {
  return std::unexpected(LexiconDamage{table, index});
}

// String i of an offset table and its blob. The layout proved both tables lie inside the map;
// the pair of offsets itself is file data and is checked before the blob is touched.
inline LexiconRead<std::string_view> string_at(const LexiconFile& lexicon, ImlxSection offsets, ImlxSection blob,
                                               std::uint64_t blob_size, std::uint64_t count, std::uint64_t i,
                                               const char* table) {
  // Must precede the reads: the table has count + 1 entries, so entry i + 1 exists only for i
  // below count.
  if (i >= count) return damage(table, i);
  const std::uint8_t* base = lexicon.bytes().data();
  const std::uint8_t* entry = base + lexicon.section(offsets) + i * 4;
  const std::uint32_t begin = load_u32_le(entry);
  const std::uint32_t end = load_u32_le(entry + 4);
  // Equal offsets are allowed and give an empty view.
  if (begin > end || end > blob_size) return damage(table, i);
  return std::string_view(reinterpret_cast<const char*>(base + lexicon.section(blob) + begin), end - begin);
}

inline LexiconRead<std::string_view> word_at(const LexiconFile& lexicon, std::uint64_t id) {
  return string_at(lexicon, ImlxSection::WordOffsets, ImlxSection::WordBlob, lexicon.word_blob_size,
                   lexicon.word_count, id, "word offsets");
}

// First id whose word is not below key in bytewise order.
LexiconRead<std::uint64_t> lower_bound_word(const LexiconFile& lexicon, std::string_view key) {
  std::uint64_t lo = 0;
  std::uint64_t hi = lexicon.word_count;
  // Words before lo are below the key, and words from hi on are not. For words a, c, e and key d,
  // the middle word c moves lo to 2, then e moves hi to 2, and 2 is returned. If all words are
  // below the key, the result is word_count.
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    const auto word = word_at(lexicon, mid);
    if (!word) return std::unexpected(word.error());
    if (word->compare(key) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Row r of a compressed table: its entries, bounded by the entry count the layout placed.
inline LexiconRead<RowSlice> row_at(const LexiconFile& lexicon, ImlxSection offsets, ImlxSection entries,
                                    std::uint64_t rows, std::uint64_t entry_count, std::uint64_t r,
                                    const char* table) {
  if (r >= rows) return damage(table, r);
  const std::uint8_t* base = lexicon.bytes().data();
  const std::uint8_t* offset = base + lexicon.section(offsets) + r * 4;
  const std::uint32_t begin = load_u32_le(offset);
  const std::uint32_t end = load_u32_le(offset + 4);
  if (begin > end || end > entry_count) return damage(table, r);
  // begin is widened before the multiplication, because 2^29 * 8 would already wrap in 32 bits.
  // The slice length counts entries, not bytes.
  return RowSlice{base + lexicon.section(entries) + std::uint64_t{begin} * 8, std::uint64_t{end} - begin};
}

// Tests nothing itself. The caller must know that the section is present and the row in range.
inline ContextStats stats_at(const LexiconFile& lexicon, ImlxSection section, std::uint64_t row) {
  const std::uint8_t* entry = lexicon.bytes().data() + lexicon.section(section) + row * 8;
  return {load_u32_le(entry), load_u32_le(entry + 4)};
}

// Also reads without a bounds test, so callers compare the index with the table's count first.
inline std::uint32_t u32_at(const LexiconFile& lexicon, ImlxSection section, std::uint64_t index) {
  return load_u32_le(lexicon.bytes().data() + lexicon.section(section) + index * 4);
}

}  // namespace

std::string describe_lexicon_damage(const LexiconDamage& damage) {
  return fmt::format("词库数据损坏: {} {}", damage.table, damage.index);
}

LexiconRead<std::string_view> word_text(const LexiconFile& lexicon, std::uint32_t id) { return word_at(lexicon, id); }

// On a miss the ID is the position where the key would be inserted, and it can equal word_count.
// Callers must look at found before using it as a word.
LexiconRead<WordLookup> find_word_id(const LexiconFile& lexicon, std::string_view key) {
  const auto bound = lower_bound_word(lexicon, key);
  if (!bound) return std::unexpected(bound.error());
  const std::uint64_t id = *bound;
  bool found = false;
  if (id < lexicon.word_count) {
    const auto word = word_at(lexicon, id);
    if (!word) return std::unexpected(word.error());
    found = *word == key;
  }
  return WordLookup{found, static_cast<std::uint32_t>(id)};
}

// Gives the half-open range between two lower bounds. For words "ab", "abc", "b" and prefix "ab"
// the first bound is 0 and the second 2, so IDs 0 and 1 match. An empty range has equal ends.
LexiconRead<WordIdRange> word_prefix_range(const LexiconFile& lexicon, std::string_view prefix) {
  const auto first = lower_bound_word(lexicon, prefix);
  if (!first) return std::unexpected(first.error());

  // The upper key is the prefix followed by U+FFFF: words that go on with U+FFFF or with a
  // four-byte character sort at or after it. Short prefixes build it on the stack.
  static constexpr char kMaxBmp[] = "\xEF\xBF\xBF";
  constexpr std::size_t kTail = sizeof kMaxBmp - 1;
  char stack_key[64];
  std::string heap_key;
  std::string_view upper;
  // The tail takes 3 bytes, so prefixes of up to 61 bytes fit the 64-byte buffer and longer ones
  // go to the heap.
  if (prefix.size() + kTail <= sizeof stack_key) {
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!prefix.empty()) std::memcpy(stack_key, prefix.data(), prefix.size());
    std::memcpy(stack_key + prefix.size(), kMaxBmp, kTail);
    upper = std::string_view(stack_key, prefix.size() + kTail);
  } else {
    heap_key.reserve(prefix.size() + kTail);
    heap_key.append(prefix).append(kMaxBmp, kTail);
    // upper only refers to the key bytes, so both buffers are declared outside the branches to
    // live through the search below.
    upper = heap_key;
  }
  const auto end = lower_bound_word(lexicon, upper);
  if (!end) return std::unexpected(end.error());
  return WordIdRange{*first, *end};
}

LexiconRead<std::uint32_t> word_value_at(const LexiconFile& lexicon, std::uint32_t id) {
  // Also refuses an ID equal to word_count, such as a missed find_word_id can return.
  if (id >= lexicon.word_count) return damage("word counts", id);
  return u32_at(lexicon, ImlxSection::WordCounts, id);
}

LexiconRead<std::string_view> extra_string_text(const LexiconFile& lexicon, std::uint64_t index) {
  return string_at(lexicon, ImlxSection::ExtraStringOffsets, ImlxSection::ExtraStringBlob, lexicon.extra_blob_size,
                   lexicon.extra_string_count, index, "extra string offsets");
}

LexiconRead<std::uint32_t> extra_string_value(const LexiconFile& lexicon, std::uint64_t index) {
  // Covers a lexicon without extra strings too: its count is 0, so the section that was never
  // placed is not read.
  if (index >= lexicon.extra_string_count) return damage("extra string values", index);
  return u32_at(lexicon, ImlxSection::ExtraStringValues, index);
}

// Packs the two IDs into one u64, so pairs compare by first, then second: (3, 7) sorts before (4,
// 0). The row it finds is the index that trigram_row and lexicon_extra_pair2 take.
RowLookup pair_table_contains(const LexiconFile& lexicon, std::uint32_t first, std::uint32_t second) {
  const std::uint8_t* contexts = lexicon.bytes().data() + lexicon.section(ImlxSection::TrigramContexts);
  auto key_at = [contexts](std::uint64_t r) {
    return (std::uint64_t{load_u32_le(contexts + r * 8)} << 32) | load_u32_le(contexts + r * 8 + 4);
  };
  const std::uint64_t key = (std::uint64_t{first} << 32) | second;
  std::uint64_t lo = 0;
  std::uint64_t hi = lexicon.trigram_context_count;
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (key_at(mid) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // The bound is tested first, because lo equals the row count when all stored pairs are smaller
  // and key_at would then read past the table.
  return {lo < lexicon.trigram_context_count && key_at(lo) == key, lo};
}

LexiconRead<ContextStats> lexicon_extra_pair(const LexiconFile& lexicon, std::uint64_t bigram_row) {
  // The section is not placed without Kneser-Ney data, so zeros are returned before any row test,
  // even for a row out of range.
  if (!lexicon.has_kneser_ney) return ContextStats{0, 0};
  if (bigram_row >= lexicon.bigram_context_count) return damage("bigram context stats", bigram_row);
  return stats_at(lexicon, ImlxSection::BigramContextStats, bigram_row);
}

LexiconRead<ContextStats> lexicon_extra_pair2(const LexiconFile& lexicon, std::uint64_t trigram_row) {
  if (!lexicon.has_kneser_ney) return ContextStats{0, 0};
  if (trigram_row >= lexicon.trigram_context_count) return damage("trigram context stats", trigram_row);
  return stats_at(lexicon, ImlxSection::TrigramContextStats, trigram_row);
}

// The row it finds also indexes the row offsets and context statistics. On a miss, row is only the
// insertion point.
RowLookup bigram_context_row(const LexiconFile& lexicon, std::uint32_t context) {
  const std::uint64_t rows = lexicon.bigram_context_count;
  std::uint64_t lo = 0;
  std::uint64_t hi = rows;
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo) / 2;
    if (u32_at(lexicon, ImlxSection::BigramContexts, mid) < context) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return {lo < rows && u32_at(lexicon, ImlxSection::BigramContexts, lo) == context, lo};
}

// Has three outcomes: an empty optional when the context is not stored, a slice when it is, and an
// error when its offsets are damaged. An unknown context is thus not an error.
LexiconRead<std::optional<RowSlice>> bigram_successors(const LexiconFile& lexicon, std::uint32_t context) {
  const RowLookup found = bigram_context_row(lexicon, context);
  if (!found.found) return std::optional<RowSlice>{};
  const auto row = bigram_row(lexicon, found.row);
  if (!row) return std::unexpected(row.error());
  return std::optional<RowSlice>{*row};
}

LexiconRead<std::uint32_t> continuation_count(const LexiconFile& lexicon, std::uint32_t id) {
  // Without the Kneser-Ney tables the continuation probability is taken as 0.
  if (!lexicon.has_kneser_ney) return 0u;
  if (id >= lexicon.word_count) return damage("continuation counts", id);
  return u32_at(lexicon, ImlxSection::ContinuationCounts, id);
}

// Expects a row number from bigram_context_row, not a word ID.
LexiconRead<RowSlice> bigram_row(const LexiconFile& lexicon, std::uint64_t row) {
  return row_at(lexicon, ImlxSection::BigramRowOffsets, ImlxSection::BigramEntries, lexicon.bigram_context_count,
                lexicon.bigram_entry_count, row, "bigram row offsets");
}

LexiconRead<RowSlice> trigram_row(const LexiconFile& lexicon, std::uint64_t row) {
  return row_at(lexicon, ImlxSection::TrigramRowOffsets, ImlxSection::TrigramEntries, lexicon.trigram_context_count,
                lexicon.trigram_entry_count, row, "trigram row offsets");
}

}  // namespace tavn
