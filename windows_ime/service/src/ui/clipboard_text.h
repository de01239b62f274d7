#pragma once
// A UTF-8 text put on the clipboard by a tool window.
#include <string_view>

#include "ime_core/base/result.h"
#include "platform/window_system/message_loop.h"

namespace tavn {

// Opens the clipboard for owner, empties it and sets CF_UNICODETEXT; the error says why (held by
// another program, or the data could not be set).
Result<void> set_clipboard_text(WindowHandle owner, std::string_view text);

}  // namespace tavn
