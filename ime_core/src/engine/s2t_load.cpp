// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/s2t_load.h"

#include "ime_core/base/utf8.h"
#include "ime_core/core_aux/s2t_cache.h"
#include "ime_core/platform/mapped_file.h"

namespace tavn {

// Loads s2t tables in two steps, so that file work stays apart from changing the engine.
// prepare_s2t fingerprints the table file and maps the cache for that fingerprint, or else parses
// the file; install_s2t moves the result into a writable engine. An unreadable or invalid table is
// no error: load.read stays false and the engine keeps its tables.
PreparedS2t prepare_s2t(std::string_view language, const std::filesystem::path& table,
                        const std::filesystem::path& cache) {
  PreparedS2t prepared;
  auto file = MappedFile::open(table);
  if (!file) return prepared;
  prepared.load.fingerprint = s2t_aux_fingerprint(language, file->bytes());
  if (auto mapped = map_s2t_aux(cache, prepared.load.fingerprint)) {
    prepared.tables = std::move(*mapped);
    prepared.load.read = true;
    prepared.load.mapped = true;
    return prepared;
  }
  const std::string_view text = as_text(file->bytes());
  if (!is_valid_utf8(text)) return prepared;
  prepared.tables = read_s2t_tables(text);
  prepared.load.read = prepared.tables.has_value();
  return prepared;
}

// An engine without a chinese part is left unchanged and gets a default load, whatever was
// prepared.
Result<S2tTableLoad> install_s2t(const std::shared_ptr<Engine>& engine, PreparedS2t prepared) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  Engine& e = **writable;
  if (!e.chinese) return S2tTableLoad{};
  if (prepared.tables) e.chinese->s2t = std::move(*prepared.tables);
  return prepared.load;
}

Result<S2tTableLoad> load_s2t_with_cache(const std::shared_ptr<Engine>& engine, const std::filesystem::path& table,
                                         const std::filesystem::path& cache) {
  // Both tests come before the file work, so an engine that cannot take the tables costs no
  // reading.
  if (auto writable = engine_for_writing(engine); !writable) return fail(writable.error());
  if (!engine->chinese) return S2tTableLoad{};
  return install_s2t(engine, prepare_s2t(engine->lexicon.language, table, cache));
}

}  // namespace tavn
