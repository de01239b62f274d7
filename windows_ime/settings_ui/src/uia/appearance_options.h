// SPDX-License-Identifier: Apache-2.0
#pragma once
// The appearance page's three choice groups as the window's option message numbers them, and the
// option ids of their nodes.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::settings_uia {

enum class AppearanceGroup : std::uint8_t { Skin = 0, Backdrop = 1, AppTheme = 2 };

struct AppearanceOption {
  AppearanceGroup group = AppearanceGroup::Skin;
  std::uint32_t index = 0;
  friend bool operator==(const AppearanceOption&, const AppearanceOption&) = default;
};

// The option whose key is exactly id; none for any other id.
std::optional<AppearanceOption> parse_appearance_option(std::string_view id);

// "skin", "backdrop" or "app_theme": the id of the group's container node.
std::string_view appearance_group_id(AppearanceGroup group);
// The group whose container id is exactly id.
std::optional<AppearanceGroup> appearance_group_of_container(std::string_view id);
std::uint32_t appearance_option_count(AppearanceGroup group);

}  // namespace tavn::settings_uia
