// SPDX-License-Identifier: Apache-2.0
#pragma once
// The file picker's path field: an EDIT child of the settings window over the field's place in
// the picker, holding the path the picker shows. Made, filled, read and destroyed through the
// window system, with the window state let go.
#include <optional>
#include <string>
#include <string_view>

#include "layout/page_layout.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_fonts.h"

namespace tavn::settings_window {

// None when the window system refused it; the picker then goes on without a field.
std::optional<WindowHandle> make_path_field(WindowHandle main_window, const settings_layout::Rect& box, FontHandle font,
                                            std::string_view text);
// Moved to the box (a resize or a new DPI moves the picker).
void place_path_field(WindowHandle field, const settings_layout::Rect& box);
// The text replaced, the caret at its end.
void set_path_field_text(WindowHandle field, std::string_view text);

}  // namespace tavn::settings_window
