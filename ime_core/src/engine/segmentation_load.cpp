// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/segmentation_load.h"

#include "ime_core/base/utf8.h"
#include "ime_core/core_aux/segmentation_cache.h"
#include "ime_core/engine/prediction_order.h"
#include "ime_core/platform/mapped_file.h"

namespace tavn {

// Gets the word segmentation model and prediction order for an engine and installs them.
// Preparation works from the lexicon and the table alone and takes both either from a mapped cache
// or by parsing the table and building the order; installation then moves them into the writable
// engine. The combined loader runs the two in that order and does nothing for engines that need no
// segmentation.
bool needs_segmentation(const Engine& engine) { return engine.chinese && engine.lexicon.version == 5; }

Result<PreparedSegmentation> prepare_segmentation(const LexiconFile& lexicon, const std::filesystem::path& table,
                                                  const std::filesystem::path& cache) {
  auto file = MappedFile::open(table);
  if (!file) return fail("required Chinese segmentation asset is missing or unreadable: " + table.string());
  PreparedSegmentation prepared;
  prepared.load.read = true;
  // The fingerprint takes in the table's bytes, so the table has to be readable even when the
  // cache ends up supplying the model.
  prepared.load.fingerprint = segmentation_aux_fingerprint(lexicon, file->bytes());
  if (auto mapped = map_segmentation_aux(cache, lexicon, prepared.load.fingerprint)) {
    prepared.load.mapped = true;
    prepared.model = std::move(mapped->model);
    prepared.prediction_order = std::move(mapped->prediction_order);
    return prepared;
  }
  const std::string_view text = as_text(file->bytes());
  // Only the parsing path needs valid text; a cache hit returns before this check.
  if (!is_valid_utf8(text)) {
    return fail("required Chinese segmentation asset is missing or unreadable: " + table.string());
  }
  auto model = parse_segmentation_asset(lexicon, text, table);
  if (!model) return fail(model.error());
  prepared.model = std::move(*model);
  prepared.prediction_order = PackedArray(build_prediction_order(lexicon));
  return prepared;
}

Result<SegmentationTableLoad> install_segmentation(const std::shared_ptr<Engine>& engine,
                                                   PreparedSegmentation prepared) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  Engine& e = **writable;
  e.segmentation = std::move(prepared.model);
  // An order the engine already holds is kept, and the prepared one is then dropped. The model is
  // replaced either way.
  if (e.prediction_order.empty()) e.prediction_order = std::move(prepared.prediction_order);
  return prepared.load;
}

Result<SegmentationTableLoad> load_segmentation_with_cache(const std::shared_ptr<Engine>& engine,
                                                           const std::filesystem::path& table,
                                                           const std::filesystem::path& cache) {
  // Asking first makes an unwritable engine fail before the table is opened, even when no
  // segmentation is needed.
  if (auto writable = engine_for_writing(engine); !writable) return fail(writable.error());
  if (!needs_segmentation(*engine)) return SegmentationTableLoad{};
  auto prepared = prepare_segmentation(engine->lexicon, table, cache);
  if (!prepared) return fail(prepared.error());
  return install_segmentation(engine, std::move(*prepared));
}

}  // namespace tavn
