// SPDX-License-Identifier: Apache-2.0
#pragma once
// The picture on the clipboard as PNG bytes, for the translation page's image input.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/window_system/message_loop.h"

namespace tavn::settings_shell {

// Larger pictures are refused before anything is copied: four bytes a pixel, twice over, would
// otherwise be claimed for whatever another program put there.
inline constexpr std::uint64_t kMaxClipboardPicturePixels = 4'000'000;
// Another program holding the clipboard usually lets go within this.
inline constexpr std::chrono::milliseconds kClipboardRetryDelay{20};

using Sleeper = std::function<void(std::chrono::milliseconds)>;

// Opens the clipboard for window (once more after sleep(kClipboardRetryDelay) when it is held),
// copies its CF_BITMAP as top-down 32-bit pixels, makes them opaque RGBA and encodes them as PNG.
// Nothing when the clipboard stays held, holds no picture, the picture is empty or above
// kMaxClipboardPicturePixels, or the copy or the encoding fails. The clipboard is closed on every
// path that opened it.
std::optional<std::vector<std::uint8_t>> read_clipboard_bitmap(WindowHandle window, const Sleeper& sleep);
// The same, sleeping on the calling thread.
std::optional<std::vector<std::uint8_t>> read_clipboard_bitmap(WindowHandle window);

}  // namespace tavn::settings_shell
