#pragma once
// The host's turn of the application's message loop: the queued edit sessions run, in order,
// then the calling thread's pending window messages are dispatched to their windows' procedures,
// and so on until neither is left (a message may queue a session and a session may post a
// message). A quit stays for the real loop: the pump puts it back and stops.
#include <cstddef>

#include "sim/edit_sessions.h"

namespace tavn::sim {

struct PumpResult {
  std::size_t sessions = 0;
  std::size_t messages = 0;
};

PumpResult pump(EditSessions& sessions);

}  // namespace tavn::sim
