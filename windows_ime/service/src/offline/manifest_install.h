// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a finished install adds to the manifest: the model folders it wrote with their sizes, the
// languages asked for, the dialect, the package version and the time.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data_files/wall_clock.h"
#include "offline/manifest.h"
#include "offline/unpacked_entry.h"

namespace tavn {

// Folder -> model for the files under data/ocr-data/<folder>/...; other files are not counted.
// The digest is stored lower-cased.
InstalledModels collect_installed_models(std::span<const UnpackedEntry> written, std::string_view package_sha256);

// "YYYY-MM-DD HH:MM" in UTC; times before 1970 count back from it.
std::string format_manifest_time(std::int64_t unix_seconds);

// format_manifest_time of the clock's reading now.
std::string manifest_time_now(const WallClock& clock);

// The dialect code of the settings' dialect index: 0 "wz", 1 "ad", 2 "kb" (another index "wz").
std::string_view dialect_code(std::size_t dialect_index);

// The install's folders replace those of the same name under "ocr" (others stay); new languages
// are appended in request order; a non-empty version replaces the old one.
void merge_install_into_manifest(OfflineManifest& manifest, const InstalledModels& models,
                                 std::span<const std::string> requested_langs, std::size_t dialect_index,
                                 std::string_view package_version, std::string_view time_text);

}  // namespace tavn
