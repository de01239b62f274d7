// SPDX-License-Identifier: Apache-2.0
#pragma once
// A heap record handed to a window with a posted message: the window owns it once the post
// succeeds and frees it when it takes the message; until then it is the sender's.
#include <cstdint>
#include <memory>

#include "platform/window_system/message_loop.h"

namespace tavn {

// Posts message to window with the record as lparam. The record comes back only when the post
// fails, so that the caller's scope frees it.
template <class Record>
std::unique_ptr<Record> post_record(WindowHandle window, std::uint32_t message, std::unique_ptr<Record> record) {
  const auto lparam = reinterpret_cast<std::intptr_t>(record.get());
  if (!post_message(window, message, 0, lparam)) return record;
  (void)record.release();  // the window's now
  return nullptr;
}

// The receiver's side: takes ownership of the record an lparam carries.
template <class Record>
std::unique_ptr<Record> adopt_record(std::intptr_t lparam) {
  return std::unique_ptr<Record>(reinterpret_cast<Record*>(lparam));
}

}  // namespace tavn
