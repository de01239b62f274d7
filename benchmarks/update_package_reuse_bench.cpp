// The installer download when the release's package is already in the update folder: the lock, the
// file's kind and length, and one SHA-256 pass over a 100 MB package, with no request (the address
// names a port nobody listens on, so a request would fail the run).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "ime_core/sha256/sha256.h"
#include "install/update_package.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

constexpr std::size_t kPackageBytes = 100u << 20;

void BM_ReuseOfAPresentPackage(benchmark::State& state) {
  const testdata::TempDir dir;
  const std::filesystem::path folder = dir.path() / "update";
  std::string bytes(kPackageBytes, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  const Sha256Digest digest =
      sha256_bytes(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ReleaseInfo release;
  release.version_code = 10200;
  release.version_name = "2.3.1";
  release.download_url = "https://127.0.0.1:9/TavnType-2.3.1.msi";
  release.sha256 = hex_lower(ByteSpan(digest.data(), digest.size()));
  release.size = kPackageBytes;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / ("TavnType-2.3.1-" + release.sha256 + ".msi"), std::ios::binary) << bytes;
  bytes.clear();
  bytes.shrink_to_fit();

  for (auto _ : state) {
    auto path = updater::download_update_package(release, folder);
    if (!path) {
      state.SkipWithError(path.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(path);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPackageBytes));
}
BENCHMARK(BM_ReuseOfAPresentPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
