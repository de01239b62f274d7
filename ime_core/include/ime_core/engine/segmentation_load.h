// SPDX-License-Identifier: Apache-2.0
#pragma once
// The segmentation step of a load with the segmentation cache beside the table.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "ime_core/base/packed_array.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"

namespace tavn {

struct SegmentationTableLoad {
  bool read = false;              // a model was installed: from the cache or from the table
  bool mapped = false;            // it views the cache
  std::uint64_t fingerprint = 0;  // of the table that was read, for writing the cache
};

// What the step installs, made from the lexicon and the files alone, so that a load can make it
// while its other steps run.
struct PreparedSegmentation {
  SegmentationTableLoad load;
  std::unique_ptr<const SegmentationModel> model;
  PackedArray<std::uint32_t> prediction_order;
};

// Whether the step reads anything for this engine: a Chinese one with a version 5 lexicon.
bool needs_segmentation(const Engine& engine);

// The model and the prediction order: from the cache at `cache` when it was made from these very
// table bytes and this lexicon, otherwise read from the table, with load_segmentation_asset's errors.
Result<PreparedSegmentation> prepare_segmentation(const LexiconFile& lexicon, const std::filesystem::path& table,
                                                  const std::filesystem::path& cache);

// Installs a prepared model; the prediction order only where the engine has none yet.
Result<SegmentationTableLoad> install_segmentation(const std::shared_ptr<Engine>& engine, PreparedSegmentation prepared);

// Both in turn, for an engine that needs_segmentation; nothing read for another.
Result<SegmentationTableLoad> load_segmentation_with_cache(const std::shared_ptr<Engine>& engine,
                                                           const std::filesystem::path& table,
                                                           const std::filesystem::path& cache);

}  // namespace tavn
