// SPDX-License-Identifier: Apache-2.0
#include "ui/clipboard_text.h"

#include <string>

#include "ime_core/base/utf8.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/system_errors.h"
#include "ui/clipboard_capture.h"
#include "ui/clipboard_session.h"

namespace tavn {
namespace {

std::string with_last_error(std::string_view text) {
  return std::string(text) + hresult_message(hresult_from_win32(get_last_error()));
}

}  // namespace

Result<void> set_clipboard_text(WindowHandle owner, std::string_view text) {
  std::u16string units = utf16_units_next(text);
  if (!copy_to_clipboard_retry(owner)) return fail(std::string(kClipboardBusyText));
  const ClipboardSession session;
  if (!empty_clipboard()) return fail(with_last_error(kClipboardEmptyFailed));
  if (!set_clipboard_text(std::move(units))) return fail(with_last_error(kClipboardSetFailed));
  return {};
}

}  // namespace tavn
