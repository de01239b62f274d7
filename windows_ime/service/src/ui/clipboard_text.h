// SPDX-License-Identifier: Apache-2.0
#pragma once
// A UTF-8 text put on the clipboard by a tool window.
#include <string_view>

#include "ime_core/base/result.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

inline constexpr std::string_view kClipboardBusyText = "剪贴板被其他程序占用";
inline constexpr std::string_view kClipboardEmptyFailed = "清空剪贴板失败：";
inline constexpr std::string_view kClipboardSetFailed = "写剪贴板失败：";

// Opens the clipboard for owner (five tries 20 ms apart, copy_to_clipboard_retry), empties it and
// sets CF_UNICODETEXT, ill-formed UTF-8 as U+FFFD, and closes it again. The error says why:
// "剪贴板被其他程序占用" when it stays closed, "清空剪贴板失败：" or "写剪贴板失败：" followed by the
// system's message for the last error when emptying or setting is refused.
Result<void> set_clipboard_text(WindowHandle owner, std::string_view text);

}  // namespace tavn
