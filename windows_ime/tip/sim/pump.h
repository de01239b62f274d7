// SPDX-License-Identifier: Apache-2.0
#pragma once
// The host's turn of the application's message loop: the queued edit sessions run, in order,
// then the calling thread's pending window messages are dispatched to their windows' procedures,
// and so on until neither is left (a message may queue a session and a session may post a
// message). A quit stays for the real loop: the pump puts it back and stops.
//
// Each key message taken goes to the keys function first (the framework's key sink, the
// application's accelerators), which answers whether it goes on to TranslateMessage and the
// window.
#include <cstddef>
#include <functional>

#include "platform/window_system/message_loop.h"
#include "sim/edit_sessions.h"

namespace tavn::sim {

struct PumpResult {
  std::size_t sessions = 0;
  std::size_t messages = 0;  // taken from the queue, a key that went no further too
};

// True: the key message goes on to the window.
using KeyGate = std::function<bool(const WindowMessage&)>;

PumpResult pump(EditSessions& sessions);
PumpResult pump(EditSessions& sessions, const KeyGate& keys);

}  // namespace tavn::sim
