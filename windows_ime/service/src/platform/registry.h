#pragma once
// The registry values the service reads, kept in a small JSON file per hive: the current user's in
// $XDG_CONFIG_HOME/TavnType/registry.json (else ~/.config/...), an object whose members are key
// paths holding objects of value names and numbers. An absent file, key or value is "not found".
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace tavn {

inline constexpr std::string_view kPersonalizeKey = R"(Software\Microsoft\Windows\CurrentVersion\Themes\Personalize)";

std::filesystem::path current_user_registry_file();

// A DWORD value of the current user's hive; none when it is not there or is not a number of 32 bits.
std::optional<std::uint32_t> read_user_dword(std::string_view key, std::string_view name);

struct AppsTheme {
  bool found = false;
  std::uint32_t value = 0;
};

// AppsUseLightTheme of the current user.
AppsTheme read_apps_use_light_theme();

}  // namespace tavn
