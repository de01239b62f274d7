// SPDX-License-Identifier: Apache-2.0
#pragma once
// A provider call that runs out of memory answers E_OUTOFMEMORY, as a COM method must, rather
// than letting the exception reach UI Automation's thread.
#include <new>
#include <utility>

#include "platform/window_system/accessibility.h"

namespace tavn::settings_uia {

template <class Call>
auto out_of_memory_as_error(Call&& call) -> decltype(call()) {
  try {
    return std::forward<Call>(call)();
  } catch (const std::bad_alloc&) {
    return std::unexpected(AutomationError::OutOfMemory);
  }
}

}  // namespace tavn::settings_uia
