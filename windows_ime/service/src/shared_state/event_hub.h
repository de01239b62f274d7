// SPDX-License-Identifier: Apache-2.0
#pragma once
// The queue of server events between every thread of the service and the event channels of the
// input sessions. Owner events go to one shared queue that only the current owner's event channel
// drains; panel results go to a queue of their own for the session that opened the panel, and
// only for the capture it is waiting for. Each registered session has one waiter, a 32-bit wake
// counter on which its event channel sleeps while it long-polls.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine_mgr/engine_events.h"
#include "ime_core/base/poison_lock.h"
#include "ipc/messages.h"
#include "shared_state/ui_handle.h"

namespace tavn {

// The most events the shared queue and each targeted queue hold; the oldest go first.
inline constexpr std::size_t kHubQueueLimit = 16;

struct EventWaiter {
  std::atomic<std::uint32_t> counter{0};
};

struct HubRegistration {
  std::string session_id;
  std::shared_ptr<EventWaiter> waiter;
  // The process at the other end of the input connection (from the socket's peer credentials), so
  // that an event channel can be checked to come from the same process.
  std::uint32_t peer_pid = 0;
};

struct HubState {
  std::deque<ServerEvent> shared_queue;
  std::map<std::uint64_t, HubRegistration> registry;
  std::map<std::uint64_t, ServerEvent> stored_engine_events;
  std::map<std::uint64_t, std::deque<ServerEvent>> targeted_queues;
  std::map<std::uint64_t, std::uint64_t> event_targets;  // connection id -> capture
  // The announcements a session's held keys wait for (CandidatesReady, InputReady), pushed while
  // another session owned the events or queued for an owner that lost the events: they stay that
  // session's, so that no typed key is lost to a change of owner.
  std::map<std::uint64_t, std::deque<ServerEvent>> held_input_queues;
  std::optional<std::uint64_t> owner;
  bool closed = false;
};

// Sessions are their connection ids throughout. A lock left broken by a thread that died holding
// it makes every operation a no-op: events are dropped, lookups answer none, pushes false.
class EventHub final : public EngineEventSink, public InputLanguageAnnouncer {
 public:
  using Clock = std::chrono::steady_clock;

  // Registers an input session under its session_id; another connection registered under the same
  // session_id is unregistered first (its poller wakes and finds nothing), but only when it came
  // from the same peer process: false, and nothing changes, when another process holds the id.
  bool register_input_session(std::uint64_t connection, std::string_view session_id, std::uint32_t peer_pid);
  std::optional<std::uint64_t> find_session_by_id(std::string_view session_id);
  // The session_id a connection is registered under, and its peer's process id, if it is.
  std::optional<std::string> registered_session_id(std::uint64_t connection);
  std::optional<std::uint32_t> registered_peer_pid(std::uint64_t connection);

  // Makes the connection the owner: the previous owner's queued events are dropped (but for the
  // announcements its held keys wait for, which stay its own) and the new owner's stored engine
  // event is queued again.
  void activate_event_session(std::uint64_t connection);
  std::optional<std::uint64_t> current_event_session();
  // Queue an owner event for the connection (when it is the owner) or for whoever is the owner. An
  // announcement held keys wait for (CandidatesReady, InputReady) reaches a registered connection
  // that is not the owner too.
  bool push_session_event(std::uint64_t connection, ServerEvent event);
  bool push_current_event(ServerEvent event);
  // Drops the ActivateLang events still queued for the owner, when the connection is the owner.
  void drop_queued_activations(std::uint64_t connection);
  // Queues the owner's stored engine event again (an event channel paired with it).
  void republish_session_event(std::uint64_t connection);

  // The capture whose panel result the connection waits for; its old results are discarded.
  bool set_event_target(std::uint64_t connection, std::uint64_t capture);
  // Whether a result for capture is still wanted.
  bool register_event_target(std::uint64_t connection, std::uint64_t capture);
  // Delivers one panel result (emoji or translation commit or cancel) for the awaited capture.
  bool post_session_event(std::uint64_t connection, ServerEvent event);

  // The next event for the connection: its panel results first, then what its held keys wait for,
  // then owner events while it is the owner; sleeps until one arrives or the deadline passes. None
  // when it is not registered.
  std::optional<ServerEvent> wait_session_event(std::uint64_t connection, Clock::time_point deadline);

  // Removes the registration (waking its poller), the stored engine event and the session's events.
  void unregister_session_events(std::uint64_t connection);
  // Drops the session's targeted queue and target; an owner stops being one, its queue emptied.
  void drop_session_events(std::uint64_t connection);

  // Stores the newest engine event of a registered session and queues it while it is the owner;
  // an event older than a stored EngineReady is dropped.
  void notify_engine_event(std::uint64_t connection, ServerEvent event);
  void notify_engine_event(std::uint64_t connection, const server_event::EngineReady& event) override;

  // ActivateLang for whoever is the owner.
  void announce_to_current_session(std::string_view code) override;

  // At shutdown: every queue and registration goes (pollers woken); later calls refuse.
  void close();
  // The same, by the name the shutdown uses.
  friend void close_event_hub(EventHub& hub) { hub.close(); }

  // For tests that leave the lock broken.
  PoisonMutex<HubState>& state_for_tests() { return state_; }

 private:
  PoisonMutex<HubState> state_;
};

}  // namespace tavn
