// SPDX-License-Identifier: Apache-2.0
#include "ime_core/core_aux/s2t_cache.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/base/fnv1a.h"
#include "ime_core/core_aux/table_hash.h"

namespace tavn {
namespace {

// Caches the character conversion tables: a key-to-text map, a map of single characters and the
// longest key length. Keys and texts are two parallel lists in which equal positions belong
// together. On mapping, the two lists stay views of the cache, while the character pairs are
// copied into a table of their own. A cache that breaks any checked rule gives no tables.
enum Section : std::size_t { kKeyText = 0, kKeyEntries = 1, kText = 2, kTextEntries = 3, kT2s = 4, kScalars = 5 };

// Both lists must have the same length, since row i is made of key i and text i. The strict
// comparison also rules out duplicates: "a", "b" passes, while "a", "a" and "b", "a" fail.
bool strictly_ascending_and_filled(const KeyList& keys, const KeyList& texts) {
  if (keys.size() != texts.size()) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys.key_at(i).empty() || texts.key_at(i).empty()) return false;
    if (i > 0 && !(keys.key_at(i - 1) < keys.key_at(i))) return false;
  }
  return true;
}

// The table's characters are Unicode scalar values; a cache holding anything else was not written
// from a table.
bool is_scalar_value(std::uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

}  // namespace

// Covers the language, the cache version, and the size and content of the table. The lexicon plays
// no part, so changing it leaves this value as it is.
std::uint64_t s2t_aux_fingerprint(std::string_view language, ByteSpan table_bytes) {
  std::string head(language);
  append_u32_le(head, kS2tAuxVersion);
  append_u64_le(head, table_bytes.size());
  return asset_table_hash(table_bytes, fnv1a64(as_bytes(head)));
}

std::optional<S2tTables> map_s2t_aux(const std::filesystem::path& path, std::uint64_t fingerprint) {
  const SharedAuxCache cache =
      map_aux_file(path, kS2tAuxMagic, kS2tAuxVersion, fingerprint, kS2tAuxSections, kS2tAuxTextSections);
  if (!cache) return std::nullopt;
  // The exact length of 8 makes the u64 read from kScalars below stay in range.
  if (cache->section_length(kT2s) % 8 != 0 || cache->section_length(kScalars) != 8) return std::nullopt;
  // The lists carry no values of their own. The writer stores 0 for each row, which fits the bound
  // of 1.
  auto keys = map_key_list(cache, kKeyText, kKeyEntries, {.char_boundaries = true, .sorted = false, .value_bound = 1});
  auto texts = map_key_list(cache, kText, kTextEntries, {.char_boundaries = true, .sorted = false, .value_bound = 1});
  if (!keys || !texts || keys->empty() || !strictly_ascending_and_filled(*keys, *texts)) return std::nullopt;
  const std::uint64_t longest_key = load_u64_le(cache->section(kScalars).data());
  if (longest_key == 0) return std::nullopt;

  S2tTables tables;
  tables.s2t_map = S2tMap(std::move(*keys), std::move(*texts));
  tables.s2t_max_key_chars = static_cast<std::size_t>(longest_key);
  const ByteSpan pairs = cache->section(kT2s);
  tables.t2s_chars.reserve(pairs.size() / 8);
  for (std::size_t i = 0; i < pairs.size(); i += 8) {
    const std::uint32_t traditional = load_u32_le(pairs.data() + i);
    const std::uint32_t simplified = load_u32_le(pairs.data() + i + 4);
    // A bad pair drops the whole result, including the pairs already copied.
    if (!is_scalar_value(traditional) || !is_scalar_value(simplified)) return std::nullopt;
    tables.t2s_chars.emplace(traditional, simplified);
  }
  cache->release_resident();
  return tables;
}

void write_s2t_aux(const std::filesystem::path& path, std::uint64_t fingerprint, const S2tTables& tables) {
  KeyListBuilder keys;
  KeyListBuilder texts;
  for (const auto& [key, text] : tables.s2t_map.rows()) {
    keys.add(key, 0);
    // Key and text are added in the same step, which keeps their positions equal. The rows must
    // come in ascending key order, or the mapper will refuse the file.
    texts.add(text, 0);
  }
  auto key_list = keys.finish();
  auto text_list = texts.finish();
  if (!key_list || !text_list) return;
  // In code point order, so that equal tables write equal bytes.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> t2s(tables.t2s_chars.begin(), tables.t2s_chars.end());
  std::sort(t2s.begin(), t2s.end());
  std::string scalars;
  append_u64_le(scalars, tables.s2t_max_key_chars);
  // The sections follow the Section order: key text and entries, then text and entries, the
  // character pairs and the scalars.
  std::vector<std::string> sections = key_list_sections(*key_list);
  for (std::string& s : key_list_sections(*text_list)) sections.push_back(std::move(s));
  sections.push_back(encode_u32_pairs(t2s));
  sections.push_back(std::move(scalars));
  write_aux_cache(path, kS2tAuxMagic, kS2tAuxVersion, fingerprint, sections);
}

}  // namespace tavn
