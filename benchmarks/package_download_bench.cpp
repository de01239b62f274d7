// SPDX-License-Identifier: Apache-2.0
// The package archive's download from the loopback server: bytes a second through the transport,
// the .part appends and the final digest, without a network in the way.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "ime_core/sha256/sha256.h"
#include "loopback_server/loopback_server.h"
#include "offline/download.h"
#include "offline/download_files.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// Times two stages of handling an archive: fetching it from an in-process HTTP server, and hashing
// a file already on disk. Both take a size in MiB and prepare their data before the timed loop.
// The download request carries the size and SHA-256 of the same buffer the server replies from, so
// these must change together.
void BM_PackageDownload(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  std::string archive(size, '\0');
  // A fixed pattern of varied bytes, the same on every run: i = 1 gives 2654435761 >> 13 = 324027,
  // whose low byte is 187.
  for (std::size_t i = 0; i < size; ++i) archive[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string digest =
      hex_lower(sha256_bytes(ByteSpan(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size())));
  // The handler holds archive by reference, so archive is declared first and outlives the server.
  testdata::LoopbackHttpServer server([&](const testdata::LoopbackRequest& r) { return testdata::range_reply(r, archive); });
  HttpClient client(package_transfer_options());
  testdata::TempDir dir;
  DownloadControl control;
  OfflineRuntime runtime;
  runtime.progress = DownloadProgress{};
  DownloadClock::time_point last{};
  const DownloadRequest request{server.base_url() + "/pkg.tar.gz", digest, "pkg.tar.gz", size};
  for (auto _ : state) {
    // Leaves no file from the previous iteration to resume or reuse; the removal is part of the
    // measured time.
    std::filesystem::remove_all(dir.path() / "downloads");
    const auto result = resumable_download(client, dir.path() / "downloads", request, DownloadContext{control, runtime, last});
    if (!result) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_PackageDownload)->Arg(8)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The check of a whole archive before it is unpacked.
void BM_ArchiveDigest(benchmark::State& state) {
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  testdata::TempDir dir;
  const std::filesystem::path file = dir.path() / "pkg.tar.gz.part";
  {
    // The inner scope closes the stream, so all bytes are flushed before the timed loop reads the
    // file.
    std::ofstream out(file, std::ios::binary);
    const std::string block(1 << 20, '\x5a');
    for (std::size_t i = 0; i < (size >> 20); ++i) out << block;
  }
  for (auto _ : state) {
    const auto digest = downloaded_file_sha256(file);
    if (!digest) state.SkipWithError("digest failed");
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ArchiveDigest)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavn
