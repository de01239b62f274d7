// SPDX-License-Identifier: Apache-2.0
#pragma once
// Extraction of a dictionary pack's members into plain files. Every member is decompressed into a
// private staging folder, checked by its kind on the way, verified once written, and moved into
// the destination only when every member got that far. The staging folder never survives a call.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/pack/pack.h"
#include "ime_core/platform/unique_fd.h"

namespace tavn {

struct InstalledFile {
  std::string name;
  std::uint64_t size = 0;
  std::string sha256;  // 64 lower-case hex digits

  bool operator==(const InstalledFile&) const = default;
};

struct PackExtraction {
  std::string pack_language;
  std::string pack_version_text;
  std::vector<PackMember> members;
  std::vector<InstalledFile> files;  // one per member, table order
};

inline constexpr std::string_view kStagingPrefix = ".unseal-";
inline constexpr std::string_view kPackVerifyThreadName = "ime-pack-verify";

// Creates destination with its missing parents; members already there under the same names are
// replaced only by the final moves. Failures are single texts: the caller adds its own prefix.
Result<PackExtraction> extract_distribution_pack(const std::filesystem::path& pack_path,
                                                 const std::filesystem::path& destination);

// Checks a written member (an ".imlx" member must open with its checksum), then measures and
// hashes it through file, reading 64 KiB at a time. The file is closed before the call returns.
Result<InstalledFile> verify_installed_file(UniqueFd file, const std::filesystem::path& path, std::string name);

}  // namespace tavn
