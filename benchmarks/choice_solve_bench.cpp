// SPDX-License-Identifier: Apache-2.0
// One weight fit per choice, as the model-writer thread runs it after a commit: for 50 sentences
// of 4 to 16 letter keys (a generated sentence's words from its start, as many as fit), the
// sentence or whole candidate at page rank 2 to 9 is chosen and the weights fitted until the
// decoder publishes it first (10 s and 100,000 steps of budget, as the writer lends). On the
// generated 500,000-word engine: median at most 400 ms, 95th percentile at most 2 s, none over the
// budget. Reported: fit times, passes, certified cuts, coordinates and the
// time of a projection of each fit's final cuts; the same on the default zh pack when built.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "default_zh_pack.h"
#include "default_packs/everyday_chinese.h"
#include "engine_fixture/synthetic_sentences.h"
#include "ime_core/choice_commit/realtime_solve_decoder.h"
#include "ime_core/choice_learning/choice_solve.h"
#include "ime_core/choice_projection/kkt_projection.h"
#include "ime_core/realtime_product/realtime_driver.h"

namespace {

using namespace tavn;

constexpr std::size_t kChoices = 50;

struct Choice {
  std::string keys;
  NativeChoice record;
  std::size_t rank = 0;  // 1-based page rank
};

// The full candidates (sentence or whole over every key) of a page of nine, with their ranks.
std::vector<Choice> full_candidates(const EngineHandle& handle, const std::string& keys) {
  RealtimeQuery query;
  query.keys = keys;
  query.desired_count = 9;
  auto product = realtime_query(handle, query);
  std::vector<Choice> full;
  if (!product) return full;
  for (std::size_t i = 0; i < product->native_choices.size() && i < 9; ++i) {
    const auto& record = product->native_choices[i];
    if (record && record->origin != ChoiceOrigin::partial && record->display.key_count == keys.size()) {
      full.push_back({keys, *record, i + 1});
    }
  }
  return full;
}

// Cycles the wanted rank through 2..9, taking the nearest full candidate at or after it.
std::vector<Choice> pick_choices(const EngineHandle& handle, const std::vector<std::string>& key_strings) {
  std::vector<Choice> picked;
  std::size_t wanted = 2;
  for (const std::string& keys : key_strings) {
    if (picked.size() == kChoices) break;
    if (keys.size() < 4 || keys.size() > 16) continue;
    std::vector<Choice> full = full_candidates(handle, keys);
    auto found = std::find_if(full.begin(), full.end(), [&](const Choice& c) { return c.rank >= wanted; });
    if (found == full.end()) {
      found = std::find_if(full.begin(), full.end(), [](const Choice& c) { return c.rank >= 2; });
    }
    if (found == full.end()) continue;
    picked.push_back(*found);
    wanted = wanted == 9 ? 2 : wanted + 1;
  }
  return picked;
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5)];
}

