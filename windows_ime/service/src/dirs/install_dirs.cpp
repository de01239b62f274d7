// SPDX-License-Identifier: Apache-2.0
#include "dirs/install_dirs.h"

#include <optional>
#include <string>

#include "ime_core/base/utf8.h"
#include "ime_core/platform/process.h"

namespace tavn {

namespace {

// Set but empty counts as unset.
std::optional<std::string> non_empty_env(const char* name) {
  std::optional<std::string> value = environment_value(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// The data folder's variables also count as unset when they are not text: a folder name that
// cannot be shown or written into settings is no place for the user's files.
std::optional<std::string> text_env(const char* name) {
  std::optional<std::string> value = non_empty_env(name);
  if (value && !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

}  // namespace

std::filesystem::path install_dir() {
  if (auto dir = non_empty_env("TAVN_INSTALL_DIR")) return *dir;
  auto exe = current_executable_path();
  if (exe && exe->has_parent_path()) return exe->parent_path();
  return ".";
}

std::filesystem::path pack_source_dir() {
  if (auto dir = non_empty_env("TAVN_PACK_DIR")) return *dir;
  return install_dir() / "packs";
}

const std::filesystem::path& pack_source_dir_taken_once() {
  static const std::filesystem::path dir = pack_source_dir();
  return dir;
}

std::filesystem::path resolve_data_root() {
  if (auto dir = text_env("TAVN_DATA_DIR")) return *dir;
  if (auto xdg = text_env("XDG_DATA_HOME")) return std::filesystem::path(*xdg) / "TavnType";
  if (auto home = text_env("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "TavnType";
  return std::filesystem::path(".") / "TavnType";
}

std::filesystem::path packs_dir() { return resolve_data_root() / "packs"; }

}  // namespace tavn
