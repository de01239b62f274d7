#pragma once
// The queue of server events for the current input session. Each registered session keeps its
// newest event, so a session that becomes current is told what it missed; an EngineReady never
// replaces one of a later bind.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine_mgr/engine_events.h"
#include "ime_core/base/poison_lock.h"
#include "ipc/messages.h"

namespace tavn {

struct HubSession {
  std::atomic<std::uint32_t> waiter{0};  // incremented and woken for every queued event
};

struct HubState {
  std::unordered_map<std::uint64_t, std::shared_ptr<HubSession>> sessions;
  std::unordered_map<std::uint64_t, ServerEvent> kept;
  std::optional<std::uint64_t> current;
  std::deque<ServerEvent> queue;  // of the current session
};

class EventHub final : public EngineEventSink {
 public:
  std::shared_ptr<HubSession> register_session(std::uint64_t session_key);
  // The session becomes current; its kept event is queued again.
  void set_current_session(std::uint64_t session_key);
  void notify_engine_event(std::uint64_t session_key, const server_event::EngineReady& event) override;
  std::vector<ServerEvent> take_queued();
  std::optional<ServerEvent> kept_event(std::uint64_t session_key);

 private:
  PoisonMutex<HubState> state_;
};

}  // namespace tavn
