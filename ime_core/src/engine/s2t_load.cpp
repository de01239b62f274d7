#include "ime_core/engine/s2t_load.h"

#include "ime_core/base/utf8.h"
#include "ime_core/core_aux/s2t_cache.h"
#include "ime_core/platform/mapped_file.h"

namespace tavn {

Result<S2tTableLoad> load_s2t_with_cache(const std::shared_ptr<Engine>& engine, const std::filesystem::path& table,
                                         const std::filesystem::path& cache) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  Engine& e = **writable;
  if (!e.chinese) return S2tTableLoad{};
  auto file = MappedFile::open(table);
  if (!file) return S2tTableLoad{};
  S2tTableLoad load;
  load.fingerprint = s2t_aux_fingerprint(e.lexicon.language, file->bytes());
  if (auto mapped = map_s2t_aux(cache, load.fingerprint)) {
    e.chinese->s2t = std::move(*mapped);
    load.read = true;
    load.mapped = true;
    return load;
  }
  const std::string_view text = as_text(file->bytes());
  if (!is_valid_utf8(text)) return load;
  auto tables = read_s2t_tables(text);
  if (!tables) return load;
  e.chinese->s2t = std::move(*tables);
  load.read = true;
  return load;
}

}  // namespace tavn
