// SPDX-License-Identifier: Apache-2.0
#pragma once
// The fixed identities of the text service: its class, its profiles and the constant block they
// share with the display attribute, the preserved keys and the language bar item.
#include <string_view>

#include "tip/com/guid.h"

namespace tavn::tip {

// 8E2A6F31-4C7B-4E0A-9B1D-2F5C7A93xxxx: every identity of the block differs in its last digits.
inline constexpr com::GUID tavn_guid(std::uint16_t last) {
  return com::GUID{0x8E2A6F31, 0x4C7B, 0x4E0A,
                   {0x9B, 0x1D, 0x2F, 0x5C, 0x7A, 0x93, static_cast<std::uint8_t>(last >> 8),
                    static_cast<std::uint8_t>(last & 0xFF)}};
}

inline constexpr com::GUID kTextServiceClsid = tavn_guid(0x0001);
inline constexpr std::string_view kTextServiceClsidText = "{8E2A6F31-4C7B-4E0A-9B1D-2F5C7A930001}";
inline constexpr com::GUID kProfileMvf = tavn_guid(0x0102);
inline constexpr com::GUID kProfileMnCyrl = tavn_guid(0x0103);
inline constexpr com::GUID kProfileZh = tavn_guid(0x0106);
// In the block but read by nothing of the module.
inline constexpr com::GUID kProfileReserved1 = tavn_guid(0x0101);
inline constexpr com::GUID kProfileReserved4 = tavn_guid(0x0104);
inline constexpr com::GUID kProfileReserved5 = tavn_guid(0x0105);
inline constexpr com::GUID kComposingAttributeGuid = tavn_guid(0x0201);
// The preserved keys are 0x0301 to 0x030B.
inline constexpr com::GUID preserved_key_guid(int index) { return tavn_guid(static_cast<std::uint16_t>(0x0301 + index)); }
inline constexpr int kPreservedKeyGuidCount = 11;
inline constexpr com::GUID kLangBarItemGuid{0x2C77A81E, 0x71FF, 0x4B0B, {0xA2, 0xF1, 0x3A, 0x1B, 0x0F, 0x0A, 0x9D, 0x96}};

}  // namespace tavn::tip
