#include "dirs/install_dirs.h"

#include <cstdlib>
#include <system_error>

namespace tavn {

namespace {

const char* non_empty_env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::filesystem::path resolve_install_dir() {
  if (const char* dir = non_empty_env("TAVN_INSTALL_DIR")) return dir;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
  return ".";
}

std::filesystem::path resolve_bundle_dir() {
  if (const char* dir = non_empty_env("TAVN_PACK_DIR")) return dir;
  return resolve_install_dir() / "packs";
}

const std::filesystem::path& bundle_dir() {
  static const std::filesystem::path dir = resolve_bundle_dir();
  return dir;
}

std::filesystem::path resolve_data_dir() {
  if (const char* dir = non_empty_env("TAVN_DATA_DIR")) return dir;
  if (const char* xdg = non_empty_env("XDG_DATA_HOME")) return std::filesystem::path(xdg) / "TavnType";
  const char* home = non_empty_env("HOME");
  return std::filesystem::path(home ? home : ".") / ".local" / "share" / "TavnType";
}

std::filesystem::path resolve_installed_packs_dir() { return resolve_data_dir() / "packs"; }

}  // namespace tavn
