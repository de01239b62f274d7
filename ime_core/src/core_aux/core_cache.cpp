// SPDX-License-Identifier: Apache-2.0
#include "ime_core/core_aux/core_cache.h"

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/fnv1a.h"
#include "ime_core/base/utf8.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/engine/mvf_suffix.h"

namespace tavn {
namespace {


// Saves the core lookup tables as numbered sections of one cache file and maps them back without
// rebuilding most of them. The fingerprint ties a file to the lexicon and to the limits the tables
// were built with. Mapping checks sizes, offsets and ids first, then moves the tables into the
// result, and any failed check gives no tables at all. The writer must add sections in exactly the
// order of the numbers that the mapper reads.
template <class T>
std::optional<PackedArray<T>> map_array(const SharedAuxCache& cache, std::size_t section) {
  const ByteSpan bytes = cache->section(section);
  if (bytes.size() % sizeof(T) != 0) return std::nullopt;
  return PackedArray<T>(cache, bytes);
}

template <class T>
std::string array_bytes(const PackedArray<T>& array) {
  return std::string(as_text(array.bytes()));
}

// Entry rule of the stem table, then every record text inside section 20, all texts on
// character boundaries.
std::optional<StemBigramTable> map_stem_bigram_table(const SharedAuxCache& cache) {
  const ByteSpan keys = cache->section(18);
  const ByteSpan entries = cache->section(19);
  const ByteSpan texts = cache->section(20);
  const ByteSpan records = cache->section(21);
  // An entry is two u32 values, the key start and the first record. A record is a u32 text start,
  // a u32 length and a u64 value.
  if (entries.size() % 8 != 0 || records.size() % 16 != 0) return std::nullopt;
  const std::size_t record_count = records.size() / 16;
  std::uint64_t last_start = 0;
  std::uint64_t last_first = 0;
  for (std::size_t i = 0; i < entries.size() / 8; ++i) {
    const std::uint64_t start = load_u32_le(entries.data() + i * 8);
    const std::uint64_t first = load_u32_le(entries.data() + i * 8 + 4);
    // key_at subtracts neighbouring starts, so a start that went backwards would wrap the length.
    // Equal values are allowed and give an empty range, as does a first record equal to
    // record_count.
    if (start < last_start || start > keys.size() || first < last_first || first > record_count) return std::nullopt;
    if (!is_char_boundary(as_text(keys), start)) return std::nullopt;
    last_start = start;
    last_first = first;
  }
  for (std::size_t j = 0; j < record_count; ++j) {
    const std::uint64_t start = load_u32_le(records.data() + j * 16);
    const std::uint64_t length = load_u32_le(records.data() + j * 16 + 4);
    // Both values are widened to 64 bits, so the sum of two u32 values cannot wrap: 0xFFFFFFFF + 1
    // stays 4294967296 and fails the check.
    if (start + length > texts.size()) return std::nullopt;
    if (!is_char_boundary(as_text(texts), start) || !is_char_boundary(as_text(texts), start + length)) {
      return std::nullopt;
    }
  }
  return StemBigramTable(cache, {keys, entries, texts, records});
}

// An empty list passes, and an id equal to the bound fails.
bool ids_below(const PackedArray<std::uint32_t>& ids, std::uint64_t bound) {
  for (std::uint32_t id : ids) {
    if (id >= bound) return false;
  }
  return true;
}

}  // namespace

// Hashes the language, the source identity if there is one, and then the counts and build limits.
// The bytes are hashed in sequence, so reordering or adding a value changes the result for an
// unchanged lexicon. The reading and segmentation fingerprints start from this value and change
// with it.
std::uint64_t core_aux_fingerprint(const LexiconFile& lexicon) {
  std::string bytes = lexicon.language;
  if (lexicon.source_identity) {
    bytes += "SourceDiscountedObserved";
    // A missing scale hashes the same as a scale of 0.
    const std::uint32_t scale = lexicon.probability_scale.value_or(0);
    append_u32_le(bytes, scale);
    bytes.append(reinterpret_cast<const char*>(lexicon.source_identity->data()), 32);
  }
  for (std::uint64_t value :
       {std::uint64_t{1}, lexicon.word_count, lexicon.extra_string_count, lexicon.bigram_context_count,
        lexicon.trigram_context_count, lexicon.total_count, std::uint64_t{MAX_PREFIX_CHARS},
        std::uint64_t{MAX_IDS_PER_KEY}, std::uint64_t{FALLBACK_WORDS}, std::uint64_t{MAX_EXTRA_STRINGS},
        std::uint64_t{MAX_PHRASES_PER_KEY}, std::uint64_t{MAX_ABBREV_COMBINATIONS}}) {
    append_u64_le(bytes, value);
  }
  return fnv1a64(as_bytes(bytes));
}

std::optional<CoreCacheTables> map_core_aux(const std::filesystem::path& path, const LexiconFile& lexicon) {
  const SharedAuxCache cache = map_aux_file(path, kCoreAuxMagic, kCoreAuxVersion, core_aux_fingerprint(lexicon),
                                            kCoreAuxSections, kCoreAuxTextSections);
  if (!cache) return std::nullopt;
  const std::uint64_t W = lexicon.word_count;
  const std::uint64_t X = lexicon.extra_string_count;
  // Sizes first.
  for (std::size_t s : {1, 4, 6, 9, 12, 16, 19, 23, 14, 15}) {
    if (cache->section_length(s) % 8 != 0) return std::nullopt;
  }
  for (std::size_t s : {2, 7, 10, 13, 17}) {
    if (cache->section_length(s) % 4 != 0) return std::nullopt;
  }
  if (cache->section_length(21) % 16 != 0 || cache->section_length(24) % 12 != 0) return std::nullopt;

  CoreCacheTables tables;
  CoreIndexes& core = tables.core;
  auto bigram_sums = map_array<std::uint64_t>(cache, 14);
  auto trigram_sums = map_array<std::uint64_t>(cache, 15);
  // There must be one sum per n-gram context of this lexicon, neither fewer nor more.
  if (!bigram_sums || !trigram_sums || bigram_sums->size() != lexicon.bigram_context_count ||
      trigram_sums->size() != lexicon.trigram_context_count) {
    return std::nullopt;
  }
  core.ngram_sums = {std::move(*bigram_sums), std::move(*trigram_sums)};

  // The number is the first section of a table. A key-id table takes three sections, so this one
  // covers 0 to 2, the key list below takes 3 and 4, and fvs_prefixes covers 5 to 7. W bounds word
  // ids and X bounds extra string ids.
  auto prefix_idx = map_key_id_table(cache, 0, W);
  auto fvs_prefixes = map_key_id_table(cache, 5, W);
  auto extra_first = map_key_id_table(cache, 8, X);
  auto extra_prefix = map_key_id_table(cache, 11, X);
  if (!prefix_idx || !fvs_prefixes || !extra_first || !extra_prefix) return std::nullopt;
  auto stripped = map_key_list(cache, 3, 4, {.char_boundaries = true, .sorted = false, .value_bound = W});
  auto predict_fb = map_array<WordCount>(cache, 16);
  auto source_ids = map_array<std::uint32_t>(cache, 17);
  if (!stripped || !predict_fb || !source_ids || !ids_below(*source_ids, W)) return std::nullopt;
  for (WordCount entry : *predict_fb) {
    // The first member is a word id, so it must lie below the word count.
    if (entry.first >= W) return std::nullopt;
  }
  auto stem = map_stem_bigram_table(cache);
  auto phrases = map_phrase_table(cache, 22, true);
  if (!stem || !phrases) return std::nullopt;

  const std::vector<std::uint32_t> ids = source_ids->to_vector();
  // The harmony lists are not stored in the cache. They are rebuilt here from the source ids,
  // which is why those ids are checked against W beforehand.
  auto lists = build_suffix_harmony_lists(lexicon, ids);
  if (!lists) return std::nullopt;
  // Nothing after this point can reject the cache, so the result is filled only from tables that
  // passed their checks.
  core.prefix_idx = std::move(*prefix_idx);
  core.predict_fb = std::move(*predict_fb);
  core.mvf_suffix = {std::move(*source_ids), std::move(*lists)};
  core.fvs_idx = {std::move(*stripped), std::move(*fvs_prefixes)};
  core.extra_first_word = std::move(*extra_first);
  core.extra_prefix = std::move(*extra_prefix);
  tables.phrase_table = std::move(*phrases);
  tables.stem_bigram_table = std::move(*stem);
  // Comes after the checks and the list building, which read through the mapped sections.
  cache->release_resident();
  return tables;
}

void write_core_aux_sections(const std::filesystem::path& path, std::uint64_t fingerprint,
                             const std::vector<std::string>& sections) {
  // A wrong section count writes nothing and reports nothing, since the mapper finds tables by
  // position.
  if (sections.size() != kCoreAuxSections) return;
  write_aux_cache(path, kCoreAuxMagic, kCoreAuxVersion, fingerprint, sections);
}

void write_core_aux(const Engine& engine, const std::filesystem::path& asset_directory) {
  const CoreIndexes& core = engine.core;
  // Writes only when all of these tables were built in memory. A single mapped or borrowed table
  // stops the write, so an engine loaded from a cache does not write it again.
  if (core.prefix_idx.is_mapped() || core.fvs_idx.stripped.is_mapped() || core.fvs_idx.prefixes.is_mapped() ||
      core.extra_first_word.is_mapped() || core.extra_prefix.is_mapped() || core.ngram_sums.bigram.is_mapped() ||
      core.ngram_sums.trigram.is_mapped() || core.predict_fb.is_mapped() || core.mvf_suffix.source_ids.is_mapped() ||
      !engine.stem_bigram_table.is_owned() || engine.phrase_table.is_mapped()) {
    return;
  }
  auto phrase_sections = phrase_table_sections(engine.phrase_table);
  if (!phrase_sections) return;
  std::vector<std::string> sections;
  auto add = [&](std::vector<std::string> more) {
    for (auto& s : more) sections.push_back(std::move(s));
  };
  // The order here fixes the section numbers: 0-2, 3-4, 5-7, 8-10 and 11-13 for the key tables, 14
  // to 17 for the arrays, 18 to 21 for the stem table and 22 onward for the phrases. A change here
  // needs the same change in map_core_aux.
  add(key_id_table_sections(core.prefix_idx));
  add(key_list_sections(core.fvs_idx.stripped));
  add(key_id_table_sections(core.fvs_idx.prefixes));
  add(key_id_table_sections(core.extra_first_word));
  add(key_id_table_sections(core.extra_prefix));
  sections.push_back(array_bytes(core.ngram_sums.bigram));
  sections.push_back(array_bytes(core.ngram_sums.trigram));
  sections.push_back(array_bytes(core.predict_fb));
  sections.push_back(array_bytes(core.mvf_suffix.source_ids));
  const StemBigramTable::Sections& stem = engine.stem_bigram_table.sections();
  for (ByteSpan s : {stem.key_bytes, stem.entries, stem.record_text, stem.records}) sections.emplace_back(as_text(s));
  add(std::move(*phrase_sections));
  write_core_aux_sections(asset_directory / (engine.lexicon.language + std::string(kCoreAuxSuffix)),
                          core_aux_fingerprint(engine.lexicon), sections);
}

}  // namespace tavn
