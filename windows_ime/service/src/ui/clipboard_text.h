#pragma once
// A UTF-8 text put on the clipboard by a tool window.
#include <string_view>

#include "ime_core/base/result.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

inline constexpr std::string_view kClipboardBusyText = "剪贴板被其他程序占用";
inline constexpr std::string_view kClipboardWriteFailed = "写入剪贴板失败";

// Opens the clipboard for owner (one try), empties it and sets CF_UNICODETEXT, ill-formed UTF-8
// as U+FFFD; the error says why: "剪贴板被其他程序占用" when it cannot be opened, "写入剪贴板失败"
// when it could not be emptied or the text not set.
Result<void> set_clipboard_text(WindowHandle owner, std::string_view text);

}  // namespace tavn
