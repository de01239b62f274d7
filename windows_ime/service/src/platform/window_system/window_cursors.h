// SPDX-License-Identifier: Apache-2.0
#pragma once
// Icons and cursors by name: LoadIconW, LoadCursorW, SetCursor and GetCursor. Headless there are
// no pictures, so a handle only names what was loaded ("IDC_ARROW", "IDI_APPLICATION", a
// resource's number as text, ...); the same name always gives the same handle, as shared system
// icons and cursors do.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavn {

struct IconHandle {
  std::uint64_t value = 0;  // 0 never names an icon
  friend auto operator<=>(const IconHandle&, const IconHandle&) = default;
};

struct CursorHandle {
  std::uint64_t value = 0;  // 0: no cursor (SetCursor(NULL) hides it)
  friend auto operator<=>(const CursorHandle&, const CursorHandle&) = default;
};

// None for an empty name.
std::optional<IconHandle> load_icon(std::string_view name);
std::optional<std::string> icon_name(IconHandle icon);

// None for an empty name.
std::optional<CursorHandle> load_cursor(std::string_view name);
std::optional<std::string> cursor_name(CursorHandle cursor);

// Answers the cursor shown before. A handle that names no loaded cursor is ignored (the cursor
// stays), as SetCursor ignores a bad one.
CursorHandle set_cursor(CursorHandle cursor);
// The cursor shown; the null handle before any was set.
CursorHandle current_cursor();

}  // namespace tavn
