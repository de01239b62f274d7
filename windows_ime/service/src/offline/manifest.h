// SPDX-License-Identifier: Apache-2.0
#pragma once
// manifest.json of the offline OCR package: what is installed, read once at start, written back at
// every start and after each install. A file that does not read cleanly counts as no file at all,
// so a damaged manifest can never leave half of itself in the service.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"

namespace tavn {

inline constexpr std::string_view kManifestWriteFailed = "写清单失败：";
inline constexpr std::string_view kDefaultManifestPlatform = "windows_x64";
inline constexpr std::string_view kDefaultManifestDialect = "wz";
// The component of manifest.json that the OCR package installs.
inline constexpr std::string_view kOcrComponent = "ocr";

// One installed model folder: the digest of the archive that installed it and its files' sizes.
struct InstalledModel {
  std::string sha256;
  std::uint64_t bytes = 0;
  bool operator==(const InstalledModel&) const = default;
};

// Model folder -> model; std::map keeps the byte-wise key order the file is written in.
using InstalledModels = std::map<std::string, InstalledModel>;

struct OfflineManifest {
  std::string version;
  std::string platform{kDefaultManifestPlatform};
  std::map<std::string, InstalledModels> installed;  // component -> folders
  std::vector<std::string> langs;
  std::string dialect{kDefaultManifestDialect};
  std::string updated_at;  // "YYYY-MM-DD HH:MM", UTC
  bool operator==(const OfflineManifest&) const = default;
};

// The manifest a text holds, dialect and languages tidied; nullopt for a text that is not one.
std::optional<OfflineManifest> parse_offline_manifest(std::string_view text);

// The file's manifest; the defaults when it cannot be read or is not a manifest. Never fails and
// logs nothing: the start-up write replaces a bad file.
OfflineManifest load_offline_manifest(const std::filesystem::path& path);

// The file's text: two-space indentation, members in their order, no line break at the end.
std::string offline_manifest_text(const OfflineManifest& manifest);

// Replaces the file in one step (folders 0700); the error is "写清单失败：<OS text>" and the file
// then keeps its earlier content.
Result<void> write_offline_manifest(const OfflineManifest& manifest, const std::filesystem::path& path);

}  // namespace tavn
