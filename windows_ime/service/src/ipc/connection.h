#pragma once
// One client of the service's socket as its connection thread holds it. The input session record
// is built for every client, as only the handshake tells what the client is; event and control
// connections use its identity part (role, session_id, process name, paired input session).
#include <cstdint>
#include <memory>

#include "session/input_session.h"
#include "settings/settings_values.h"

namespace tavn {

// Who is at the other end of the socket, from the kernel (SO_PEERCRED), not from anything the
// client says.
struct PeerCredentials {
  std::uint32_t pid = 0;
  std::uint32_t uid = 0;
};

struct Connection {
  std::uint64_t id = 0;
  PeerCredentials peer;
  std::unique_ptr<InputSession> session;
  bool hello_accepted = false;
  // The Tibetan keyboard layout when the connection started or last refreshed its settings.
  BoLayout bo_layout_seen = BoLayout::Monlam;
};

}  // namespace tavn
