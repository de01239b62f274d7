// SPDX-License-Identifier: Apache-2.0
#include "ime_core/core_aux/segmentation_cache.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ime_core/aux_cache/aux_cache.h"
#include "ime_core/base/fnv1a.h"
#include "ime_core/core_aux/core_cache.h"
#include "ime_core/core_aux/table_hash.h"
#include "ime_core/format/imlx.h"

namespace tavn {
namespace {

// Caches the segmentation model's word counts together with the order in which words are
// predicted. Both arrays hold one u32 per word id, and a third section holds the total and the
// longest word length. Mapping checks the arrays against the lexicon size and against each other's
// rules before it builds the model on the mapped counts. The fingerprint combines the core one
// with this cache's version and the table bytes.
enum Section : std::size_t { kCounts = 0, kOrder = 1, kScalars = 2 };

// The model's word ids are those below this bound (segmentation.cpp reads the vocabulary so).
std::size_t word_bound(const LexiconFile& lexicon) {
  return static_cast<std::size_t>(std::min<std::uint64_t>(lexicon.word_count, UINT32_MAX));
}

bool sums_to(const PackedArray<std::uint32_t>& counts, std::uint64_t total) {
  std::uint64_t sum = 0;
  for (std::uint32_t count : counts) sum += count;  // at most 2^32 words of 2^32 each: no overflow
  return sum == total;
}

// With n entries, all below n and none repeated, each id must occur exactly once. The order 2, 0,
// 1 passes, while 0, 0, 1 fails at the second 0.
bool is_permutation_of_ids(const PackedArray<std::uint32_t>& order) {
  std::vector<bool> seen(order.size(), false);
  for (std::uint32_t id : order) {
    if (id >= seen.size() || seen[id]) return false;
    seen[id] = true;
  }
  return true;
}

}  // namespace

std::uint64_t segmentation_aux_fingerprint(const LexiconFile& lexicon, ByteSpan table_bytes) {
  std::string head;
  append_u64_le(head, core_aux_fingerprint(lexicon));
  append_u32_le(head, kSegmentationAuxVersion);
  append_u64_le(head, table_bytes.size());
  return asset_table_hash(table_bytes, fnv1a64(as_bytes(head)));
}

std::optional<SegmentationCacheTables> map_segmentation_aux(const std::filesystem::path& path,
                                                            const LexiconFile& lexicon, std::uint64_t fingerprint) {
  const SharedAuxCache cache =
      map_aux_file(path, kSegmentationAuxMagic, kSegmentationAuxVersion, fingerprint, kSegmentationAuxSections, {});
  if (!cache) return std::nullopt;
  const std::uint64_t words = word_bound(lexicon);
  // A lexicon of 3 words needs exactly 12 bytes in each array. The scalars are two u64 values,
  // which keeps both loads below in range.
  if (cache->section_length(kCounts) != 4 * words || cache->section_length(kOrder) != 4 * words ||
      cache->section_length(kScalars) != 16) {
    return std::nullopt;
  }
  const ByteSpan scalars = cache->section(kScalars);
  const std::uint64_t total = load_u64_le(scalars.data());
  const std::uint64_t max_word_chars = load_u64_le(scalars.data() + 8);
  PackedArray<std::uint32_t> counts(cache, cache->section(kCounts));
  PackedArray<std::uint32_t> order(cache, cache->section(kOrder));
  // The stored total must be the real sum of the counts. As it may not be 0 either, a lexicon
  // without words never maps.
  if (total == 0 || max_word_chars == 0 || !sums_to(counts, total) || !is_permutation_of_ids(order)) {
    return std::nullopt;
  }
  SegmentationCacheTables tables;
  // The counts are moved into the model, so they must have been checked by now. The model is const
  // and held by the returned tables.
  tables.model = std::make_unique<const SegmentationModel>(std::move(counts), total,
                                                           static_cast<std::size_t>(max_word_chars));
  tables.prediction_order = std::move(order);
  cache->release_resident();
  return tables;
}

void write_segmentation_aux(const std::filesystem::path& path, std::uint64_t fingerprint,
                            const SegmentationModel& model, const PackedArray<std::uint32_t>& prediction_order) {
  std::string scalars;
  // The total goes first and the word length second, because the mapper reads them at offsets 0
  // and 8.
  append_u64_le(scalars, model.total());
  append_u64_le(scalars, model.max_word_chars());
  const std::vector<std::string> sections = {std::string(as_text(model.counts().bytes())),
                                             std::string(as_text(prediction_order.bytes())), std::move(scalars)};
  write_aux_cache(path, kSegmentationAuxMagic, kSegmentationAuxVersion, fingerprint, sections);
}

}  // namespace tavn
