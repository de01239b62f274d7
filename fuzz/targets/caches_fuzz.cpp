// SPDX-License-Identifier: Apache-2.0
// The aux cache readers over a lexicon: the core, reading, s2t, segmentation and translit caches
// mapped from any bytes, then every table of a cache that maps read through: the key lists and
// key-id tables with their lookups, the phrase and stem bigram tables, the reading index, the s2t
// rows, the segmentation counts and order, and the lexical prefix index.
//
// Input: one byte choosing the cache, then the lexicon's bytes, kPartSeparator and the cache's
// bytes. The fingerprint a cache must carry is written into it first (the s2t, reading and
// segmentation readers are given the one the file carries), so that the fuzzer reaches the
// sections rather than stopping at the header.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/aux_cache/aux_lookup.h"
#include "ime_core/aux_cache/key_tables.h"
#include "ime_core/core_aux/core_cache.h"
#include "ime_core/core_aux/reading_cache.h"
#include "ime_core/core_aux/s2t_cache.h"
#include "ime_core/core_aux/segmentation_cache.h"
#include "ime_core/core_aux/translit_cache_steps.h"
#include "ime_core/engine/engine.h"
#include "ime_core/engine/phrase_table.h"
#include "ime_core/format/imlx.h"
#include "support/engine_tables.h"
#include "support/fuzz_input.h"
#include "support/lexicon_parts.h"

namespace {

using namespace tavn::fuzz;

enum class CacheKind : std::uint8_t { core, reading, s2t, segmentation, translit, count };

void read_core(const tavn::CoreCacheTables& tables, const tavn::LexiconFile& lexicon) {
  const tavn::CoreIndexes& core = tables.core;
  read_key_id_table(core.prefix_idx);
  read_key_id_table(core.fvs_idx.prefixes);
  read_key_id_table(core.extra_first_word);
  read_key_id_table(core.extra_prefix);
  read_key_list(core.fvs_idx.stripped, false);
  check(core.ngram_sums.bigram.size() == lexicon.bigram_context_count);
  check(core.ngram_sums.trigram.size() == lexicon.trigram_context_count);
  for (tavn::WordCount entry : core.predict_fb) check(entry.first < lexicon.word_count);
  for (std::uint32_t id : core.mvf_suffix.source_ids) check(id < lexicon.word_count);
  read_phrase_table(tables.phrase_table);
  read_stem_table(tables.stem_bigram_table);
}

std::string with_fingerprint(std::string_view cache, std::uint64_t fingerprint) {
  std::string bytes(cache);
  if (bytes.size() >= 16) {
    for (int i = 0; i < 8; ++i) bytes[8 + i] = static_cast<char>(fingerprint >> (8 * i));
  }
  return bytes;
}

std::uint64_t carried_fingerprint(std::string_view cache) {
  return cache.size() >= 16 ? tavn::load_u64_le(reinterpret_cast<const std::uint8_t*>(cache.data()) + 8) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tavn::fuzz::ScratchDir scratch;
  if (size == 0) return 0;
  const auto kind = static_cast<CacheKind>(data[0] % static_cast<std::uint8_t>(CacheKind::count));
  const auto parts = tavn::fuzz::split_input(tavn::fuzz::as_text(data + 1, size - 1), tavn::fuzz::kPartSeparator, 2);
  if (parts.size() != 2) return 0;

  // The map outlives the file, which the cache's write below removes.
  auto lexicon = tavn::open_imlx(scratch.write("lexicon.imlx", tavn::as_bytes(parts[0])), false);
  if (!lexicon) return 0;
  const std::string_view cache = parts[1];
  const auto write_cache = [&](const std::string& name, const std::string& bytes) {
    return scratch.write(name, tavn::as_bytes(bytes));
  };

  switch (kind) {
    case CacheKind::core: {
      const auto path = write_cache("core.aux", with_fingerprint(cache, tavn::core_aux_fingerprint(*lexicon)));
      if (const auto tables = tavn::map_core_aux(path, *lexicon)) read_core(*tables, *lexicon);
      break;
    }
    case CacheKind::reading: {
      const auto path = write_cache("reading.aux", std::string(cache));
      if (const auto index = tavn::map_reading_aux(path, *lexicon, carried_fingerprint(cache))) read_readings(*index);
      break;
    }
    case CacheKind::s2t: {
      const auto path = write_cache("s2t.aux", std::string(cache));
      if (const auto tables = tavn::map_s2t_aux(path, carried_fingerprint(cache))) read_s2t(*tables);
      break;
    }
    case CacheKind::segmentation: {
      const auto path = write_cache("segmentation.aux", std::string(cache));
      if (const auto tables = tavn::map_segmentation_aux(path, *lexicon, carried_fingerprint(cache))) {
        for (std::uint32_t id : tables->prediction_order) check(id < lexicon->word_count);
        read_segmentation(*tables->model, *lexicon);
      }
      break;
    }
    case CacheKind::translit: {
      // The cache is named by the header language; only these two languages read one.
      if (lexicon->language != "zh" && lexicon->language != "mvf") break;
      const auto engine = engine_sharing_inventory(std::move(*lexicon));
      const auto* inventory = engine->chinese ? engine->chinese->inventory.get() : nullptr;
      const std::uint64_t fingerprint = tavn::translit_aux_fingerprint(engine->lexicon, inventory);
      const std::string name = engine->lexicon.language + std::string(tavn::kTranslitAuxSuffix);
      write_cache(name, with_fingerprint(cache, fingerprint));
      const auto loaded = tavn::load_translit_aux(engine, scratch.path());
      check(loaded.has_value());
      if (*loaded) read_translit(*engine);
      break;
    }
    case CacheKind::count: break;
  }
  return 0;
}
