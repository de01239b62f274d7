// SPDX-License-Identifier: Apache-2.0
// Views of the engine's key tables in a mapped cache, made only after their load checks.
#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

// Turns sections of a mapped cache into key tables that read the mapped bytes in place, passing
// the shared cache along with each view. Both map functions check the stored offsets and values
// first and give nullopt on a null cache or a failed check, since the tables themselves use those
// offsets without testing them.
PackedText text_view(const SharedAuxCache& cache, std::size_t section) {
  return PackedText(cache, as_text(cache->section(section)));
}

template <class T>
PackedArray<T> array_view(const SharedAuxCache& cache, std::size_t section) {
  return PackedArray<T>(cache, cache->section(section));
}

}  // namespace

std::optional<KeyList> map_key_list(const SharedAuxCache& cache, std::size_t text_section,
                                    std::size_t entries_section, const KeyListChecks& checks) {
  // A length that is not a multiple of 8 is refused here because the iterator would drop the
  // remainder: 12 bytes would count as one entry.
  if (!cache || cache->section_length(entries_section) % 8 != 0) return std::nullopt;
  std::string_view text = as_text(cache->section(text_section));
  std::uint64_t previous_start = 0;
  std::string_view previous_key;
  AuxEntryIterator it(*cache, text_section, entries_section);
  // The index runs in step with the iterator, which yields only the key range; the entry's value
  // is read separately by that index.
  for (std::size_t i = 0; auto range = it.next(); ++i) {
    auto [start, end] = *range;
    if (start < previous_start || start > end || end > text.size()) return std::nullopt;
    previous_start = start;
    if (checks.char_boundaries && (!is_char_boundary(text, start) || !is_char_boundary(text, end))) {
      return std::nullopt;
    }
    std::string_view key = text.substr(start, end - start);
    // Equal keys pass, which KeyList::equal_range relies on to return several entries.
    if (checks.sorted && key < previous_key) return std::nullopt;
    previous_key = key;
    if (aux_u32_pair(*cache, entries_section, i).second >= checks.value_bound) return std::nullopt;
  }
  return KeyList(text_view(cache, text_section), array_view<U32Pair>(cache, entries_section));
}

std::optional<KeyIdTable> map_key_id_table(const SharedAuxCache& cache, std::size_t first_section,
                                           std::uint64_t value_bound) {
  if (!cache || !aux_id_table_valid(*cache, first_section, value_bound)) return std::nullopt;
  return KeyIdTable(text_view(cache, first_section), array_view<U32Pair>(cache, first_section + 1),
                    array_view<std::uint32_t>(cache, first_section + 2));
}

}  // namespace tavn
