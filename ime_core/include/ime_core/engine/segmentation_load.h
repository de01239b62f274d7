#pragma once
// The segmentation step of a load with the segmentation cache beside the table.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

struct SegmentationTableLoad {
  bool read = false;              // a model was installed: from the cache or from the table
  bool mapped = false;            // it views the cache
  std::uint64_t fingerprint = 0;  // of the table that was read, for writing the cache
};

// load_segmentation_asset's step, with its errors, and the cache at `cache`: when the cache was
// made from these very table bytes and this lexicon, the model and the prediction order view it,
// otherwise the table is read.
Result<SegmentationTableLoad> load_segmentation_with_cache(const std::shared_ptr<Engine>& engine,
                                                           const std::filesystem::path& table,
                                                           const std::filesystem::path& cache);

}  // namespace tavn
