// SPDX-License-Identifier: Apache-2.0
#include "ime_core/model_storage/store_recovery.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ime_core/model_storage/model_file_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;

// Deletes leftover artifact files beside a model file: numbered ".tmp" names built from the
// artifact prefix, and the older stem-based names. recover_model_store turns the destination into
// an absolute path, scans its directory once, and gathers what may go while noting whether another
// model shares the stem. The name helpers decide what a file is from its spelling alone. Deletion
// starts only after the whole scan has passed its checks, so a refusal leaves the directory as it
// was.
bool all_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// prefix, digits, separator, digits, ".tmp"
bool is_numbered_name(std::string_view name, std::string_view prefix, char separator) {
  // The size test keeps prefix and suffix from overlapping: with prefix "m.", the name "m.tmp"
  // passes both other tests, but its 5 characters are fewer than 6, and the subtraction below
  // would wrap around.
  if (!name.starts_with(prefix) || !name.ends_with(".tmp") || name.size() < prefix.size() + 4) return false;
  std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - 4);
  std::size_t at = middle.find(separator);
  if (at == std::string_view::npos) return false;
  return all_digits(middle.substr(0, at)) && all_digits(middle.substr(at + 1));
}

// ".X.ownership.lock" or ".X.ownership.json": X, else nothing.
std::optional<std::string_view> ownership_owner(std::string_view name) {
  if (!name.starts_with('.')) return std::nullopt;
  for (std::string_view suffix : {std::string_view(".ownership.lock"), std::string_view(".ownership.json")}) {
    // Requires at least one character for X, so "..ownership.lock" has no owner.
    if (name.size() > suffix.size() + 1 && name.ends_with(suffix)) {
      return name.substr(1, name.size() - 1 - suffix.size());
    }
  }
  return std::nullopt;
}

// Works on the spelling only and resolves no symbolic links; both sides of a path comparison must
// go through the same normalising.
fs::path normal_absolute(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  return (ec ? path : absolute).lexically_normal();
}

}  // namespace

// Cuts at the last dot: "a.b.bin" gives "a.b". Names whose only dot comes first, such as ".bin",
// stay whole, as does "..".
std::string model_file_stem(std::string_view file_name) {
  std::size_t dot = file_name.rfind('.');
  if (file_name == ".." || dot == std::string_view::npos || dot == 0) return std::string(file_name);
  return std::string(file_name.substr(0, dot));
}

ModelResult<void> recover_model_store(const fs::path& destination, std::span<const fs::path> lease_paths) {
  fs::path absolute = normal_absolute(destination);
  if (!absolute.has_parent_path() || absolute.parent_path() == absolute) return invalid_input("missing model directory");
  auto prefix = model_artifact_name(destination);
  if (!prefix) return std::unexpected(prefix.error());
  if (!absolute.has_filename()) return invalid_input("missing model filename");
  const fs::path directory = absolute.parent_path();
  const std::string stem = model_file_stem(absolute.filename().native());
  const std::string legacy_prefix = stem + ".";
  const std::string legacy_temporary = stem + ".tmp";
  const std::string legacy_corrupt = stem + ".corrupt";

  // These paths are skipped before any name test, so they are neither deleted nor counted as
  // sharing the stem.
  std::vector<fs::path> untouchable{absolute};
  for (const fs::path& path : lease_paths) untouchable.push_back(normal_absolute(path));

  std::vector<fs::path> to_delete;
  bool legacy_seen = false;
  bool stem_shared = false;
  std::error_code ec;
  fs::directory_iterator it(directory, ec);
  if (ec) return platform_error(ec.message());
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return platform_error(ec.message());
    const fs::path path = it->path().lexically_normal();
    if (std::find(untouchable.begin(), untouchable.end(), path) != untouchable.end()) continue;
    const std::string name = path.filename().native();

    bool current = is_numbered_name(name, *prefix, '-');
    bool legacy = !current && (name == legacy_temporary || name == legacy_corrupt ||
                               is_numbered_name(name, legacy_prefix, '.'));
    if (current || legacy) {
      // Reads the entry itself, not a link's target, so a symbolic link with an artifact's name
      // stops the recovery.
      fs::file_status status = it->symlink_status(ec);
      if (ec) return platform_error(ec.message());
      if (status.type() != fs::file_type::regular) return invalid_data("model artifact is not a regular file");
      for (const char* suffix : {".ownership.lock", ".ownership.json"}) {
        fs::file_status owned = fs::symlink_status(directory / ("." + name + suffix), ec);
        // A missing ownership file may also set ec, and that is the normal case here.
        if (ec && owned.type() != fs::file_type::not_found) return platform_error(ec.message());
        if (fs::exists(owned)) return invalid_data("model artifact name is owned by another model");
      }
      to_delete.push_back(path);
      legacy_seen = legacy_seen || legacy;
      continue;
    }
    if (model_file_stem(name) == stem) {
      stem_shared = true;
    } else if (auto owner = ownership_owner(name)) {
      // For stem "m", owner "m.bin" leaves "bin" and shares the stem, while "m.v2.bin" has stem
      // "m.v2" and does not. The destination's own ownership files count too unless lease_paths
      // lists them.
      std::string_view rest = owner->starts_with(legacy_prefix) ? owner->substr(legacy_prefix.size()) : std::string_view();
      if (*owner == stem || (owner->starts_with(legacy_prefix) && !rest.empty() && rest.find('.') == std::string_view::npos)) {
        stem_shared = true;
      }
    }
  }
  // Stem-based names drop the extension, so "m.tmp" could belong to "m.bin" or "m.dat".
  if (legacy_seen && stem_shared) return invalid_data("legacy model artifacts have an ambiguous destination stem");
  for (const fs::path& path : to_delete) {
    // A file that is already gone returns false without an error and is accepted.
    if (!fs::remove(path, ec) && ec) return platform_error(ec.message());
  }
  return {};
}

}  // namespace tavn
