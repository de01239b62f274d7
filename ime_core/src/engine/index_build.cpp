// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/index_build.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "ime_core/base/worker_scope.h"
#include "ime_core/engine/core_indexes.h"
#include "ime_core/engine/tibetan_abbrev.h"
#include "ime_core/engine/translit_tables.h"
#include "ime_core/lexical_prefix_index/lexical_prefix_index.h"

namespace tavn {

namespace {

// Workers are named by their fault text, so that one that throws is reported with it too.
std::string fault_of_worker(std::string_view name, std::string_view /*what*/) { return std::string(name); }

// What every worker of a stage does: announce itself, build, and fail with the stage's text
// whatever went wrong inside.
template <class Build>
auto run_stage(std::string_view fault, const IndexBuildTuning& tuning, const Build& build) -> decltype(build()) {
  if (tuning.worker_start) tuning.worker_start(fault);
  auto built = build();
  if (!built) return fail(std::string(fault));
  return built;
}

template <class T, class Build>
void spawn_stage(WorkerScope<T>& scope, std::string_view fault, const IndexBuildTuning& tuning, Build build) {
  scope.spawn(std::string(fault), [fault, &tuning, build = std::move(build)]() -> Result<T> {
    return run_stage(fault, tuning, build);
  });
}

template <class T>
Result<typename WorkerScope<T>::Joined> join_stage(WorkerScope<T>& scope) {
  return scope.join_all(fault_of_worker);
}

// A worker of build_engine_indexes, which hands its table back through its own output slot.
template <class T, class Build>
void spawn_into(WorkerScope<void>& scope, std::string_view fault, const IndexBuildTuning& tuning, T& out,
                Build build) {
  scope.spawn(std::string(fault), [fault, &tuning, &out, build = std::move(build)]() -> Result<void> {
    auto built = run_stage(fault, tuning, build);
    if (!built) return fail(std::move(built.error()));
    out = std::move(*built);
    return {};
  });
}

std::size_t ceil_div(std::size_t n, std::size_t d) { return d == 0 ? n : (n + d - 1) / d; }

Result<std::vector<TranslitItem>> parse_in_shards(const LexiconFile& lexicon,
                                                  const std::vector<std::string_view>& lines,
                                                  const IndexBuildTuning& tuning) {
  const std::size_t k =
      shard_count(lines.size(), tuning.parse_from_lines, tuning.per_parse_shard, max_workers(tuning));
  WorkerScope<std::vector<TranslitItem>> scope;
  for (auto [first, end] : shard_ranges(lines.size(), k)) {
    std::span<const std::string_view> run(lines.data() + first, end - first);
    spawn_stage(scope, index_fault::kTranslitParse, tuning, [&lexicon, run] { return parse_translit_rows(lexicon, run); });
  }
  auto shards = join_stage(scope);
  if (!shards) return fail(std::move(shards.error()));
  std::vector<TranslitItem> items;
  std::size_t total = 0;
  for (const auto& shard : *shards) total += shard.size();
  items.reserve(total);
  for (const auto& shard : *shards) items.insert(items.end(), shard.begin(), shard.end());
  return items;
}

Result<KeyIdTable> prefix_buckets_in_segments(const LexiconFile& lexicon, std::span<const TranslitItem> items,
                                              const IndexBuildTuning& tuning) {
  const std::size_t n = items.size();
  const std::size_t t =
      n < tuning.segments_from_items ? 1 : std::min(max_workers(tuning), ceil_div(n, tuning.per_segment));
  if (t < 2) return collect_prefix_buckets(lexicon, items);

  std::vector<std::size_t> cuts = prefix_segment_cuts(items, t);
  WorkerScope<KeyIdTable> scope;
  for (std::size_t s = 0; s + 1 < cuts.size(); ++s) {
    auto run = items.subspan(cuts[s], cuts[s + 1] - cuts[s]);
    spawn_stage(scope, index_fault::kPrefixSegment, tuning, [&lexicon, run] { return collect_prefix_buckets(lexicon, run); });
  }
  auto segments = join_stage(scope);
  if (!segments) return fail(std::move(segments.error()));
  return join_prefix_segments(*segments);
}

Result<FirstCodes> first_codes_in_shards(std::span<const TranslitItem> items, const IndexBuildTuning& tuning) {
  const std::size_t k = shard_count(items.size(), tuning.first_codes_from_items, tuning.per_first_codes_shard,
                                    max_workers(tuning));
  WorkerScope<FirstCodes> scope;
  for (auto [first, end] : shard_ranges(items.size(), k)) {
    auto run = items.subspan(first, end - first);
    spawn_stage(scope, index_fault::kFirstCodes, tuning, [run]() -> Result<FirstCodes> { return collect_first_codes(run); });
  }
  auto shards = join_stage(scope);
  if (!shards) return fail(std::move(shards.error()));
  FirstCodes merged;
  for (const FirstCodes& shard : *shards) merged.append(shard);
  merged.finish();
  return merged;
}

}  // namespace

std::size_t max_workers(const IndexBuildTuning& tuning) {
  const unsigned reported = tuning.processors ? tuning.processors() : processor_count();
  return std::clamp<std::size_t>(reported, 1, 4);
}

std::size_t shard_count(std::size_t n, std::size_t from, std::size_t per, std::size_t workers) {
  if (n < from) return 1;
  return std::max<std::size_t>(1, std::min(workers, ceil_div(n, per)));
}

std::vector<std::pair<std::size_t, std::size_t>> shard_ranges(std::size_t n, std::size_t k) {
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  const std::size_t size = std::max<std::size_t>(1, ceil_div(n, std::max<std::size_t>(k, 1)));
  for (std::size_t first = 0; first < n; first += size) ranges.push_back({first, std::min(n, first + size)});
  return ranges;
}

Result<void> sort_translit_items(std::vector<TranslitItem>& items, const IndexBuildTuning& tuning) {
  const std::size_t n = items.size();
  const std::size_t k = n < tuning.sort_from_items ? 1 : std::min(max_workers(tuning), ceil_div(n, tuning.per_sort_shard));
  if (k < 2) {
    std::sort(items.begin(), items.end(), translit_item_less);
    return {};
  }

  std::array<std::vector<TranslitItem>, 256> buckets;
  for (const TranslitItem& item : items) buckets[translit_first_byte(item)].push_back(item);
  std::vector<std::vector<TranslitItem>*> to_sort;
  for (auto& bucket : buckets) {
    if (bucket.size() > 1) to_sort.push_back(&bucket);
  }
  {
    WorkerScope<void> scope;
    for (auto [first, end] : shard_ranges(to_sort.size(), k)) {
      std::span<std::vector<TranslitItem>* const> run(to_sort.data() + first, end - first);
      scope.spawn(std::string(index_fault::kSortBuckets), [run, &tuning]() -> Result<void> {
        if (tuning.worker_start) tuning.worker_start(index_fault::kSortBuckets);
        for (auto* bucket : run) std::sort(bucket->begin(), bucket->end(), translit_item_less);
        return {};
      });
    }
    auto joined = scope.join_all(fault_of_worker);
    if (!joined) return fail(std::move(joined.error()));
  }
  items.clear();
  for (const auto& bucket : buckets) items.insert(items.end(), bucket.begin(), bucket.end());
  return {};
}

Result<EngineIndexes> build_engine_indexes(const Engine& engine, const IndexBuildTuning& tuning) {
  const LexiconFile& lexicon = engine.lexicon;
  EngineIndexes built;
  CoreIndexes& core = built.core;

  WorkerScope<void> scope;
  spawn_into(scope, index_fault::kPrefixIdx, tuning, core.prefix_idx, [&lexicon] { return build_prefix_idx(lexicon); });
  spawn_into(scope, index_fault::kNgramSums, tuning, core.ngram_sums, [&lexicon] { return build_ngram_sums(lexicon); });
  spawn_into(scope, index_fault::kPredictFb, tuning, core.predict_fb, [&lexicon] { return build_predict_fb(lexicon); });
  spawn_into(scope, index_fault::kMvfSuffix, tuning, core.mvf_suffix,
             [&lexicon] { return build_mvf_suffix_index(lexicon); });
  spawn_into(scope, index_fault::kFvsIdx, tuning, core.fvs_idx, [&lexicon] { return build_fvs_idx(lexicon); });

  // Meanwhile on this thread; a failure here still waits for the workers (the scope joins them).
  auto extras = build_extra_string_tables(lexicon, engine.word_joiner);
  if (!extras) return fail(std::move(extras.error()));
  core.extra_first_word = std::move(extras->first_word);
  core.extra_prefix = std::move(extras->prefixes);
  if (lexicon.language == "bo") {
    auto phrases = build_tibetan_phrase_table(lexicon, engine.word_joiner);
    if (!phrases) return fail(std::move(phrases.error()));
    built.phrase_table = std::move(*phrases);
  }

  auto joined = scope.join_all(fault_of_worker);
  if (!joined) return fail(std::move(joined.error()));
  return built;
}

Result<bool> build_translit_indexes(const std::shared_ptr<Engine>& shared, const std::filesystem::path& source,
                                    const IndexBuildTuning& tuning) {
  auto writable = engine_for_writing(shared);
  if (!writable) return fail(std::move(writable.error()));
  Engine& engine = **writable;
  const LexiconFile& lexicon = engine.lexicon;

  // The items point into the text, which is held until the key list is built.
  const std::optional<std::string> text = read_asset_text(source);
  if (!text) return false;
  const std::vector<std::string_view> lines = split_translit_lines(*text);

  auto parsed = parse_in_shards(lexicon, lines, tuning);
  if (!parsed) return fail(std::move(parsed.error()));
  std::vector<TranslitItem> items = std::move(*parsed);
  if (auto sorted = sort_translit_items(items, tuning); !sorted) return fail(std::move(sorted.error()));
  const std::span<const TranslitItem> sorted_items(items);

  WorkerScope<KeyIdTable> bucket_scope;
  bucket_scope.spawn(std::string(index_fault::kPrefixBuckets), [&lexicon, sorted_items, &tuning]() -> Result<KeyIdTable> {
    if (tuning.worker_start) tuning.worker_start(index_fault::kPrefixBuckets);
    auto buckets = prefix_buckets_in_segments(lexicon, sorted_items, tuning);
    // A failed segment thread ends the step with its own text.
    if (!buckets && buckets.error() != index_fault::kPrefixSegment) return fail(std::string(index_fault::kPrefixBuckets));
    return buckets;
  });

  std::vector<PhraseGroup> abbreviations;
  if (lexicon.language == "mvf" && lexicon.extra_string_count > 0 && !items.empty()) {
    auto first_codes = first_codes_in_shards(sorted_items, tuning);
    if (!first_codes) return fail(std::move(first_codes.error()));
    auto groups = build_mvf_abbreviations(lexicon, *first_codes, engine.word_joiner);
    if (!groups) return fail(std::move(groups.error()));
    abbreviations = std::move(*groups);
  }

  // The key list and its prefix index are built while the bucket worker runs; a failed worker
  // still decides the error.
  auto key_list = build_translit_key_list(sorted_items);
  std::optional<TranslitKeyList> translit_keys;
  if (key_list) {
    translit_keys.emplace(std::move(*key_list));
    build_lexical_prefix_index(*translit_keys, engine.chinese ? engine.chinese->inventory.get() : nullptr);
  }
  auto buckets = bucket_scope.join_all(fault_of_worker);
  if (!buckets) return fail(std::move(buckets.error()));
  if (!key_list) return fail(std::move(key_list.error()));
  auto phrases = merge_phrase_groups(engine.phrase_table, abbreviations);
  if (!phrases) return fail(std::move(phrases.error()));

  engine.translit_keys = std::move(*translit_keys);
  engine.translit_buckets = std::move(buckets->front());
  engine.phrase_table = std::move(*phrases);
  if (engine.chinese) engine.chinese->translit_prior_blocks.store(nullptr);
  return true;
}

}  // namespace tavn