void run_fits(benchmark::State& state, const EngineHandle& handle, const std::vector<Choice>& choices) {
  if (choices.empty()) {
    state.SkipWithError("no choices to fit");
    return;
  }
  std::vector<double> fit_ms;
  std::vector<double> projection_ms;
  double passes = 0;
  double cuts = 0;
  double coordinates = 0;
  double max_passes = 0;
  std::size_t over_budget = 0;
  for (auto _ : state) {
    fit_ms.clear();
    projection_ms.clear();
    passes = cuts = coordinates = max_passes = 0;
    over_budget = 0;
    for (const Choice& choice : choices) {
      EngineHandle view = handle;  // the writer's candidate view: its table is copied on write
      RealtimeQuery query;
      query.keys = choice.keys;
      query.desired_count = 1;
      const std::vector<CorrectionTarget> targets{{query, choice.record}};
      ProjectionBudget budget = make_projection_budget(10'000, 100'000, steady_monotonic_clock());
      ChoiceSolveArgs args = new_choice_solve_args(targets, budget, view, realtime_solve_decoder(), "bench-writer");
      const auto start = std::chrono::steady_clock::now();
      CorrectionOutcome outcome = solve_choice_weights(args);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (!outcome) {
        const auto* text = std::get_if<std::string>(&outcome.error().value);
        const std::string why = text ? *text : "the choice proved infeasible";
        state.SkipWithError((choice.keys + ": " + why).c_str());
        return;
      }
      fit_ms.push_back(ms);
      if (ms > 10'000.0) ++over_budget;
      const double fit_passes = static_cast<double>(outcome->projections + 1);
      passes += fit_passes;
      max_passes = std::max(max_passes, fit_passes);
      cuts += static_cast<double>(outcome->certified_cuts);
      coordinates += static_cast<double>(args.current_point.size());

      // The last projection again, on all of the fit's cuts.
      std::set<ChoiceFeature> features;
      for (const auto& [key, cut] : args.certified_cut_map) {
        for (const auto& [feature, coefficient] : cut.row) features.insert(feature);
      }
      const std::vector<ChoiceFeature> order(features.begin(), features.end());
      std::vector<Cut> dense;
      for (const auto& [key, cut] : args.certified_cut_map) {
        Cut row{std::vector<std::int64_t>(order.size(), 0), cut.rhs};
        for (const auto& [feature, coefficient] : cut.row) {
          row.a[static_cast<std::size_t>(std::lower_bound(order.begin(), order.end(), feature) - order.begin())] =
              coefficient;
        }
        dense.push_back(std::move(row));
      }
      ProjectionBudget again = make_projection_budget(10'000, 100'000, steady_monotonic_clock());
      const auto projected = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(project_with_kkt(dense, order.size(), again));
      projection_ms.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - projected).count());
    }
  }
  const double n = static_cast<double>(choices.size());
  state.counters["choices"] = n;
  state.counters["median_ms"] = percentile(fit_ms, 0.5);
  state.counters["p95_ms"] = percentile(fit_ms, 0.95);
  state.counters["max_ms"] = *std::max_element(fit_ms.begin(), fit_ms.end());
  state.counters["over_10s"] = static_cast<double>(over_budget);
  state.counters["passes_mean"] = passes / n;
  state.counters["passes_max"] = max_passes;
  state.counters["cuts_mean"] = cuts / n;
  state.counters["coordinates_mean"] = coordinates / n;
  state.counters["projection_median_ms"] = percentile(projection_ms, 0.5);
  state.counters["projection_max_ms"] = *std::max_element(projection_ms.begin(), projection_ms.end());
}

struct Generated {
  EngineHandle handle;
  std::vector<Choice> choices;
};

const Generated& generated() {
  static const Generated built = [] {
    std::mt19937 random(41);
    auto corpus = testdata::synthetic_zh_corpus(500000, 20000, 400, random);
    Generated g;
    g.handle = make_engine_handle(std::move(corpus.engine.engine));
    // Each sentence's longest run of whole words from its start that is at most 16 letters.
    std::vector<std::string> keys;
    for (const testdata::SyntheticSentence& sentence : corpus.sentences) {
      std::string typed;
      for (const std::uint32_t id : sentence.words) {
        std::string letters = corpus.engine.spellings[id];
        std::erase(letters, '\'');
        if (typed.size() + letters.size() > 16) break;
        typed += letters;
      }
      keys.push_back(std::move(typed));
    }
    g.choices = pick_choices(g.handle, keys);
    return g;
  }();
  return built;
}

void BM_FitChoiceGenerated500k(benchmark::State& state) {
  const Generated& g = generated();
  run_fits(state, g.handle, g.choices);
}
BENCHMARK(BM_FitChoiceGenerated500k)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FitChoiceDefaultZh(benchmark::State& state) {
  const bench::LoadedZh& pack = bench::default_zh_once();
  if (!pack.zh) {
    state.SkipWithError(pack.error.c_str());
    return;
  }
  // Every prefix of the everyday texts that ends on a whole syllable run is a sentence to choose in.
  std::vector<std::string> keys;
  for (const testdata::TypedText& text : testdata::kEverydayChinese) {
    for (std::size_t n = 4; n <= text.keys.size() && n <= 16; ++n) keys.emplace_back(text.keys.substr(0, n));
  }
  std::mt19937 random(41);
  std::shuffle(keys.begin(), keys.end(), random);
  static const std::vector<Choice> choices = pick_choices(pack.zh->handle, keys);
  run_fits(state, pack.zh->handle, choices);
}
BENCHMARK(BM_FitChoiceDefaultZh)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
