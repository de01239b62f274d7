/*
 * Passes engine events to the current session through one queue and remembers the latest accepted
 * event of each registered session. Registering comes first, since events for an unknown key are
 * dropped. Events of a session that is not current are only kept, and are queued when it becomes
 * current. All of this state sits behind one lock, held for the whole of each method.
 */
#include "session/event_hub.h"

#include <iterator>
#include <utility>

namespace tavn {
namespace {

// The count changes before the notify because a thread waiting on an atomic goes back to sleep if
// it still sees the old value.
void wake(HubSession& session) {
  session.waiter.fetch_add(1);
  session.waiter.notify_all();
}

}  // namespace

std::shared_ptr<HubSession> EventHub::register_session(std::uint64_t session_key) {
  auto state = state_.lock_ignoring_poison();
  auto& slot = state->sessions[session_key];
  // Registering a key again returns the same HubSession, so earlier holders are still woken.
  if (!slot) slot = std::make_shared<HubSession>();
  return slot;
}

void EventHub::set_current_session(std::uint64_t session_key) {
  auto state = state_.lock_ignoring_poison();
  state->current = session_key;
  // Whatever the previous session left unread is dropped, as the queue carries no session key.
  state->queue.clear();
  auto kept = state->kept.find(session_key);
  auto session = state->sessions.find(session_key);
  if (kept != state->kept.end() && session != state->sessions.end()) {
    state->queue.push_back(kept->second);
    wake(*session->second);
  }
}

void EventHub::notify_engine_event(std::uint64_t session_key, const server_event::EngineReady& event) {
  auto state = state_.lock_ignoring_poison();
  auto session = state->sessions.find(session_key);
  if (session == state->sessions.end()) return;
  auto kept = state->kept.find(session_key);
  if (kept != state->kept.end()) {
    // With generation 5 kept, an event of 4 is neither kept nor queued, while another 5 replaces
    // the first.
    if (const auto* ready = std::get_if<server_event::EngineReady>(&kept->second);
        ready && ready->generation > event.generation) {
      return;
    }
    kept->second = ServerEvent(event);
  } else {
    state->kept.emplace(session_key, ServerEvent(event));
  }
  if (state->current == session_key) {
    state->queue.push_back(ServerEvent(event));
    wake(*session->second);
  }
}

std::vector<ServerEvent> EventHub::take_queued() {
  auto state = state_.lock_ignoring_poison();
  // Draining empties only the queue; the kept copies stay for kept_event and a later switch.
  std::vector<ServerEvent> out(std::make_move_iterator(state->queue.begin()), std::make_move_iterator(state->queue.end()));
  state->queue.clear();
  return out;
}

std::optional<ServerEvent> EventHub::kept_event(std::uint64_t session_key) {
  auto state = state_.lock_ignoring_poison();
  auto kept = state->kept.find(session_key);
  if (kept == state->kept.end()) return std::nullopt;
  return kept->second;
}

}  // namespace tavn
