// SPDX-License-Identifier: Apache-2.0
// The pieces of a Chinese prediction request's source, on the default zh pack that tools/build-data
// made (each benchmark is skipped without it). Each piece keeps its own section and namespace below.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "default_zh_pack.h"
#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/zh_prediction/context_evidence.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/observed_sources.h"
#include "ime_core/zh_prediction/static_index.h"

// ---------------------------------------------------------------------------------------------
// Static index: one build of the vocabulary tables, as the first request on an engine pays it.
// Requirement: at most 60 ms on the default zh pack.
// ---------------------------------------------------------------------------------------------
namespace static_index_bench {

using namespace tavn;

void BM_StaticIndexBuildDefaultZh(benchmark::State& state) {
  const bench::LoadedZh& pack = bench::default_zh_once();
  if (!pack.zh) {
    state.SkipWithError(pack.error.c_str());
    return;
  }
  const Engine& engine = *pack.zh->handle.engine;
  for (auto _ : state) {
    auto index = build_static_index(engine, nullptr);
    if (!index) {
      state.SkipWithError(std::string(index.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(index->get());
  }
  state.counters["words"] = static_cast<double>(engine.lexicon.word_count);
}
BENCHMARK(BM_StaticIndexBuildDefaultZh)->Unit(benchmark::kMillisecond);

}  // namespace static_index_bench

// ---------------------------------------------------------------------------------------------
// Context evidence: a new 8-character Chinese context per iteration, whose trailing word has
// learned pairs, with 1,000 learned pairs in the attached user model, 1,000 recent pairs and 200
// recent words in the layer, and the recent cache on.
// ---------------------------------------------------------------------------------------------
namespace context_evidence_bench {

using namespace tavn;

constexpr std::size_t kLearnedPairs = 1000;
constexpr std::size_t kLeftWords = 50;  // 20 learned next words each
constexpr std::size_t kRecentWords = 200;
constexpr std::size_t kContexts = 4096;

// Two-character and one-character all-Chinese words of the lexicon, spread over it.
struct PackWords {
  std::vector<std::string> two;
  std::vector<std::string> one;
};

PackWords pack_words(const LexiconFile& lexicon) {
  PackWords words;
  const std::uint64_t step = std::max<std::uint64_t>(1, lexicon.word_count / 20000);
  for (std::uint64_t id = 0; id < lexicon.word_count; id += step) {
    const auto text = word_text(lexicon, static_cast<std::uint32_t>(id));
    if (!text || text->empty() || has_non_han_character(*text)) continue;
    if (text->size() == 6) words.two.emplace_back(*text);
    if (text->size() == 3) words.one.emplace_back(*text);
  }
  return words;
}

void BM_NewContextEvidence(benchmark::State& state) {
  const bench::LoadedZh& loaded = bench::default_zh_once();
  if (!loaded.zh) {
    state.SkipWithError(loaded.error.c_str());
    return;
  }
  const PackWords words = pack_words(loaded.zh->handle.engine->lexicon);
  if (words.two.size() < 2 * kLeftWords + kLearnedPairs || words.one.size() < 8) {
    state.SkipWithError("the pack has too few Chinese words");
    return;
  }
  std::mt19937_64 random(7);
  auto model = std::make_shared<UserModel>();
  auto layer = std::make_shared<UserLayer>();
  for (std::size_t i = 0; i < kLearnedPairs; ++i) {
    const std::string& left = words.two[i % kLeftWords];
    const std::string& right = words.two[2 * kLeftWords + i];
    add_word_count(model->bigrams, join_pair_key(left, right), 1.0 + static_cast<double>(random() % 50));
    layer->cache_pairs[join_pair_key(left, words.two[2 * kLeftWords + (i * 7) % kLearnedPairs])] = 0.5;
  }
  for (std::size_t i = 0; i < kRecentWords; ++i) layer->cache_words[words.two[kLeftWords + i % kLeftWords]] = 0.25;
  layer->cache_total = 50.0;
  EngineHandle handle = loaded.zh->handle;
  handle.user_model = model;
  handle.layer = layer;
  handle.cache_weight = 0.2;

  // Six characters, then a learned left word: eight characters.
  std::vector<std::string> contexts;
  for (std::size_t i = 0; i < kContexts; ++i) {
    std::string text;
    for (int c = 0; c < 6; ++c) text += words.one[random() % words.one.size()];
    contexts.push_back(text + words.two[i % kLeftWords]);
  }

  auto source = std::make_unique<PredictionSource>(engine_view(handle));
  ExactBitBudget budget;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == contexts.size()) {
      state.PauseTiming();
      source = std::make_unique<PredictionSource>(engine_view(handle));
      next = 0;
      state.ResumeTiming();
    }
    auto id = intern_context_evidence(*source, contexts[next++], false, budget, nullptr);
    if (!id) {
      state.SkipWithError(std::string(id.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(id);
  }
  const auto& last = *source->evidence_table.back();
  state.counters["tokens"] = static_cast<double>(last.tokens.size());
}
BENCHMARK(BM_NewContextEvidence)->Unit(benchmark::kMicrosecond);

}  // namespace context_evidence_bench

// ---------------------------------------------------------------------------------------------
// Prefix ranges: the id range and next-character groups of a one-character prefix, built new and
// answered from the source's memo. Requirements on the default zh pack: at most 50 us for a new
// prefix, at most 100 ns from the memo.
// ---------------------------------------------------------------------------------------------
namespace prefix_range_bench {

using namespace tavn;

struct Setup {
  std::shared_ptr<const Engine> engine;
  EngineView view;
  StaticIndexRef index;
  std::vector<std::string> prefixes;  // one-character prefixes, heaviest first
  std::string widest;                 // the one with the most next characters
  std::string error;
};

const Setup& setup() {
  static const Setup value = [] {
    Setup s;
    const auto& pack = bench::default_zh_once();
    if (!pack.zh) {
      s.error = pack.error;
      return s;
    }
    s.engine = pack.zh->handle.engine;
    s.view = engine_view(pack.zh->handle);
    auto index = build_static_index(*s.engine, nullptr);
    if (!index) {
      s.error = std::string(index.error().code());
      return s;
    }
    s.index = *index;
    for (const auto& [ch, mass] : s.index->support) {
      std::string prefix;
      append_utf8(prefix, ch);
      s.prefixes.push_back(std::move(prefix));
    }
    PredictionSource survey(s.view, s.index);
    std::size_t most = 0;
    for (const std::string& prefix : s.prefixes) {
      const auto range = lookup_prefix_range(survey, prefix, std::nullopt, nullptr);
      if (range && (*range)->group->groups.size() > most) {
        most = (*range)->group->groups.size();
        s.widest = prefix;
      }
    }
    return s;
  }();
  return value;
}

std::optional<std::string_view> context_of(const benchmark::State& state) {
  if (state.range(1) == 0) return std::nullopt;
  return std::string_view("我们今天");
}

// Each iteration looks up a prefix the source has not seen: the first `range(0)` characters by
// mass in turn (0: all of them), a fresh source whenever the list starts over.
void BM_PrefixRangeNewPrefix(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const std::size_t count = state.range(0) == 0 ? s.prefixes.size()
                                                : std::min<std::size_t>(state.range(0), s.prefixes.size());
  const auto context = context_of(state);
  auto source = std::make_unique<PredictionSource>(s.view, s.index);
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == count) {
      state.PauseTiming();
      source = std::make_unique<PredictionSource>(s.view, s.index);
      next = 0;
      state.ResumeTiming();
    }
    auto range = lookup_prefix_range(*source, s.prefixes[next++], context, nullptr);
    if (!range) {
      state.SkipWithError(std::string(range.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(range->get());
  }
  state.counters["prefixes"] = static_cast<double>(count);
}
BENCHMARK(BM_PrefixRangeNewPrefix)
    ->ArgNames({"heaviest", "context"})
    ->Args({1, 0})
    ->Args({100, 0})
    ->Args({0, 0})
    ->Args({100, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// The costliest one-character prefix to build, in a fresh source each time.
void BM_PrefixRangeWidestNewPrefix(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const auto context = context_of(state);
  for (auto _ : state) {
    state.PauseTiming();
    auto source = std::make_unique<PredictionSource>(s.view, s.index);
    state.ResumeTiming();
    auto range = lookup_prefix_range(*source, s.widest, context, nullptr);
    if (!range) {
      state.SkipWithError(std::string(range.error().code()).c_str());
      return;
    }
    benchmark::DoNotOptimize(range->get());
    state.counters["groups"] = static_cast<double>((*range)->group->groups.size());
    state.counters["words"] = static_cast<double>((*range)->group->hi - (*range)->group->lo);
  }
}
BENCHMARK(BM_PrefixRangeWidestNewPrefix)
    ->ArgNames({"unused", "context"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// The same prefix again: one probe of the range memo.
void BM_PrefixRangeMemoHit(benchmark::State& state) {
  const Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  const auto context = context_of(state);
  PredictionSource source(s.view, s.index);
  const std::string& prefix = s.prefixes.front();
  if (!lookup_prefix_range(source, prefix, context, nullptr)) {
    state.SkipWithError("lookup failed");
    return;
  }
  for (auto _ : state) {
    auto range = lookup_prefix_range(source, prefix, context, nullptr);
    benchmark::DoNotOptimize(range);
  }
}
BENCHMARK(BM_PrefixRangeMemoHit)->ArgNames({"unused", "context"})->Args({0, 0})->Args({0, 1});

}  // namespace prefix_range_bench
