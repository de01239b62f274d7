// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/phrase_table.h"

#include <limits>
#include <unordered_map>

namespace tavn {

// Packs the keys into one string and the records into one array, with an entry per group that
// holds only the two start positions. Groups "ab" with two records and "c" with one give keys
// "abc" and entries (0, 0) and (2, 2). The groups must already be sorted by key, because
// phrase_find_key searches by halves and nothing is sorted here.
Result<PhraseTable> flatten_phrase_table(const std::vector<PhraseGroup>& groups) {
  constexpr std::size_t kMaxOffset = std::numeric_limits<std::uint32_t>::max();
  PhraseTable table;
  std::size_t key_bytes = 0;
  std::size_t records = 0;
  for (const PhraseGroup& g : groups) {
    key_bytes += g.key.size();
    records += g.records.size();
  }
  // Checking the totals first makes the 32-bit casts in the loop below lossless, since no start
  // can exceed its total.
  if (key_bytes > kMaxOffset || records > kMaxOffset) return fail("phrase table exceeds 32-bit offsets");
  std::string keys;
  std::vector<U32Pair> entries;
  keys.reserve(key_bytes);
  entries.reserve(groups.size());
  table.records_.reserve(records);
  for (const PhraseGroup& g : groups) {
    // Must come before the two appends: the current sizes are the starts of this group's key and
    // records.
    entries.push_back({static_cast<std::uint32_t>(keys.size()), static_cast<std::uint32_t>(table.records_.size())});
    keys.append(g.key);
    table.records_.insert(table.records_.end(), g.records.begin(), g.records.end());
  }
  table.keys_ = PackedText(std::move(keys));
  table.entries_ = PackedArray<U32Pair>(std::move(entries));
  return table;
}

// Builds a table over four consecutive sections: keys, entries, records and texts. Ranges are
// checked here because the accessors do not check them; a null cache or a failed check gives no
// table.
std::optional<PhraseTable> map_phrase_table(const SharedAuxCache& cache, std::size_t first_section,
                                            bool char_boundaries) {
  if (!cache) return std::nullopt;
  const std::size_t keys = first_section;
  const std::size_t entries = first_section + 1;
  const std::size_t records = first_section + 2;
  const std::size_t texts = first_section + 3;
  if (!aux_record_table_entries_valid(*cache, keys, entries, records, sizeof(PhraseRecord12))) return std::nullopt;
  if (char_boundaries) {
    // With char_boundaries set, keys and texts go through the helper checks; otherwise the loop
    // below checks only that each text range lies inside the text section.
    if (!aux_string_table_valid(*cache, keys, entries, false)) return std::nullopt;
    if (!aux_record_texts_valid(*cache, records, texts)) return std::nullopt;
  } else {
    const std::uint64_t text_length = cache->section_length(texts);
    for (std::size_t i = 0; i < cache->section_length(records) / 12; ++i) {
      AuxRecord12 r = aux_record12_at(*cache, records, i);
      // The sum is widened to 64 bits because two 32-bit values could wrap: 4294967295 + 1 would
      // become 0 and pass.
      if (std::uint64_t{r.a} + r.b > text_length) return std::nullopt;
    }
  }
  PhraseTable table;
  table.keys_ = PackedText(cache, as_text(cache->section(keys)));
  table.entries_ = PackedArray<U32Pair>(cache, cache->section(entries));
  table.mapped_records_ = PackedArray<PhraseRecord12>(cache, cache->section(records));
  table.record_texts_ = PackedText(cache, as_text(cache->section(texts)));
  return table;
}

// Entries store no end, so a key ends where the next one starts, and the last ends with the key
// bytes. The index must be below key_count.
std::string_view phrase_key_at(const PhraseTable& table, std::size_t i) {
  std::size_t start = table.entries_[i].first;
  std::size_t end = i + 1 < table.entries_.size() ? table.entries_[i + 1].first : table.keys_.size();
  return table.keys_.view().substr(start, end - start);
}

// The range is half-open and follows the same rule as the keys: the next entry's start, or the
// record count for the last key.
std::pair<std::size_t, std::size_t> phrase_record_range(const PhraseTable& table, std::size_t i) {
  std::size_t first = table.entries_[i].second;
  std::size_t end = i + 1 < table.entries_.size() ? table.entries_[i + 1].second : table.record_count();
  return {first, end};
}

// The text is a view into storage behind the table, whether mapped or in memory, and must not be
// used after that storage is gone.
PhraseRecordView phrase_record_view(const PhraseTable& table, std::size_t j) {
  if (!table.is_mapped()) return {*table.records_[j].text, table.records_[j].value};
  PhraseRecord12 r = table.mapped_records_[j];
  return {table.record_texts_.view().substr(r.text_start, r.text_length), r.value};
}

// For a mapped table each call allocates a new string, so equal texts are not shared between
// results; phrase_table_groups does its own sharing for that reason.
PhraseRecord phrase_record_at(const PhraseTable& table, std::size_t j) {
  if (!table.is_mapped()) return table.records_[j];
  PhraseRecordView view = phrase_record_view(table, j);
  return {std::make_shared<const std::string>(view.text), view.value};
}

// Binary search for the first key not less than the one sought. When the key is absent, the index
// is the position where it would be inserted, which may equal key_count.
PhraseKeyLookup phrase_find_key(const PhraseTable& table, std::string_view key) {
  std::size_t lo = 0;
  std::size_t hi = table.key_count();
  while (lo < hi) {
    std::size_t mid = lo + (hi - lo) / 2;
    if (phrase_key_at(table, mid) < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // The bound is tested first because the search can end past the last key, where reading an entry
  // would be out of range.
  return {lo < table.key_count() && phrase_key_at(table, lo) == key, lo};
}

// An absent key gives no value at all, while a key that holds no records gives an empty list.
std::optional<std::vector<PhraseRecordView>> phrase_records_for_key(const PhraseTable& table, std::string_view key) {
  PhraseKeyLookup lookup = phrase_find_key(table, key);
  if (!lookup.found) return std::nullopt;
  auto [first, end] = phrase_record_range(table, lookup.index);
  std::vector<PhraseRecordView> records;
  records.reserve(end - first);
  for (std::size_t j = first; j < end; ++j) records.push_back(phrase_record_view(table, j));
  return records;
}

// The reverse of flatten_phrase_table: it restores owned groups in key order, so they can be
// merged with others and flattened again.
std::vector<PhraseGroup> phrase_table_groups(const PhraseTable& table) {
  std::vector<PhraseGroup> groups;
  groups.reserve(table.key_count());
  // A mapped table's equal texts become one shared object, as in a table built in memory.
  std::unordered_map<std::string_view, SharedText> shared;
  for (std::size_t i = 0; i < table.key_count(); ++i) {
    auto [first, end] = phrase_record_range(table, i);
    PhraseGroup g{std::string(phrase_key_at(table, i)), {}};
    g.records.reserve(end - first);
    for (std::size_t j = first; j < end; ++j) {
      if (!table.is_mapped()) {
        g.records.push_back(phrase_record_at(table, j));
        continue;
      }
      PhraseRecordView view = phrase_record_view(table, j);
      // A text seen for the first time gets a null slot, which the next line fills. The map's key
      // views the table's text, not the new string.
      SharedText& text = shared[view.text];
      if (!text) text = std::make_shared<const std::string>(view.text);
      g.records.push_back({text, view.value});
    }
    groups.push_back(std::move(g));
  }
  return groups;
}

// Writes the sections in the order map_phrase_table reads them. A record takes 12 bytes: text
// start, text length and value, each as a little-endian 32-bit number.
Result<std::vector<std::string>> phrase_table_sections(const PhraseTable& table) {
  std::string entries;
  entries.assign(reinterpret_cast<const char*>(table.entries().bytes().data()), table.entries().bytes().size());
  std::string records;
  std::string texts;
  // The keys view the table's own texts. Views into the growing output string would dangle when it
  // reallocates.
  std::unordered_map<std::string_view, std::uint32_t> text_start;
  records.reserve(table.record_count() * 12);
  for (std::size_t j = 0; j < table.record_count(); ++j) {
    PhraseRecordView r = phrase_record_view(table, j);
    if (texts.size() > std::numeric_limits<std::uint32_t>::max()) return fail("phrase texts exceed 32-bit offsets");
    // Equal texts are stored once and share a start: "ab", "cd", "ab" produce the text "abcd" with
    // starts 0, 2 and 0.
    auto [it, added] = text_start.try_emplace(r.text, static_cast<std::uint32_t>(texts.size()));
    if (added) texts.append(r.text);
    append_u32_le(records, it->second);
    append_u32_le(records, static_cast<std::uint32_t>(r.text.size()));
    append_u32_le(records, r.value);
  }
  return std::vector<std::string>{std::string(table.key_bytes().view()), std::move(entries), std::move(records),
                                  std::move(texts)};
}

}  // namespace tavn
