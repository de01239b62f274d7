// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the native text fields over the frame hold, drawn into a picture of the frame: on this
// window system the fields draw nothing of their own, so a picture of the window for people to
// look at gets their texts here, where the page draws their hints when empty.
#include <expected>
#include <filesystem>
#include <string>

#include "gfx/pixmap.h"
#include "window/window_state.h"

namespace tavn::settings_window {

void draw_field_texts(SettingsWindowState& state, Pixmap& frame);

// The window's frame as this thread's state paints it, with its fields' texts, as a PNG file.
std::expected<void, std::string> write_frame_with_field_texts(const std::filesystem::path& path);

}  // namespace tavn::settings_window
