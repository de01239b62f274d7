// SPDX-License-Identifier: Apache-2.0
#pragma once
// GUID as COM lays it out, and the registry form StringFromGUID2 writes: braces, 8-4-4-4-12
// upper-case hexadecimal digits, 38 characters.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tip/com/hresult.h"

namespace tavn::com {

struct GUID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0;
  std::uint16_t Data3 = 0;
  std::array<std::uint8_t, 8> Data4{};
  friend bool operator==(const GUID&, const GUID&) = default;
};

inline constexpr std::size_t kGuidStringLength = 38;

// The registry form; also StringFromGUID2's text without its terminating NUL.
std::u16string guid_text(const GUID& guid);
std::string guid_utf8(const GUID& guid);
// The registry form read back, in either letter case; none for anything else.
std::optional<GUID> parse_guid(std::string_view text);

// StringFromGUID2: writes the text and a NUL into buffer; the characters written, NUL included
// (39), or 0 when the buffer holds fewer than 39.
int StringFromGUID2(const GUID& guid, char16_t* buffer, int capacity);

// CoCreateGuid: a random version-4 GUID from the system's random source.
HRESULT CoCreateGuid(GUID* guid);

}  // namespace tavn::com
