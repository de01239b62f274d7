// SPDX-License-Identifier: Apache-2.0
#pragma once
// The registry values the service reads, kept in a small JSON file per hive (registry_hive.h): the
// current user's in $TAVN_REGISTRY_DIR/registry.json when that is set, else
// $XDG_CONFIG_HOME/TavnType/registry.json (else ~/.config/...); the machine's beside it as
// machine-registry.json, else /etc/TavnType/registry.json (registry_keys.h). An absent file, key
// or value is "not found".
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

inline constexpr std::string_view kPersonalizeKey = R"(Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)";

std::filesystem::path current_user_registry_file();

// Frees the memo of the hive's path and the cache of its content, which otherwise live until the
// process ends. Only for a module being unloaded: nothing may read the registry after it.
void release_registry_memory();

// The bytes of a hive file, or the errno that kept them (ENOENT: there is no such file).
std::expected<std::string, int> read_registry_file(const std::filesystem::path& file);

class RegistryHive;

// While one is open on a thread, the current user's hive is looked at once: a key press asks for
// the theme more than once, and one look serves them all, as if a change came just after the
// request. Scopes opened inside it go with the first.
class UserHiveScope {
 public:
  UserHiveScope();
  ~UserHiveScope();
  UserHiveScope(const UserHiveScope&) = delete;
  UserHiveScope& operator=(const UserHiveScope&) = delete;

 private:
  friend std::shared_ptr<const RegistryHive> current_user_hive();
  bool looked_ = false;
  std::shared_ptr<const RegistryHive> hive_;
};

// A REG_SZ value of the hive document bytes: none when they are not a hive, or the key or value is
// absent or not a string.
std::optional<std::string> hive_string_in_document(std::string_view bytes, std::string_view key, std::string_view name);

// The same from the hive file; an unreadable file reads as no hive.
std::optional<std::string> read_hive_string(const std::filesystem::path& hive_file, std::string_view key,
                                            std::string_view name);

// A REG_SZ value of the machine's hive (HKEY_LOCAL_MACHINE), read afresh: the installer may have
// written it a moment ago.
std::optional<std::string> read_machine_string(std::string_view key, std::string_view name);

// A DWORD value of the current user's hive; none when it is not there or is not a number of 32 bits.
std::optional<std::uint32_t> read_user_dword(std::string_view key, std::string_view name);

struct AppsTheme {
  bool found = false;
  std::uint32_t value = 0;
};

// AppsUseLightTheme of the current user.
AppsTheme read_apps_use_light_theme();

}  // namespace tavn
