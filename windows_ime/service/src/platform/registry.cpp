// SPDX-License-Identifier: Apache-2.0
#include "platform/registry.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/process.h"
#include "platform/file_stamp.h"
#include "platform/registry_hive.h"
#include "platform/registry_keys.h"

namespace tavn {

namespace {

// The path as last made, made again only when the variables it comes from change: it is asked
// for at every key press.
struct RegistryFileMemo {
  std::mutex mutex;
  std::optional<std::string> registry_dir_seen;
  std::optional<std::string> config_seen;
  std::optional<std::string> home_seen;
  std::filesystem::path file;
  bool made = false;
};

// Never destroyed: a detached worker may still ask while the process exits. A module that is
// unloaded frees it (release_registry_memory).
RegistryFileMemo& registry_file_memo() {
  static RegistryFileMemo* const memo = new RegistryFileMemo;
  return *memo;
}

}  // namespace

std::filesystem::path current_user_registry_file() {
  RegistryFileMemo& memo = registry_file_memo();
  std::optional<std::string> registry_dir = environment_value("TAVN_REGISTRY_DIR");
  std::optional<std::string> config = environment_value("XDG_CONFIG_HOME");
  std::optional<std::string> home = environment_value("HOME");
  std::lock_guard guard(memo.mutex);
  if (memo.made && registry_dir == memo.registry_dir_seen && config == memo.config_seen && home == memo.home_seen) {
    return memo.file;
  }
  if (registry_dir && !registry_dir->empty()) {
    memo.file = std::filesystem::path(*registry_dir) / "registry.json";
  } else if (config && !config->empty()) {
    memo.file = std::filesystem::path(*config) / "TavnType" / "registry.json";
  } else if (home && !home->empty()) {
    memo.file = std::filesystem::path(*home) / ".config" / "TavnType" / "registry.json";
  } else {
    memo.file.clear();
  }
  memo.registry_dir_seen = std::move(registry_dir);
  memo.config_seen = std::move(config);
  memo.home_seen = std::move(home);
  memo.made = true;
  return memo.file;
}

std::filesystem::path local_machine_registry_file() {
  const std::optional<std::string> registry_dir = environment_value("TAVN_REGISTRY_DIR");
  if (registry_dir && !registry_dir->empty()) return std::filesystem::path(*registry_dir) / "machine-registry.json";
  return "/etc/TavnType/registry.json";
}

std::expected<std::string, int> read_registry_file(const std::filesystem::path& file) {
  FileOpen how;
  how.non_blocking = true;  // a FIFO put in its place cannot hold a key press up
  std::expected<UniqueFd, int> opened = open_file(file, how);
  if (!opened) return std::unexpected(opened.error());
  std::string bytes;
  std::uint8_t chunk[16384];
  for (;;) {
    Result<std::size_t> got = read_some(opened->get(), std::span(chunk));
    if (!got) return std::unexpected(EIO);  // a folder, or a disk fault: no errno needs telling apart
    if (*got == 0) return bytes;
    bytes.append(reinterpret_cast<const char*>(chunk), *got);
  }
}

namespace {

// The hive as last read, kept while the file's stamp stays the same: the theme is asked for at
// every key press.
struct HiveCache {
  std::mutex mutex;
  std::filesystem::path file;
  FileStamp stamp;
  std::shared_ptr<const RegistryHive> hive;
};

// The scope open on this thread, if any; a plain pointer, as a detached worker may still read
// while the process exits.
thread_local UserHiveScope* t_hive_scope = nullptr;

HiveCache& hive_cache() {
  static HiveCache* const cache = new HiveCache;  // never destroyed, as the path's memo
  return *cache;
}

std::shared_ptr<const RegistryHive> hive_as_stamped() {
  HiveCache& cache = hive_cache();
  const std::filesystem::path file = current_user_registry_file();
  if (file.empty()) return nullptr;
  const FileStamp stamp = file_stamp(file);
  std::lock_guard guard(cache.mutex);
  if (cache.file == file && cache.stamp == stamp) return cache.hive;
  cache.file = file;
  cache.stamp = stamp;
  cache.hive.reset();
  if (!stamp.present) return nullptr;
  const std::expected<std::string, int> bytes = read_registry_file(file);
  if (!bytes) return nullptr;
  if (std::optional<RegistryHive> hive = parse_registry_hive(*bytes)) {
    cache.hive = std::make_shared<const RegistryHive>(std::move(*hive));
  }
  return cache.hive;
}

}  // namespace

UserHiveScope::UserHiveScope() {
  if (t_hive_scope == nullptr) t_hive_scope = this;
}

UserHiveScope::~UserHiveScope() {
  if (t_hive_scope == this) t_hive_scope = nullptr;
}

std::shared_ptr<const RegistryHive> current_user_hive() {
  UserHiveScope* scope = t_hive_scope;
  if (scope == nullptr) return hive_as_stamped();
  if (!scope->looked_) {
    scope->hive_ = hive_as_stamped();
    scope->looked_ = true;
  }
  return scope->hive_;
}

std::optional<std::uint32_t> read_user_dword(std::string_view key, std::string_view name) {
  const std::shared_ptr<const RegistryHive> hive = current_user_hive();
  if (!hive) return std::nullopt;
  return hive->find_dword(key, name);
}

AppsTheme read_apps_use_light_theme() {
  auto value = read_user_dword(kPersonalizeKey, "AppsUseLightTheme");
  return value ? AppsTheme{true, *value} : AppsTheme{};
}

std::optional<std::string> hive_string_in_document(std::string_view bytes, std::string_view key, std::string_view name) {
  const std::optional<RegistryHive> hive = parse_registry_hive(bytes);
  if (!hive) return std::nullopt;
  return hive->find_string(key, name);
}

std::optional<std::string> read_hive_string(const std::filesystem::path& hive_file, std::string_view key,
                                            std::string_view name) {
  if (hive_file.empty()) return std::nullopt;
  const std::expected<std::string, int> bytes = read_registry_file(hive_file);
  if (!bytes) return std::nullopt;
  return hive_string_in_document(*bytes, key, name);
}

std::optional<std::string> read_machine_string(std::string_view key, std::string_view name) {
  return read_hive_string(local_machine_registry_file(), key, name);
}

void release_registry_memory() {
  delete &registry_file_memo();
  delete &hive_cache();
}

}  // namespace tavn
