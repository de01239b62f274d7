// SPDX-License-Identifier: Apache-2.0
// A module whose only code is a window procedure, so that nothing but the references taken on it
// keeps it loaded once its loader closes it (it holds no C++ library state that would pin it).
#include <cstdint>

#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_types.h"

extern "C" std::intptr_t tavn_referenced_module_procedure(tavn::WindowHandle, std::uint32_t message, std::uintptr_t,
                                                          std::intptr_t) {
  if (message == tavn::kWmNcCreate) return 1;
  return message == tavn::kWmUser ? 77 : 0;
}
