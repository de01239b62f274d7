// SPDX-License-Identifier: Apache-2.0
// Unpacking an offline OCR package of 200 MiB in 2,000 model files (100 KiB each, about as
// compressible as model weights), from the gzip file into the staging folder: MB/s of unpacked
// bytes, and the memory the unpack takes, which must not grow with the archive (the reader streams).
// Peak heap: the most bytes held through operator new during the unpack, above what was held at its
// start (zlib's own state, about 40 KiB, is allocated with malloc and counted only in the RSS peak).
// Peak RSS: Linux's VmHWM after a reset through clear_refs, less VmRSS at the reset.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "offline/staged_package.h"
#include "offline/tarball.h"
#include "tar_writer/tar_writer.h"
#include "temp_dir/temp_dir.h"

namespace {

std::atomic<std::int64_t> g_live{0};
std::atomic<std::int64_t> g_peak{0};

void note_live(std::int64_t delta) {
  const std::int64_t now = g_live.fetch_add(delta, std::memory_order_relaxed) + delta;
  std::int64_t peak = g_peak.load(std::memory_order_relaxed);
  while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}

}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  note_live(static_cast<std::int64_t>(malloc_usable_size(p)));
  return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p != nullptr) note_live(-static_cast<std::int64_t>(malloc_usable_size(p)));
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace tavn {
namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;
constexpr std::size_t kFileSize = (std::size_t{200} << 20) / kFiles;

double status_kib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field)) return std::stod(line.substr(field.size()));
  }
  return 0.0;
}

struct Package {
  testdata::TempDir dir;
  fs::path archive = dir.path() / "tavn-offline.tar.gz";
  std::uint64_t tar_size = 0;
  std::uint64_t gz_size = 0;

  Package() {
    std::vector<testdata::TarEntry> entries;
    std::uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < kFiles; ++i) {
      std::string data(kFileSize, '\0');
      // Six random bits a byte: weights compress a little, not like text.
      for (char& c : data) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        c = static_cast<char>(x & 0x3F);
      }
      entries.push_back(testdata::tar_file(
          "tavn-offline/data/ocr-data/" + std::string(i % 2 == 0 ? "mon_i" : "mon_o") + "/m" + std::to_string(i) + ".tvn",
          std::move(data)));
    }
    std::string tar = testdata::tar_bytes(entries);
    entries.clear();
    entries.shrink_to_fit();
    tar_size = tar.size();
    std::string gz = testdata::gzip_member(tar);
    gz_size = gz.size();
    testdata::write_bytes(archive, gz);
    malloc_trim(0);
  }
};

void BM_UnpackOfflinePackage200MiB(benchmark::State& state) {
  static Package package;
  const fs::path staging = package.dir.path() / std::string(kPackageStagingName);
  std::ofstream("/proc/self/clear_refs") << "5";
  const double rss_at_reset = status_kib("VmRSS:");
  const std::int64_t live_at_start = g_live.load();
  g_peak.store(live_at_start);
  std::size_t files = 0;
  for (auto _ : state) {
    auto entries = unpack_offline_tarball(package.archive, staging);
    if (!entries) {
      state.SkipWithError(entries.error().c_str());
      return;
    }
    files = entries->size();
    state.PauseTiming();
    entries = {};
    discard_staging_folder(staging);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * package.tar_size));
  state.counters["files"] = static_cast<double>(files);
  state.counters["archive_MiB"] = static_cast<double>(package.gz_size) / (1 << 20);
  state.counters["tar_MiB"] = static_cast<double>(package.tar_size) / (1 << 20);
  state.counters["peak_heap_KiB"] = static_cast<double>(g_peak.load() - live_at_start) / 1024.0;
  state.counters["peak_rss_delta_KiB"] = status_kib("VmHWM:") - rss_at_reset;
}
BENCHMARK(BM_UnpackOfflinePackage200MiB)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace tavn
