// SPDX-License-Identifier: Apache-2.0
#pragma once
// The window facts the native editor bridge asks of the window system besides the focus and the
// thread (foreground_grant.h, host_window.h) and the root (host_key_replay.h).
#include <cstdint>

namespace tavn::tip {

// GetForegroundWindow; 0 when none.
std::uint64_t foreground_window();
// Its class name (GetClassNameW, 64 characters) is "Scintilla", ignoring case.
bool is_scintilla_window(std::uint64_t window);
// IsChild: window lies inside parent (a child or a child's child).
bool is_child_window(std::uint64_t parent, std::uint64_t window);

}  // namespace tavn::tip
