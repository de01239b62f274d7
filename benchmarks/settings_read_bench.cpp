// SPDX-License-Identifier: Apache-2.0
// Reading settings.json into a record and normalising it, as start-up, every hot reload and every
// locked update do: a full object (every key set), the default-sized object of a new install, and
// the normalisation alone. The target is 20 µs per full record.
#include <benchmark/benchmark.h>

#include <string>

#include "log/log_sink.h"
#include "settings/settings.h"
#include "settings_fixture/settings_fixture.h"

namespace {

void read_and_normalise(benchmark::State& state, const std::string& text) {
  tavn::NullLogSink log;
  for (auto _ : state) {
    tavn::Result<tavn::Settings> read = tavn::read_settings_text(text, log);
    if (!read) {
      state.SkipWithError(read.error().c_str());
      return;
    }
    tavn::normalize_settings(*read);
    benchmark::DoNotOptimize(*read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadAndNormaliseFullSettings(benchmark::State& state) {
  read_and_normalise(state, tavn::testdata::full_settings_json());
}
BENCHMARK(BM_ReadAndNormaliseFullSettings);

// What a user who changed a few things keeps, with names the normalisation has work on.
void BM_ReadAndNormaliseFewKeys(benchmark::State& state) {
  read_and_normalise(state, R"({"input_language":"mvf","win_font_size":40,"api_base_url":" https://api.example.com/ ",
    "win_english_apps":["Code.exe"," code.exe ","PuTTY.exe"],"shortcuts":{"emoji":"Ctrl+Q","clipboard":"Ctrl+Q"}})");
}
BENCHMARK(BM_ReadAndNormaliseFewKeys);

void BM_NormaliseFullSettings(benchmark::State& state) {
  const tavn::Settings full = tavn::testdata::full_settings_record();
  for (auto _ : state) {
    tavn::Settings settings = full;
    tavn::normalize_settings(settings);
    benchmark::DoNotOptimize(settings);
  }
}
BENCHMARK(BM_NormaliseFullSettings);

// The JSON reader's share of the full read: the tree the record is read from.
void BM_ParseFullSettingsTree(benchmark::State& state) {
  const std::string text = tavn::testdata::full_settings_json();
  for (auto _ : state) {
    auto parsed = tavn::parse_json(text);
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(BM_ParseFullSettingsTree);

}  // namespace
