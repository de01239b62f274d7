// SPDX-License-Identifier: Apache-2.0
#include "ui/tool_window_calls.h"

#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_timers.h"

namespace tavn::tool_calls {
namespace {

// The last error is read as Win32's HRESULT_FROM_WIN32 reads it, as a signed 32-bit value, so a
// code that already is an HRESULT passes through.
HResult code_after(bool succeeded) {
  if (succeeded) return kSOk;
  return failure_code(static_cast<std::int32_t>(get_last_error()));
}

}  // namespace

HResult failure_code(std::int64_t last_error) {
  const HResult code = last_error > 0 ? static_cast<HResult>(0x80070000U | (static_cast<std::uint32_t>(last_error) & 0xFFFFU))
                                      : static_cast<HResult>(last_error);
  return code == 0 ? kFailedWithoutError : code;
}

HResult set_window_pos(WindowHandle window, bool topmost, std::int32_t x, std::int32_t y, std::int32_t cx,
                       std::int32_t cy, std::uint32_t flags) {
  return code_after(tavn::set_window_pos(window, topmost ? ZPlace::Topmost : ZPlace::Top, x, y, cx, cy, flags));
}

HResult kill_timer(WindowHandle window, std::uintptr_t id) { return code_after(tavn::kill_timer(window, id)); }

}  // namespace tavn::tool_calls
