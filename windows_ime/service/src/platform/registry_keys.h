// SPDX-License-Identifier: Apache-2.0
#pragma once
// Registry keys as the text service's registration and the programs' lookups use them, over the
// hive files of registry.h: each hive is one JSON object whose members are key paths, each an
// object of value names ("" is the key's default value) holding numbers (DWORD) or strings
// (REG_SZ). A key exists when its path is a member or a member lies below it.
//
// The classes root is the per-user half first: keys are created and deleted under the current
// user's Software\Classes, and opened there, else under the machine's. Results are Win32 error
// codes, as the callers turn them into HRESULTs.
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tavn {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine };

inline constexpr long kRegistryOk = 0;
inline constexpr long kRegistryFileNotFound = 2;  // ERROR_FILE_NOT_FOUND
inline constexpr long kRegistryAccessDenied = 5;  // ERROR_ACCESS_DENIED
// A path, name or string that is not well-formed UTF-8 (the hive's JSON could not hold it), or a
// new key's path with an empty part.
inline constexpr long kRegistryInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
inline constexpr long kRegistryNoMoreItems = 259;  // ERROR_NO_MORE_ITEMS

// The machine's hive: $TAVN_REGISTRY_DIR/machine-registry.json when that is set, else
// /etc/TavnType/registry.json. The current user's is current_user_registry_file().
std::filesystem::path local_machine_registry_file();

// An open key: the hive file it lies in and its full path there. It holds nothing open.
struct RegistryKey {
  std::filesystem::path hive;
  std::string path;
};

// Creates the key when it is missing and opens it. Every change to a hive is one read-modify-write
// of its file under a lock beside it ("<hive>.lock"), the new file renamed over the old, so readers
// never see half of one. A change that cannot be written, or to a hive file that exists but is not
// a hive (it is kept as it is), is kRegistryAccessDenied.
std::expected<RegistryKey, long> reg_create_key(RegistryRoot root, std::string_view path);
std::expected<RegistryKey, long> reg_create_subkey(const RegistryKey& key, std::string_view name);

// kRegistryFileNotFound when the key does not exist. The empty path opens the root itself, which
// always exists (for ClassesRoot: the current user's Software\Classes, where changes go).
std::expected<RegistryKey, long> reg_open_key(RegistryRoot root, std::string_view path);
std::expected<RegistryKey, long> reg_open_subkey(const RegistryKey& key, std::string_view name);

// kRegistryFileNotFound when the key has been deleted since it was opened.
long reg_set_string(const RegistryKey& key, std::string_view name, std::string_view value);
long reg_set_dword(const RegistryKey& key, std::string_view name, std::uint32_t value);

// kRegistryFileNotFound when the value is absent or of another type.
std::expected<std::string, long> reg_read_string(const RegistryKey& key, std::string_view name);
std::expected<std::uint32_t, long> reg_read_dword(const RegistryKey& key, std::string_view name);

// The name of the index-th immediate subkey, in name order; kRegistryNoMoreItems past the last.
std::expected<std::string, long> reg_enum_subkey(const RegistryKey& key, std::uint32_t index);

// Deletes a subkey that has no subkeys of its own (kRegistryAccessDenied when it has), with its
// values; kRegistryFileNotFound when it does not exist.
long reg_delete_key(const RegistryKey& parent, std::string_view name);

}  // namespace tavn
