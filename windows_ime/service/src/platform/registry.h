#pragma once
// The registry values the service reads, kept in a small JSON file per hive: the current user's in
// $XDG_CONFIG_HOME/TavnType/registry.json (else ~/.config/...), an object whose members are key
// paths holding objects of value names and numbers. An absent file, key or value is "not found".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace tavn {

inline constexpr std::string_view kPersonalizeKey = R"(Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)";

std::filesystem::path current_user_registry_file();

struct JsonValue;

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
  friend std::shared_ptr<const JsonValue> current_user_hive();
  bool looked_ = false;
  std::shared_ptr<const JsonValue> root_;
};

// A DWORD value of the current user's hive; none when it is not there or is not a number of 32 bits.
std::optional<std::uint32_t> read_user_dword(std::string_view key, std::string_view name);

struct AppsTheme {
  bool found = false;
  std::uint32_t value = 0;
};

// AppsUseLightTheme of the current user.
AppsTheme read_apps_use_light_theme();

}  // namespace tavn
