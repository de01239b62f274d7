// SPDX-License-Identifier: Apache-2.0
// Extraction of a Chinese pack whose lexicon is about 20 MB: decompression, the stream checks,
// the lexicon's open with checksum on the verification thread and the SHA-256 passes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ime_core/pack_stream/pack_stream.h"
#include "imlx_writer/imlx_writer.h"
#include "pack_writer/pack_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct BenchPack {
  fs::path dir;
  fs::path pack;
  std::uint64_t unpacked_bytes = 0;
};

const BenchPack& bench_pack() {
  // Declared first so that it outlives the pack made in it.
  static const tavn::testdata::TempDir folder;
  static const BenchPack made = [] {
    BenchPack p;
    p.dir = folder.path();
    std::vector<std::string> words;
    constexpr int kWords = 1'200'000;
    words.reserve(kWords);
    char text[16];
    for (int i = 0; i < kWords; ++i) {
      std::snprintf(text, sizeof text, "w%08d", i);
      words.emplace_back(text);
    }
    tavn::testdata::PackTables tables;
    tables.language = "zh";
    tables.members.push_back({"zh.imlx", tavn::testdata::build_imlx(tavn::testdata::minimal_v5_tables(words)).bytes, {}});
    tables.members.push_back({"zh_input_preview.bin", std::vector<std::uint8_t>(1 << 20, 7), {}});
    for (const auto& member : tables.members) p.unpacked_bytes += member.bytes.size();
    p.pack = p.dir / "zh.imp";
    tavn::testdata::write_pack(tables, p.pack);
    return p;
  }();
  return made;
}

void BM_ExtractZhPack(benchmark::State& state) {
  const BenchPack& p = bench_pack();
  const fs::path out = p.dir / "out";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    auto result = tavn::extract_distribution_pack(p.pack, out);
    if (!result) state.SkipWithError(result.error().c_str());
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * p.unpacked_bytes));
  state.counters["unpacked_MB"] = static_cast<double>(p.unpacked_bytes) / 1e6;
}
BENCHMARK(BM_ExtractZhPack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
