// SPDX-License-Identifier: Apache-2.0
#include "ime_core/core_aux/translit_cache_steps.h"

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/base/fnv1a.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"
#include "ime_core/pinyin/syllable_fingerprints.h"

namespace tavn {
namespace {

// Saves an engine's transliteration keys, id buckets, phrase table and prefix index as sections of
// one cache file in the asset directory, and maps them back from it. Both directions derive the
// file name and the fingerprint from the engine's own lexicon and inventory, which ties a cache to
// the data it was built from. The order in which sections are written must match the section
// numbers used when loading. A cache that cannot be used makes loading return false and leaves the
// engine's tables as they were.
std::filesystem::path translit_aux_path(const Engine& engine, const std::filesystem::path& asset_directory) {
  return asset_directory / (engine.lexicon.language + std::string(kTranslitAuxSuffix));
}

// Null for an engine without Chinese data; the fingerprint then leaves the inventory out.
const SyllableInventory* inventory_of(const Engine& engine) {
  return engine.chinese ? engine.chinese->inventory.get() : nullptr;
}

}  // namespace

// Each hash seeds the next, so the order of the steps is part of the result, and changing it turns
// existing cache files into misses.
std::uint64_t translit_aux_fingerprint(const LexiconFile& lexicon, const SyllableInventory* inventory) {
  std::uint64_t hash = fnv1a64(as_bytes(lexicon.language));
  if (lexicon.source_identity) {
    hash = fnv1a64(as_bytes("SourceDiscountedObserved"), hash);
    std::string scale;
    append_u32_le(scale, lexicon.probability_scale.value_or(0));
    hash = fnv1a64(as_bytes(scale), hash);
    hash = fnv1a64(ByteSpan(*lexicon.source_identity), hash);
  }
  if (inventory != nullptr) {
    Sha256Digest digest = syllable_mapping_fingerprint(*inventory);
    hash = fnv1a64(ByteSpan(digest.data(), digest.size()), hash);
  }
  // The limits are hashed with the counts, so changing one, such as MAX_IDS_PER_KEY, rejects
  // tables that were built under the old value.
  for (std::uint64_t v : {std::uint64_t{kTranslitAuxVersion}, lexicon.word_count, lexicon.extra_string_count,
                          lexicon.total_count, std::uint64_t{MAX_PREFIX_CHARS}, std::uint64_t{MAX_IDS_PER_KEY},
                          std::uint64_t{MAX_PHRASES_PER_KEY}, std::uint64_t{MAX_ABBREV_COMBINATIONS},
                          std::uint64_t{MAX_EXTRA_STRINGS}}) {
    std::string bytes;
    append_u64_le(bytes, v);
    hash = fnv1a64(as_bytes(bytes), hash);
  }
  return hash;
}

// An error means only that the engine could not be opened for writing; every unusable cache is a
// plain false.
Result<bool> load_translit_aux(const std::shared_ptr<Engine>& engine, const std::filesystem::path& asset_directory) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  Engine& e = **writable;
  if (e.lexicon.language != "zh" && e.lexicon.language != "mvf") return false;
  const SyllableInventory* inventory = inventory_of(e);
  const SharedAuxCache cache =
      map_aux_file(translit_aux_path(e, asset_directory), kTranslitAuxMagic, kTranslitAuxVersion,
                   translit_aux_fingerprint(e.lexicon, inventory), kTranslitAuxSections, kTranslitAuxTextSections);
  if (!cache) return false;
  auto keys = map_key_list(cache, 0, 1, {.char_boundaries = true, .sorted = true, .value_bound = e.lexicon.word_count});
  if (!keys) return false;
  auto buckets = map_key_id_table(cache, 2, e.lexicon.word_count);
  if (!buckets) return false;
  auto phrases = map_phrase_table(cache, 5, true);
  if (!phrases) return false;
  auto index = map_lexical_prefix_index(cache, keys->size(), inventory);
  if (!index) return false;

  // Assignment starts only after all four parts have been mapped, so a bad section cannot leave
  // new keys beside old buckets.
  e.translit_keys = TranslitKeyList(std::move(*keys), std::move(*index));
  e.translit_buckets = std::move(*buckets);
  e.phrase_table = std::move(*phrases);
  // Derived from the key list: rebuilt from the loaded one on next use.
  if (e.chinese) e.chinese->translit_prior_blocks.store(nullptr);
  cache->release_resident();
  return true;
}

void write_translit_aux(const Engine& engine, const std::filesystem::path& asset_directory) {
  const TranslitKeyList& keys = engine.translit_keys;
  // One mapped table is enough to skip the write.
  if (keys.keys().is_mapped() || keys.prefix_index().is_mapped() || engine.translit_buckets.is_mapped() ||
      engine.phrase_table.is_mapped()) {
    return;
  }
  auto phrase_sections = phrase_table_sections(engine.phrase_table);
  if (!phrase_sections) return;
  std::vector<std::string> sections = key_list_sections(keys.keys());
  for (auto& s : key_id_table_sections(engine.translit_buckets)) sections.push_back(std::move(s));
  for (auto& s : *phrase_sections) sections.push_back(std::move(s));
  // A prefix index that is not present is represented by an initial record made from the key count
  // alone.
  const auto index_sections = keys.prefix_index().present() ? prefix_index_sections(keys.prefix_index(), keys.size())
                                                            : prefix_index_initial_record(keys.size());
  for (const auto& s : index_sections) sections.push_back(s);
  if (sections.size() != kTranslitAuxSections) return;
  write_aux_cache(translit_aux_path(engine, asset_directory), kTranslitAuxMagic, kTranslitAuxVersion,
                  translit_aux_fingerprint(engine.lexicon, inventory_of(engine)), sections);
}

}  // namespace tavn
