// SPDX-License-Identifier: Apache-2.0
#pragma once
// One client of the service's socket as its connection thread holds it. The input session record
// is built for every client, as only the handshake tells what the client is; event and control
// connections use its identity part (role, session_id, process name, paired input session).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "session/input_session.h"
#include "settings/settings_values.h"

namespace tavn {

// Who is at the other end of the socket, from the kernel (SO_PEERCRED), not from anything the
// client says.
struct PeerCredentials {
  std::uint32_t pid = 0;
  std::uint32_t uid = 0;
};

// How an event connection waits for the next event of its paired input session, at most `wait`
// long: none when the time ran out or the hub has nothing for that session.
using SessionEventWait =
    std::function<std::optional<ServerEvent>(EventHub& hub, std::uint64_t paired, std::chrono::milliseconds wait)>;

struct Connection {
  std::uint64_t id = 0;
  PeerCredentials peer;
  std::unique_ptr<InputSession> session;
  bool hello_accepted = false;
  // The Tibetan keyboard layout when the connection started or last refreshed its settings.
  BoLayout bo_layout_seen = BoLayout::Monlam;
  // PollEvent's wait; none: the hub's own on the steady clock. Tests put theirs in, so that
  // long polls are checked without waiting them out.
  SessionEventWait wait_event;
};

}  // namespace tavn
