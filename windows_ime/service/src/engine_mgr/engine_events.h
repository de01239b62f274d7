// SPDX-License-Identifier: Apache-2.0
#pragma once
// Where the engine manager tells one session that a load it waited for has ended. The event hub
// is the sink; it keeps the newest event per session and queues it for the current one.
#include <cstdint>

#include "ipc/messages.h"

namespace tavn {

class EngineEventSink {
 public:
  virtual ~EngineEventSink() = default;
  virtual void notify_engine_event(std::uint64_t session_key, const server_event::EngineReady& event) = 0;
};

}  // namespace tavn
