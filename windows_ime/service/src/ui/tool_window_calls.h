// SPDX-License-Identifier: Apache-2.0
#pragma once
// The two window calls the tool windows make whose failure they report as a number: 0 for
// success, else the HRESULT form of the last error.
#include <cstdint>

#include "platform/window_system/system_errors.h"
#include "platform/window_system/message_loop.h"

namespace tavn::tool_calls {

// The fallback for a call that failed and left no error to report.
inline constexpr HResult kFailedWithoutError = 1398755147;

// e > 0: 0x80070000 | (e & 0xFFFF); e ≤ 0 as it is; and kFailedWithoutError where that is 0.
HResult failure_code(std::int64_t last_error);

// SetWindowPos above every window that is not topmost (topmost: above those too).
HResult set_window_pos(WindowHandle window, bool topmost, std::int32_t x, std::int32_t y, std::int32_t cx,
                       std::int32_t cy, std::uint32_t flags);
HResult kill_timer(WindowHandle window, std::uintptr_t id);

}  // namespace tavn::tool_calls
