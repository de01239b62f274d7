#include "ime_core/engine/segmentation_load.h"

#include "ime_core/base/utf8.h"
#include "ime_core/core_aux/segmentation_cache.h"
#include "ime_core/engine/prediction_order.h"
#include "ime_core/platform/mapped_file.h"

namespace tavn {

Result<SegmentationTableLoad> load_segmentation_with_cache(const std::shared_ptr<Engine>& engine,
                                                           const std::filesystem::path& table,
                                                           const std::filesystem::path& cache) {
  auto writable = engine_for_writing(engine);
  if (!writable) return fail(writable.error());
  Engine& e = **writable;
  if (!e.chinese || e.lexicon.version != 5) return SegmentationTableLoad{};
  auto file = MappedFile::open(table);
  if (!file) return fail("required Chinese segmentation asset is missing or unreadable: " + table.string());
  SegmentationTableLoad load;
  load.fingerprint = segmentation_aux_fingerprint(e.lexicon, file->bytes());
  if (auto mapped = map_segmentation_aux(cache, e.lexicon, load.fingerprint)) {
    e.segmentation = std::move(mapped->model);
    if (e.prediction_order.empty()) e.prediction_order = std::move(mapped->prediction_order);
    load.read = true;
    load.mapped = true;
    return load;
  }
  const std::string_view text = as_text(file->bytes());
  if (!is_valid_utf8(text)) {
    return fail("required Chinese segmentation asset is missing or unreadable: " + table.string());
  }
  auto model = parse_segmentation_asset(e.lexicon, text, table);
  if (!model) return fail(model.error());
  e.segmentation = std::move(*model);
  if (e.prediction_order.empty()) e.prediction_order = PackedArray(build_prediction_order(e.lexicon));
  load.read = true;
  return load;
}

}  // namespace tavn
