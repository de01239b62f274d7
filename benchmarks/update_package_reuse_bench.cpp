// SPDX-License-Identifier: Apache-2.0
// The installer's whole fetch when the release's package is already in the update folder: the
// lock, the reuse check's one SHA-256 pass over a 100 MB package on one descriptor, the signature
// from a loopback HTTPS server and its Ed25519 check against the install folder's key. The package
// itself is never asked for: the server answers only the signature.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <fstream>
#include <string>

#include "../windows_ime/updater/tests/signing_key.h"
#include "ime_core/sha256/sha256.h"
#include "install/verified_download.h"
#include "loopback_server/loopback_server.h"
#include "loopback_server/test_certificate.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

constexpr std::size_t kPackageBytes = 100u << 20;
constexpr std::string_view kPackagePath = "/TavnType-2.3.1.msi";

void BM_FetchOfAPresentPackage(benchmark::State& state) {
  const testdata::TempDir dir;
  const std::filesystem::path folder = dir.path() / "update";
  std::string bytes(kPackageBytes, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  const Sha256Digest digest =
      sha256_bytes(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));

  const updater::testing::SigningKey key;
  const std::string signature = key.sign(bytes);
  const testdata::TestCertificate certificate = testdata::make_loopback_certificate();
  testdata::write_file(dir.path() / "update-signing.pem", key.public_pem());
  testdata::write_file(dir.path() / "ca.pem", certificate.ca_pem);
  ::setenv("TAVN_INSTALL_DIR", dir.path().c_str(), 1);
  ::setenv("TAVN_EXTRA_CA_FILE", (dir.path() / "ca.pem").c_str(), 1);
  std::atomic<int> package_requests{0};
  testdata::LoopbackHttpServer server(
      [&](const testdata::LoopbackRequest& request) {
        if (request.target == std::string(kPackagePath) + ".sig") return testdata::LoopbackReply(200, signature);
        ++package_requests;
        return testdata::LoopbackReply(404, "not found");
      },
      testdata::LoopbackTls{certificate.cert_pem, certificate.key_pem});

  ReleaseInfo release;
  release.version_code = 10200;
  release.version_name = "2.3.1";
  release.download_url = server.base_url() + std::string(kPackagePath);
  release.sha256 = hex_lower(ByteSpan(digest.data(), digest.size()));
  release.size = kPackageBytes;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / ("TavnType-2.3.1-" + release.sha256 + ".msi"), std::ios::binary) << bytes;
  bytes.clear();
  bytes.shrink_to_fit();

  for (auto _ : state) {
    auto fetched = updater::fetch_verified_package(release, folder);
    if (!fetched) {
      state.SkipWithError(fetched.error().text.c_str());
      break;
    }
    benchmark::DoNotOptimize(fetched);
  }
  if (package_requests.load() != 0) state.SkipWithError("the package was asked for");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kPackageBytes));
}
BENCHMARK(BM_FetchOfAPresentPackage)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
