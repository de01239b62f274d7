// SPDX-License-Identifier: Apache-2.0
#pragma once
// The application's accelerator table, as TranslateAccelerator matches it in the message loop:
// WM_KEYDOWN of A, C, V or Z with Ctrl down and Shift, Alt and Win up is a document command.
#include <cstdint>
#include <optional>

#include "platform/window_system/message_loop.h"
#include "sim/document_commands.h"

namespace tavn::sim {

// The command the key message stands for, the modifiers as GetKeyState answers now; none for any
// other message, key or modifiers.
std::optional<std::uint16_t> accelerator_command(const WindowMessage& message);

// WM_COMMAND's wparam as an accelerator sends it: the command in the low word, 1 in the high one.
std::uintptr_t accelerator_command_wparam(std::uint16_t command);

}  // namespace tavn::sim
