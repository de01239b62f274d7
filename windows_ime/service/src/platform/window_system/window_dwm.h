// SPDX-License-Identifier: Apache-2.0
#pragma once
// The desktop window manager's per-window settings: DwmSetWindowAttribute and
// DwmExtendFrameIntoClientArea, and whether it composes the desktop at all. Headless nothing composes, so each window's settings are kept as
// given for tests to read back; a window's records go with it.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/system_errors.h"

namespace tavn {

// DWMWINDOWATTRIBUTE values the programs set.
inline constexpr std::uint32_t kDwmwaUseImmersiveDarkMode = 20;
inline constexpr std::uint32_t kDwmwaWindowCornerPreference = 33;
inline constexpr std::uint32_t kDwmwaBorderColor = 34;
inline constexpr std::uint32_t kDwmwaSystemBackdropType = 38;
// DWM_WINDOW_CORNER_PREFERENCE.
inline constexpr std::uint32_t kDwmwcpRound = 2;

struct DwmMargins {
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t top = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const DwmMargins&, const DwmMargins&) = default;
};

// False for a window that is gone or an empty value. Setting an attribute again replaces it.
bool dwm_set_window_attribute(WindowHandle window, std::uint32_t attribute, std::span<const std::uint8_t> value);
// The bytes last set; none when never set or the window is gone.
std::optional<std::vector<std::uint8_t>> dwm_window_attribute(WindowHandle window, std::uint32_t attribute);

// False for a window that is gone.
bool dwm_extend_frame_into_client_area(WindowHandle window, DwmMargins margins);
// The margins last set; none when never set or the window is gone.
std::optional<DwmMargins> dwm_frame_margins(WindowHandle window);

// DwmIsCompositionEnabled: S_OK with *enabled the composition flag (on unless a test turns it
// off); a scripted failure (FailingCall::DwmComposition) answers its code and leaves *enabled
// unset; E_INVALIDARG for a null enabled.
HResult dwm_is_composition_enabled(bool* enabled);
// For tests: the composition flag. A change sends WM_DWMCOMPOSITIONCHANGED to every top-level
// window, as the system broadcasts it; a window that does not answer within a second is skipped.
void set_dwm_composition(bool enabled);
// The flag as the desktop keeps it, for the layer's own drawing (never a scripted failure).
bool dwm_composes();

}  // namespace tavn
