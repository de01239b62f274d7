#include "platform/registry.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "ime_core/json/json.h"
#include "ime_core/platform/process.h"
#include "platform/file_stamp.h"

namespace tavn {

namespace {

// The path as last made, made again only when the variables it comes from change: it is asked
// for at every key press.
struct RegistryFileMemo {
  std::mutex mutex;
  std::optional<std::string> config_seen;
  std::optional<std::string> home_seen;
  std::filesystem::path file;
  bool made = false;
};

}  // namespace

std::filesystem::path current_user_registry_file() {
  // Never destroyed: a detached worker may still ask while the process exits.
  static RegistryFileMemo& memo = *new RegistryFileMemo;
  std::optional<std::string> config = environment_value("XDG_CONFIG_HOME");
  std::optional<std::string> home = environment_value("HOME");
  std::lock_guard guard(memo.mutex);
  if (memo.made && config == memo.config_seen && home == memo.home_seen) return memo.file;
  if (config && !config->empty()) {
    memo.file = std::filesystem::path(*config) / "TavnType" / "registry.json";
  } else if (home && !home->empty()) {
    memo.file = std::filesystem::path(*home) / ".config" / "TavnType" / "registry.json";
  } else {
    memo.file.clear();
  }
  memo.config_seen = std::move(config);
  memo.home_seen = std::move(home);
  memo.made = true;
  return memo.file;
}

namespace {

// The hive as last read, kept while the file's stamp stays the same: the theme is asked for at
// every key press.
struct HiveCache {
  std::mutex mutex;
  std::filesystem::path file;
  FileStamp stamp;
  std::shared_ptr<const JsonValue> root;
};

// The scope open on this thread, if any; a plain pointer, as a detached worker may still read
// while the process exits.
thread_local UserHiveScope* t_hive_scope = nullptr;

std::shared_ptr<const JsonValue> hive_as_stamped() {
  static HiveCache& cache = *new HiveCache;  // never destroyed, as the path's memo
  const std::filesystem::path file = current_user_registry_file();
  if (file.empty()) return nullptr;
  const FileStamp stamp = file_stamp(file);
  std::lock_guard guard(cache.mutex);
  if (cache.file == file && cache.stamp == stamp) return cache.root;
  cache.file = file;
  cache.stamp = stamp;
  cache.root.reset();
  if (!stamp.present) return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (auto root = parse_json(text)) cache.root = std::make_shared<const JsonValue>(std::move(*root));
  return cache.root;
}

}  // namespace

UserHiveScope::UserHiveScope() {
  if (t_hive_scope == nullptr) t_hive_scope = this;
}

UserHiveScope::~UserHiveScope() {
  if (t_hive_scope == this) t_hive_scope = nullptr;
}

std::shared_ptr<const JsonValue> current_user_hive() {
  UserHiveScope* scope = t_hive_scope;
  if (scope == nullptr) return hive_as_stamped();
  if (!scope->looked_) {
    scope->root_ = hive_as_stamped();
    scope->looked_ = true;
  }
  return scope->root_;
}

std::optional<std::uint32_t> read_user_dword(std::string_view key, std::string_view name) {
  const std::shared_ptr<const JsonValue> root = current_user_hive();
  if (!root) return std::nullopt;
  const JsonValue* values = root->find(key);
  const JsonValue* value = values == nullptr ? nullptr : values->find(name);
  if (value == nullptr) return std::nullopt;
  auto number = value->as_u64();
  if (!number || *number > UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

AppsTheme read_apps_use_light_theme() {
  auto value = read_user_dword(kPersonalizeKey, "AppsUseLightTheme");
  return value ? AppsTheme{true, *value} : AppsTheme{};
}

}  // namespace tavn
