// SPDX-License-Identifier: Apache-2.0
#pragma once
// The segmentation cache "<lang>_segmentation.aux" of a zh engine: the segmentation model's
// per-word counts read from "_segmentation.tsv" and the prediction order built beside them,
// viewed in place by later loads instead of looking every row's word up in the lexicon again.
// It holds for one table's bytes and one lexicon.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "ime_core/base/bytes.h"
#include "ime_core/base/packed_array.h"
#include "ime_core/zh_segmentation/segmentation.h"

namespace tavn {

struct LexiconFile;

// The fingerprint a segmentation cache must carry: it changes with what changes the core cache's
// (language, source model identity, header counts) and with every byte of the table.
std::uint64_t segmentation_aux_fingerprint(const LexiconFile& lexicon, ByteSpan table_bytes);

struct SegmentationCacheTables {
  std::unique_ptr<const SegmentationModel> model;
  PackedArray<std::uint32_t> prediction_order;
};

// The model and the order viewed in the mapped cache; nothing when the file is missing, carries
// another fingerprint, or fails a check (one count per lexicon word summing to the total, the
// order a permutation of the word ids).
std::optional<SegmentationCacheTables> map_segmentation_aux(const std::filesystem::path& path,
                                                            const LexiconFile& lexicon, std::uint64_t fingerprint);

// Writes the model and the order as a cache; failures are not reported.
void write_segmentation_aux(const std::filesystem::path& path, std::uint64_t fingerprint,
                            const SegmentationModel& model, const PackedArray<std::uint32_t>& prediction_order);

}  // namespace tavn
