// SPDX-License-Identifier: Apache-2.0
#pragma once
// A key the host's thread takes from its queue, offered to the text service's key event sink
// before the application sees it, as the framework does: the test call first, and only when the
// sink claims the key in it (a success and eaten TRUE) the real call, whose eaten TRUE (with a
// success) keeps the key from the window.
#include <cstdint>

#include "platform/window_system/message_loop.h"
#include "tip/com/com_ptr.h"
#include "tip/tsf/sinks.h"

namespace tavn::sim {

using com::HRESULT;
using tsf::BOOL;

// A key as the host presses it: the virtual key, and its scan code (0: the US layout's, with the
// layout's extended bit) and whether it is an extended key.
struct KeyStroke {
  std::uint32_t vk = 0;
  std::uint32_t scan = 0;
  bool extended = false;
};

// What became of one key message. A call not made leaves its result S_OK and its eaten FALSE.
struct KeyOffer {
  std::uint32_t message = 0;  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN or WM_SYSKEYUP
  std::uintptr_t wparam = 0;
  std::intptr_t lparam = 0;
  // A preserved combination's press: OnPreservedKey of its holder came first; eaten, the key went
  // no further.
  bool preserved = false;
  HRESULT preserved_result = com::S_OK;
  BOOL preserved_eaten = com::FALSE;
  bool offered = false;  // a key event sink was there to ask
  HRESULT test_result = com::S_OK;
  BOOL test_eaten = com::FALSE;
  bool real_called = false;
  HRESULT real_result = com::S_OK;
  BOOL eaten = com::FALSE;
  // Taken by the application's accelerator table (its command sent): neither translated nor
  // dispatched.
  bool accelerator = false;
  bool reached_window = false;  // translated and dispatched to a window that still lives
};

bool is_key_message(std::uint32_t message);

// Offers the key message to sink (null: not offered) with context (may be null); reached_window
// is left for the caller.
KeyOffer offer_key(tsf::ITfKeyEventSink* sink, tsf::ITfContext* context, const WindowMessage& message);
// The preserved key or the real call succeeded with eaten TRUE: the message goes no further.
bool eaten_by_sink(const KeyOffer& offer);

}  // namespace tavn::sim
