#include "ui/clipboard_text.h"

#include "ime_core/base/utf8.h"
#include "platform/window_system/clipboard.h"
#include "ui/clipboard_session.h"

namespace tavn {

Result<void> set_clipboard_text(WindowHandle owner, std::string_view text) {
  if (!open_clipboard(owner)) return fail(std::string(kClipboardBusyText));
  const ClipboardSession session;
  if (!empty_clipboard() || !set_clipboard_text(utf16_units_next(text))) return fail(std::string(kClipboardWriteFailed));
  return {};
}

}  // namespace tavn
