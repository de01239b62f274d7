// SPDX-License-Identifier: Apache-2.0
#include "offline/manifest_install.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>

namespace tavn {
namespace {


// The folder key of data/ocr-data/<folder>/<something>, or empty for any other shape.
std::string_view model_folder(std::string_view path) {
  constexpr std::string_view kModelRoot = "data/ocr-data/";
  if (!path.starts_with(kModelRoot)) return {};
  const std::string_view rest = path.substr(kModelRoot.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash + 1 == rest.size()) return {};
  return rest.substr(0, slash);
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

InstalledModels collect_installed_models(std::span<const UnpackedEntry> written, std::string_view package_sha256) {
  const std::string digest = ascii_lower(package_sha256);
  InstalledModels models;
  for (const UnpackedEntry& file : written) {
    const std::string_view folder = model_folder(file.path);
    if (folder.empty()) continue;
    InstalledModel& model = models[std::string(folder)];
    model.sha256 = digest;
    model.bytes += file.size;
  }
  return models;
}

std::string format_manifest_time(std::int64_t unix_seconds) {
  using namespace std::chrono;
  const sys_seconds at{seconds{unix_seconds}};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss<seconds> time{at - day};
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), time.hours().count(),
                     time.minutes().count());
}

std::string manifest_time_now(const WallClock& clock) { return format_manifest_time(unix_seconds(clock())); }

std::string_view dialect_code(std::size_t dialect_index) {
  constexpr std::array<std::string_view, 3> kCodes{"wz", "ad", "kb"};
  return dialect_index < kCodes.size() ? kCodes[dialect_index] : kCodes[0];
}

void merge_install_into_manifest(OfflineManifest& manifest, const InstalledModels& models,
                                 std::span<const std::string> requested_langs, std::size_t dialect_index,
                                 std::string_view package_version, std::string_view time_text) {
  InstalledModels& ocr = manifest.installed[std::string(kOcrComponent)];
  for (const auto& [folder, model] : models) ocr[folder] = model;
  for (const std::string& lang : requested_langs) {
    if (std::ranges::find(manifest.langs, lang) == manifest.langs.end()) manifest.langs.push_back(lang);
  }
  if (!package_version.empty()) manifest.version = package_version;
  manifest.dialect = dialect_code(dialect_index);
  manifest.updated_at = time_text;
}

}  // namespace tavn
