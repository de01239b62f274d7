// SPDX-License-Identifier: Apache-2.0
#pragma once
// The catalog keys of the appearance page's option tables, in the order of each setting's stored
// value: what the options show, and the names of their focus and accessibility ids.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavn::settings_model {

inline constexpr std::array<std::string_view, 4> kAppThemeKeys = {"choice.apptheme.minimal", "choice.apptheme.paper",
                                                                  "choice.apptheme.indigo", "choice.apptheme.pine"};
inline constexpr std::array<std::string_view, 12> kBackdropKeys = {
    "backdrop.none",   "backdrop.grassland", "backdrop.snowland", "backdrop.tianshan",
    "backdrop.desert", "backdrop.starry",    "backdrop.aurora",   "backdrop.mist",
    "backdrop.linen",  "backdrop.tide",      "backdrop.dusk",     "backdrop.garden"};
inline constexpr std::array<std::string_view, 13> kSkinKeys = {
    "skin.paper",     "skin.indigo",   "skin.pine",         "skin.sand",        "skin.minimal",
    "skin.grassland", "skin.snowland", "skin.tianshan",     "skin.desert",      "skin.starry",
    "skin.cloud_bubble", "skin.mint_bubble", "skin.berry_bubble"};

// The option's catalog key for the rows "skin", "backdrop" and "app_theme"; none for another row
// or an index past the table.
std::optional<std::string_view> choice_option_text(std::string_view row_id, std::uint64_t index);

}  // namespace tavn::settings_model
