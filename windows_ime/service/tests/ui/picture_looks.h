// SPDX-License-Identifier: Apache-2.0
#pragma once
// The looks the tool windows' pictures are written in: zh and ug (right to left), light and dark,
// 96 and 144 DPI, and the file name of a scene in one of them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings_values.h"

namespace tavn::testdata {

struct Look {
  UiLanguage language = UiLanguage::Zh;
  bool dark = false;
  std::uint32_t dpi = 96;
};

inline constexpr std::array<Look, 8> kPictureLooks{{
    {UiLanguage::Zh, false, 96}, {UiLanguage::Zh, false, 144}, {UiLanguage::Zh, true, 96}, {UiLanguage::Zh, true, 144},
    {UiLanguage::Ug, false, 96}, {UiLanguage::Ug, false, 144}, {UiLanguage::Ug, true, 96}, {UiLanguage::Ug, true, 144},
}};

// "<scene>-<zh|ug>-<light|dark>-<dpi>.png"
inline std::string look_picture_name(std::string_view scene, const Look& look) {
  return std::string(scene) + (look.language == UiLanguage::Ug ? "-ug" : "-zh") + (look.dark ? "-dark-" : "-light-") +
         std::to_string(look.dpi) + ".png";
}

}  // namespace tavn::testdata
