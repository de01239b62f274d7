// SPDX-License-Identifier: Apache-2.0
#include "platform/scintilla_calls.h"

#include <algorithm>
#include <limits>

#include "platform/window_system/message_loop.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip {

std::int64_t scintilla_call(std::uint64_t window, std::uint32_t message, std::uint64_t wparam, std::int64_t lparam) {
  return send_message(WindowHandle{window}, message, static_cast<std::uintptr_t>(wparam),
                      static_cast<std::intptr_t>(lparam));
}

std::int64_t scintilla_text_range(std::uint64_t window, std::int64_t start, std::int64_t end, std::string& bytes) {
  bytes.clear();
  if (start < 0 || end < start || end - start >= std::numeric_limits<std::int32_t>::max()) return -1;
  // The editor writes a zero after the bytes.
  std::string buffer(static_cast<std::size_t>(end - start) + 1, '\0');
  scintilla::TextRangeFull range{start, end, buffer.data()};
  const std::int64_t count = scintilla_call(window, scintilla::kSciGetTextRangeFull, 0,
                                            static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&range)));
  if (count > 0) bytes.assign(buffer.data(), static_cast<std::size_t>(std::min(count, end - start)));
  return count;
}

void scintilla_replace_selection(std::uint64_t window, const std::string& bytes) {
  (void)scintilla_call(window, scintilla::kSciReplaceSel, 0,
                       static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(bytes.c_str())));
}

ScintillaNotice scintilla_notice(std::intptr_t lparam) {
  const auto* notification = reinterpret_cast<const scintilla::Notification*>(lparam);
  if (notification == nullptr) return {};
  return ScintillaNotice{notification->header.from, notification->header.code, notification->modification_type};
}

}  // namespace tavn::tip
