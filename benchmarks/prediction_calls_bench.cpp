// SPDX-License-Identifier: Apache-2.0
// The call surface's own work around Chinese prediction and the input preview, on the default zh
// pack that tools/build-data made (skipped without it).
// - BM_PredictJsonCallWork: what predict_json_call adds to the prediction for ten rows: the host
//   buffer's checks and its 64-unit tail, then both JSON texts written and handed out (at most
//   15 us). The rows are those of real predictions, made before timing.
// - BM_ChineseInputPreviewCall: chinese_input_preview of key strings of 1-30 letters (random
//   syllable sequences, most ending inside a syllable) against the pack's shipped assets, the
//   preview itself included; the counters give the median and the 99th percentile of one call
//   (median at most 50 us).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "default_packs/prediction_hosts.h"
#include "default_zh_pack.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine_owner/last_error.h"
#include "ime_core/engine_owner_ffi/prediction_calls.h"
#include "ime_core/pinyin/syllable_inventory.h"
#include "ime_core/zh_input_assets_ffi/input_asset_calls.h"
#include "ime_core/zh_prediction/host_text.h"
#include "pack_query_timing.h"

namespace {

using namespace tavn;

constexpr std::uint64_t kRows = 10;

// Host texts as the host hands them over, each with the ten rows predicted after it.
struct HostRows {
  std::u16string host;
  PredictionOutput output;
};

std::vector<HostRows> hosts_with_ten_rows(const bench::ZhPrediction& zh) {
  std::vector<HostRows> out;
  for (const PredictionContext& host : testdata::prediction_host_texts()) {
    auto output = predict_chinese(zh.view, host, kRows, 0, nullptr);
    if (!output || output->rows.size() != kRows) continue;
    out.push_back({utf16_units_next(host.text), std::move(*output)});
    if (out.size() == 50) break;
  }
  return out;
}

void BM_PredictJsonCallWork(benchmark::State& state) {
  const bench::ZhPrediction& zh = bench::default_zh_prediction_once();
  if (!zh.error.empty()) {
    state.SkipWithError(zh.error.c_str());
    return;
  }
  const std::vector<HostRows> hosts = hosts_with_ten_rows(zh);
  if (hosts.empty()) {
    state.SkipWithError("no host text gave ten rows");
    return;
  }
  CancelFlag cancel{0};
  std::size_t i = 0;
  for (auto _ : state) {
    const HostRows& h = hosts[i++ % hosts.size()];
    auto context = host_prediction_context(h.host.data(), h.host.size(), 1);
    benchmark::DoNotOptimize(context);
    PredictionCallResult result;
    if (hand_out_prediction(h.output, &cancel, result) != kPredictionDone) {
      state.SkipWithError("the texts were not handed out");
      return;
    }
    free_extern_string(result.rows_json);
    free_extern_string(result.metadata_json);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PredictJsonCallWork)->Unit(benchmark::kMicrosecond);

std::vector<std::string> letter_key_strings(std::size_t count) {
  const std::span<const std::string_view> syllables = pinyin_syllable_texts();
  std::mt19937 random(20261219);
  std::uniform_int_distribution<std::size_t> syllable(0, syllables.size() - 1);
  std::uniform_int_distribution<std::size_t> length(1, 30);
  std::vector<std::string> out;
  while (out.size() < count) {
    const std::size_t letters = length(random);
    std::string keys;
    while (keys.size() < letters) keys += syllables[syllable(random)];
    keys.resize(letters);
    out.push_back(std::move(keys));
  }
  return out;
}

void BM_ChineseInputPreviewCall(benchmark::State& state) {
  const bench::LoadedZh& pack = bench::default_zh_once();
  if (!pack.zh) {
    state.SkipWithError(pack.error.c_str());
    return;
  }
  const std::string path = (pack.zh->folder / "zh_input_preview.bin").string();
  ChineseInputAssetHandle* assets = nullptr;
  if (load_chinese_input_assets(path.c_str(), &assets) != 0) {
    state.SkipWithError(engine_last_error().value_or("the shipped assets did not load").c_str());
    return;
  }
  const std::vector<std::string> keys = letter_key_strings(2000);
  const auto correction = static_cast<std::uint32_t>(state.range(0));
  std::vector<double> call_us;
  call_us.reserve(keys.size() * 8);
  for (auto _ : state) {
    for (const std::string& typed : keys) {
      const auto start = std::chrono::steady_clock::now();
      char* json = chinese_input_preview(assets, typed.c_str(), 0, 0, correction);
      const auto stop = std::chrono::steady_clock::now();
      if (json == nullptr) {
        state.SkipWithError((typed + ": " + engine_last_error().value_or("")).c_str());
        free_input_asset_handle(&assets);
        return;
      }
      free_extern_string(json);
      call_us.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
    }
  }
  free_input_asset_handle(&assets);
  state.counters["median_us"] = bench::percentile(call_us, 0.5);
  state.counters["p99_us"] = bench::percentile(call_us, 0.99);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * keys.size()));
}
BENCHMARK(BM_ChineseInputPreviewCall)->ArgName("correction")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
