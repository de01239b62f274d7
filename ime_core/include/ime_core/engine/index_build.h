// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two index-building steps of an engine load and how they spread over worker threads.
// Small inputs stay on one thread; the split points and the worker count are injectable so that
// the threaded paths can be reached, and compared with the single-threaded ones, on small inputs.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine.h"
#include "ime_core/platform/processor_count.h"

namespace tavn {

// Texts of a worker that failed, by the stage it ran.
namespace index_fault {
inline constexpr std::string_view kTranslitParse = "translit parse 线程 panic";
inline constexpr std::string_view kPrefixBuckets = "translit 前缀桶线程 panic";
inline constexpr std::string_view kPrefixSegment = "translit 前缀分段线程 panic";
inline constexpr std::string_view kFirstCodes = "first_codes 分片线程 panic";
inline constexpr std::string_view kPrefixIdx = "prefix_idx 构建线程 panic";
inline constexpr std::string_view kNgramSums = "ngram_sums 构建线程 panic";
inline constexpr std::string_view kPredictFb = "predict_fb 构建线程 panic";
inline constexpr std::string_view kMvfSuffix = "mvf_suffix 构建线程 panic";
inline constexpr std::string_view kFvsIdx = "fvs_idx 构建线程 panic";
// The bucket sort's threads are waited for together, so their failure names no stage.
inline constexpr std::string_view kSortBuckets = "索引构建线程 panic";
}  // namespace index_fault

struct IndexBuildTuning {
  // A stage is split from `*_from` elements on, into shards of `per_*` elements.
  std::size_t parse_from_lines = 400000;
  std::size_t per_parse_shard = 200000;
  std::size_t sort_from_items = 800000;
  std::size_t per_sort_shard = 400000;
  std::size_t segments_from_items = 600000;
  std::size_t per_segment = 300000;
  std::size_t first_codes_from_items = 600000;
  std::size_t per_first_codes_shard = 300000;
  // Logical processors, asked afresh by every stage; 0 counts as 1, more than 4 as 4.
  std::function<unsigned()> processors = processor_count;
  // Called on each worker as it starts, with the fault text of its stage; tests make a stage fail
  // by throwing from it.
  std::function<void(std::string_view stage)> worker_start;
};

std::size_t max_workers(const IndexBuildTuning& tuning);

// Shards of a stage over n elements: 1 below `from`, else ceil(n / per) up to the worker count.
std::size_t shard_count(std::size_t n, std::size_t from, std::size_t per, std::size_t workers);

// Consecutive [first, end) runs of ceil(n / k) elements (at least 1), in order; fewer than k
// when n is small, none when n is 0.
std::vector<std::pair<std::size_t, std::size_t>> shard_ranges(std::size_t n, std::size_t k);

// What build_engine_indexes hands to the loader.
struct EngineIndexes {
  CoreIndexes core;
  PhraseTable phrase_table;  // root-letter abbreviations of a bo lexicon; empty otherwise
};

// The core indexes on five workers, the extra-string tables and the bo phrase table on the
// calling thread. Reads the engine's lexicon and word joiner only.
Result<EngineIndexes> build_engine_indexes(const Engine& engine, const IndexBuildTuning& tuning = {});

// The translit key list (with its prefix index where the engine has a syllable inventory), the
// prefix buckets and, for mvf, the phrase abbreviations merged into the phrase table, from the
// source file. false when the source is absent; the shared-engine error when the engine has
// another reference. Nothing in the engine changes unless it answers true.
Result<bool> build_translit_indexes(const std::shared_ptr<Engine>& engine, const std::filesystem::path& source,
                                    const IndexBuildTuning& tuning = {});

// Sorts items by key and word id, through 256 first-byte buckets on several threads when they
// are many.
Result<void> sort_translit_items(std::vector<TranslitItem>& items, const IndexBuildTuning& tuning);

}  // namespace tavn
