// SPDX-License-Identifier: Apache-2.0
// The offline package archive comes from a download server. Whatever its bytes, the unpack either
// fails and leaves no staging folder, or lists only model files, each written below the staging
// folder with the listed size; nothing is ever written outside the staging folder. The same bytes
// gzipped are unpacked too, so that the tar reader is reached without the fuzzer having to find a
// gzip member.
//
// Input: the bytes, as the .tar.gz and as the tar inside one gzip member.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "net/gzip_archive.h"
#include "offline/staged_package.h"
#include "offline/tarball.h"
#include "support/fuzz_input.h"

namespace {

namespace fs = std::filesystem;
using namespace tavn;

// Everything below a folder, links included and not followed.
std::vector<fs::path> tree_of(const fs::path& root) {
  std::vector<fs::path> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    out.push_back(it->path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

void check_unpack(fuzz::ScratchDir& scratch, const std::string& archive_bytes) {
  const fs::path archive =
      scratch.write("p.tar.gz", {reinterpret_cast<const std::uint8_t*>(archive_bytes.data()), archive_bytes.size()});
  const fs::path root = scratch.path() / "root";
  const fs::path staging = root / std::string(kPackageStagingName);
  fs::create_directories(root / "pkg" / "data");
  const std::vector<fs::path> before = tree_of(scratch.path());

  UnpackOptions options;
  options.entry_limit = std::uint64_t{1} << 20;  // small, so an input that claims much ends quickly
  options.total_limit = std::uint64_t{4} << 20;
  const Result<std::vector<UnpackedEntry>> entries = unpack_offline_tarball(archive, staging, options);

  std::vector<fs::path> after;
  for (const fs::path& path : tree_of(scratch.path())) {
    const auto [below_staging, rest] = std::mismatch(staging.begin(), staging.end(), path.begin(), path.end());
    if (below_staging != staging.end()) after.push_back(path);
  }
  CHECK(after == before);
  if (!entries) {
    CHECK(!fs::exists(fs::symlink_status(staging)));
    return;
  }
  std::uint64_t total = 0;
  for (const UnpackedEntry& entry : *entries) {
    CHECK(is_offline_model_path(entry.path));
    CHECK(entry.size <= options.entry_limit);
    total += entry.size;
    const fs::path file = staging / entry.path;
    CHECK(fs::is_regular_file(fs::symlink_status(file)));
  }
  CHECK(total <= options.total_limit);
  for (const fs::path& path : tree_of(staging)) {
    CHECK(!fs::is_symlink(fs::symlink_status(path)));
  }
  // The last file of a name holds its size (a later entry of the same name replaces it).
  if (!entries->empty()) {
    const UnpackedEntry& last = entries->back();
    CHECK(fs::file_size(staging / last.path) == last.size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchDir scratch;
  const std::string bytes(fuzz::as_text(data, size));
  check_unpack(scratch, bytes);
  if (auto packed = gzip_archive(bytes)) check_unpack(scratch, *packed);
  return 0;
}
