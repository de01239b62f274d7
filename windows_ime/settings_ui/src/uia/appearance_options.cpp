// SPDX-License-Identifier: Apache-2.0
#include "uia/appearance_options.h"

#include <array>

#include "model/choice_options.h"

namespace tavn::settings_uia {
namespace {

// Turns option and container ids into a group and index by searching forward tables, with no
// separate reverse map to keep in step. Container lookup compares against the names the switch
// below returns, and option parsing walks the groups in this order and each group's keys from 0. A
// group left out here would still have a name and a count, but no id would ever resolve to it.
constexpr std::array<AppearanceGroup, 3> kGroups = {AppearanceGroup::Skin, AppearanceGroup::Backdrop,
                                                    AppearanceGroup::AppTheme};

}  // namespace

std::string_view appearance_group_id(AppearanceGroup group) {
  switch (group) {
    case AppearanceGroup::Skin: return "skin";
    case AppearanceGroup::Backdrop: return "backdrop";
    case AppearanceGroup::AppTheme: return "app_theme";
  }
  return {};
}

std::optional<AppearanceGroup> appearance_group_of_container(std::string_view id) {
  for (const AppearanceGroup group : kGroups) {
    if (appearance_group_id(group) == id) return group;
  }
  return std::nullopt;
}

std::uint32_t appearance_option_count(AppearanceGroup group) {
  switch (group) {
    case AppearanceGroup::Skin: return static_cast<std::uint32_t>(settings_model::kSkinKeys.size());
    case AppearanceGroup::Backdrop: return static_cast<std::uint32_t>(settings_model::kBackdropKeys.size());
    case AppearanceGroup::AppTheme: return static_cast<std::uint32_t>(settings_model::kAppThemeKeys.size());
  }
  return 0;
}

std::optional<AppearanceOption> parse_appearance_option(std::string_view id) {
  for (const AppearanceGroup group : kGroups) {
    const std::string_view row = appearance_group_id(group);
    for (std::uint32_t index = 0; index < appearance_option_count(group); ++index) {
      // The container id doubles as the row key for the option texts. A match on the "backdrop"
      // row at index 2 returns {Backdrop, 2}; the first match wins.
      if (settings_model::choice_option_text(row, index) == id) return AppearanceOption{group, index};
    }
  }
  return std::nullopt;
}

}  // namespace tavn::settings_uia
