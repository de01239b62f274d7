// SPDX-License-Identifier: Apache-2.0
#include "platform/registry_keys.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ime_core/base/bytes.h"
#include "ime_core/platform/file_lock.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/file_system.h"
#include "platform/registry.h"
#include "platform/registry_hive.h"

namespace tavn {

namespace {

constexpr std::string_view kClassesKey = R"(Software\Classes)";

std::string joined(std::string_view parent, std::string_view name) {
  std::string path(parent);
  if (!parent.empty() && !name.empty()) path += '\\';
  path += name;
  return path;
}

// The current user's hive, or the machine's; the classes root lives in the current user's.
std::filesystem::path hive_file_of(RegistryRoot root) {
  return root == RegistryRoot::LocalMachine ? local_machine_registry_file() : current_user_registry_file();
}

std::string full_path(RegistryRoot root, std::string_view path) {
  return root == RegistryRoot::ClassesRoot ? joined(kClassesKey, path) : std::string(path);
}

long error_of(HiveEdit edit) {
  switch (edit) {
    case HiveEdit::Changed:
    case HiveEdit::Unchanged: return kRegistryOk;
    case HiveEdit::NoSuchKey: return kRegistryFileNotFound;
    case HiveEdit::Refused: return kRegistryAccessDenied;
    case HiveEdit::IllFormedText:
    case HiveEdit::EmptyPart: return kRegistryInvalidParameter;
  }
  return kRegistryAccessDenied;
}

// The hive as a reader sees it: a file that is missing, unreadable or not a hive holds no keys.
RegistryHive hive_for_reading(const std::filesystem::path& file) {
  if (file.empty()) return {};
  const std::expected<std::string, int> bytes = read_registry_file(file);
  if (!bytes) return {};
  std::optional<RegistryHive> hive = parse_registry_hive(*bytes);
  return hive ? std::move(*hive) : RegistryHive{};
}

// One read-modify-write of the hive file under the exclusive lock of "<hive>.lock", so that two
// writers, in one process or in two, never lose each other's change. A file that is there but is
// not a hive is left alone: writing over it would throw away whatever it holds.
template <class Edit>
long edit_hive(const std::filesystem::path& file, Edit&& edit) {
  if (file.empty()) return kRegistryAccessDenied;  // no home to keep the current user's hive in
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty() && !create_dirs(folder, 0700)) return kRegistryAccessDenied;
  std::expected<FileLock, int> lock = FileLock::open_or_errno(std::filesystem::path(file.native() + ".lock"));
  if (!lock || !lock->lock_exclusive_or_errno()) return kRegistryAccessDenied;

  RegistryHive hive;
  const std::expected<std::string, int> bytes = read_registry_file(file);
  if (bytes) {
    std::optional<RegistryHive> parsed = parse_registry_hive(*bytes);
    if (!parsed) return kRegistryAccessDenied;
    hive = std::move(*parsed);
  } else if (bytes.error() != ENOENT) {
    return kRegistryAccessDenied;
  }

  const HiveEdit result = edit(hive);
  if (result != HiveEdit::Changed) return error_of(result);
  const std::string text = hive.to_json();
  const ByteSpan out(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (!write_file_atomically_or_errno(file, out, 0600)) return kRegistryAccessDenied;
  return kRegistryOk;
}

std::expected<RegistryKey, long> create_in(const std::filesystem::path& file, std::string path) {
  const long error = edit_hive(file, [&](RegistryHive& hive) { return hive.create_key(path); });
  if (error != kRegistryOk) return std::unexpected(error);
  return RegistryKey{file, std::move(path)};
}

std::expected<RegistryKey, long> open_in(const std::filesystem::path& file, std::string path) {
  if (!hive_for_reading(file).has_key(path)) return std::unexpected(kRegistryFileNotFound);
  return RegistryKey{file, std::move(path)};
}

}  // namespace

std::expected<RegistryKey, long> reg_create_key(RegistryRoot root, std::string_view path) {
  return create_in(hive_file_of(root), full_path(root, path));
}

std::expected<RegistryKey, long> reg_create_subkey(const RegistryKey& key, std::string_view name) {
  return create_in(key.hive, joined(key.path, name));
}

std::expected<RegistryKey, long> reg_open_key(RegistryRoot root, std::string_view path) {
  // A root always opens: it is what a caller deletes from or creates under.
  if (path.empty()) return RegistryKey{hive_file_of(root), full_path(root, path)};
  std::expected<RegistryKey, long> key = open_in(hive_file_of(root), full_path(root, path));
  if (key || root != RegistryRoot::ClassesRoot) return key;
  return open_in(local_machine_registry_file(), full_path(root, path));
}

std::expected<RegistryKey, long> reg_open_subkey(const RegistryKey& key, std::string_view name) {
  return open_in(key.hive, joined(key.path, name));
}

long reg_set_string(const RegistryKey& key, std::string_view name, std::string_view value) {
  return edit_hive(key.hive, [&](RegistryHive& hive) { return hive.set_string(key.path, name, value); });
}

long reg_set_dword(const RegistryKey& key, std::string_view name, std::uint32_t value) {
  return edit_hive(key.hive, [&](RegistryHive& hive) { return hive.set_dword(key.path, name, value); });
}

std::expected<std::string, long> reg_read_string(const RegistryKey& key, std::string_view name) {
  std::optional<std::string> value = hive_for_reading(key.hive).find_string(key.path, name);
  if (!value) return std::unexpected(kRegistryFileNotFound);
  return std::move(*value);
}

std::expected<std::uint32_t, long> reg_read_dword(const RegistryKey& key, std::string_view name) {
  const std::optional<std::uint32_t> value = hive_for_reading(key.hive).find_dword(key.path, name);
  if (!value) return std::unexpected(kRegistryFileNotFound);
  return *value;
}

std::expected<std::string, long> reg_enum_subkey(const RegistryKey& key, std::uint32_t index) {
  std::vector<std::string> names = hive_for_reading(key.hive).subkey_names(key.path);
  if (index >= names.size()) return std::unexpected(kRegistryNoMoreItems);
  return std::move(names[index]);
}

long reg_delete_key(const RegistryKey& parent, std::string_view name) {
  const std::string path = joined(parent.path, name);
  return edit_hive(parent.hive, [&](RegistryHive& hive) { return hive.delete_key(path); });
}

}  // namespace tavn
