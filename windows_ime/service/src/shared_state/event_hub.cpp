// SPDX-License-Identifier: Apache-2.0
#include "shared_state/event_hub.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "platform/address_wait.h"

namespace tavn {
namespace {

using namespace server_event;

void wake(EventWaiter& waiter) {
  waiter.counter.fetch_add(1);
  wake_by_address_all(waiter.counter);
}

void wake_session(HubState& state, std::uint64_t connection) {
  auto entry = state.registry.find(connection);
  if (entry != state.registry.end()) wake(*entry->second.waiter);
}

// Whether a queued event gives way to the one being pushed.
bool replaced_by(const ServerEvent& queued, const ServerEvent& pushed) {
  if (queued.index() != pushed.index()) return false;
  if (const auto* voice = std::get_if<VoiceRevision>(&pushed)) {
    const auto& old = std::get<VoiceRevision>(queued);
    return voice->revision != 0 && old.revision != 0 && old.capture == voice->capture;
  }
  return std::holds_alternative<EngineReady>(pushed) || std::holds_alternative<CandidatesReady>(pushed) ||
         std::holds_alternative<ActivateLang>(pushed);
}

void push_coalesced(std::deque<ServerEvent>& queue, ServerEvent event) {
  std::erase_if(queue, [&](const ServerEvent& queued) { return replaced_by(queued, event); });
  while (queue.size() >= kHubQueueLimit) queue.pop_front();
  queue.push_back(std::move(event));
}

void push_shared(HubState& state, ServerEvent event) { push_coalesced(state.shared_queue, std::move(event)); }

// What a session's held keys wait for: the page they select on, the confirmation they follow.
bool is_held_input_announcement(const ServerEvent& event) {
  return std::holds_alternative<CandidatesReady>(event) || std::holds_alternative<InputReady>(event);
}

// The owner's held-input announcements still queued become its own before its queue goes.
void keep_held_input_announcements(HubState& state) {
  if (!state.owner || !state.registry.contains(*state.owner)) return;
  for (ServerEvent& event : state.shared_queue) {
    if (is_held_input_announcement(event)) push_coalesced(state.held_input_queues[*state.owner], std::move(event));
  }
}

void push_for_owner(HubState& state, std::uint64_t connection, ServerEvent event) {
  push_shared(state, std::move(event));
  wake_session(state, connection);
}

bool is_panel_result(const ServerEvent& event) {
  return std::holds_alternative<EmojiPanelCommit>(event) || std::holds_alternative<EmojiPanelCancel>(event) ||
         std::holds_alternative<TranslationPanelCommit>(event) ||
         std::holds_alternative<TranslationPanelCancel>(event);
}

std::uint64_t capture_of(const ServerEvent& event) {
  return std::visit(
      [](const auto& value) -> std::uint64_t {
        if constexpr (requires { value.capture; }) {
          return value.capture;
        } else {
          return 0;
        }
      },
      static_cast<const ServerEvent::Base&>(event));
}

std::uint64_t engine_event_generation(const ServerEvent& event) {
  const auto* ready = std::get_if<EngineReady>(&event);
  return ready != nullptr ? ready->generation : 0;
}

void drop_events_of(HubState& state, std::uint64_t connection) {
  state.targeted_queues.erase(connection);
  state.event_targets.erase(connection);
  state.held_input_queues.erase(connection);
  if (state.owner == connection) {
    state.owner.reset();
    state.shared_queue.clear();
  }
}

void unregister(HubState& state, std::uint64_t connection) {
  if (auto entry = state.registry.find(connection); entry != state.registry.end()) {
    wake(*entry->second.waiter);
    state.registry.erase(entry);
  }
  state.stored_engine_events.erase(connection);
  drop_events_of(state, connection);
}

std::chrono::milliseconds remaining_rounded_up(EventHub::Clock::time_point deadline) {
  const auto left = deadline - EventHub::Clock::now();
  auto millis = std::chrono::ceil<std::chrono::milliseconds>(left);
  return std::max(millis, std::chrono::milliseconds(0));
}

}  // namespace

bool EventHub::register_input_session(std::uint64_t connection, std::string_view session_id,
                                      std::uint32_t peer_pid) {
  auto state = state_.lock();
  if (!state || (*state)->closed) return true;
  HubState& hub = **state;
  for (const auto& [other, entry] : hub.registry) {
    if (entry.session_id != session_id) continue;
    if (other == connection) return true;
    // Checked under the same lock as the take-over, so no other registration slips in between.
    if (entry.peer_pid != peer_pid) return false;
    unregister(hub, other);
    break;
  }
  // An entry of this connection under another session_id is replaced; its waiter goes unwoken.
  hub.registry.insert_or_assign(connection,
                                HubRegistration{std::string(session_id), std::make_shared<EventWaiter>(), peer_pid});
  return true;
}

std::optional<std::uint64_t> EventHub::find_session_by_id(std::string_view session_id) {
  auto state = state_.lock();
  if (!state) return std::nullopt;
  for (const auto& [connection, entry] : (*state)->registry) {
    if (entry.session_id == session_id) return connection;
  }
  return std::nullopt;
}

std::optional<std::string> EventHub::registered_session_id(std::uint64_t connection) {
  auto state = state_.lock();
  if (!state) return std::nullopt;
  auto entry = (*state)->registry.find(connection);
  if (entry == (*state)->registry.end()) return std::nullopt;
  return entry->second.session_id;
}

std::optional<std::uint32_t> EventHub::registered_peer_pid(std::uint64_t connection) {
  auto state = state_.lock();
  if (!state) return std::nullopt;
  auto entry = (*state)->registry.find(connection);
  if (entry == (*state)->registry.end()) return std::nullopt;
  return entry->second.peer_pid;
}

void EventHub::activate_event_session(std::uint64_t connection) {
  auto state = state_.lock();
  if (!state) return;
  HubState& hub = **state;
  if (hub.owner == connection) return;
  keep_held_input_announcements(hub);
  hub.owner = connection;
  hub.shared_queue.clear();
  if (auto stored = hub.stored_engine_events.find(connection); stored != hub.stored_engine_events.end()) {
    push_for_owner(hub, connection, stored->second);
  }
}

std::optional<std::uint64_t> EventHub::current_event_session() {
  auto state = state_.lock();
  if (!state) return std::nullopt;
  return (*state)->owner;
}

bool EventHub::push_session_event(std::uint64_t connection, ServerEvent event) {
  auto state = state_.lock();
  if (!state || (*state)->closed) return false;
  HubState& hub = **state;
  if (hub.owner == connection) {
    push_for_owner(hub, connection, std::move(event));
    return true;
  }
  if (!is_held_input_announcement(event) || !hub.registry.contains(connection)) return false;
  push_coalesced(hub.held_input_queues[connection], std::move(event));
  wake_session(hub, connection);
  return true;
}

bool EventHub::push_current_event(ServerEvent event) {
  auto state = state_.lock();
  if (!state || (*state)->closed || !(*state)->owner) return false;
  push_for_owner(**state, *(*state)->owner, std::move(event));
  return true;
}

void EventHub::drop_queued_activations(std::uint64_t connection) {
  auto state = state_.lock();
  if (!state || (*state)->owner != connection) return;
  std::erase_if((*state)->shared_queue,
                [](const ServerEvent& event) { return std::holds_alternative<server_event::ActivateLang>(event); });
}

void EventHub::republish_session_event(std::uint64_t connection) {
  auto state = state_.lock();
  if (!state) return;
  HubState& hub = **state;
  if (hub.owner != connection) return;
  if (auto stored = hub.stored_engine_events.find(connection); stored != hub.stored_engine_events.end()) {
    push_for_owner(hub, connection, stored->second);
  }
}

bool EventHub::set_event_target(std::uint64_t connection, std::uint64_t capture) {
  auto state = state_.lock();
  if (!state || (*state)->closed || !(*state)->registry.contains(connection)) return false;
  (*state)->event_targets.insert_or_assign(connection, capture);
  (*state)->targeted_queues.erase(connection);
  return true;
}

bool EventHub::register_event_target(std::uint64_t connection, std::uint64_t capture) {
  auto state = state_.lock();
  if (!state || (*state)->closed) return false;
  auto target = (*state)->event_targets.find(connection);
  return target != (*state)->event_targets.end() && target->second == capture;
}

bool EventHub::post_session_event(std::uint64_t connection, ServerEvent event) {
  if (!is_panel_result(event)) return false;
  auto state = state_.lock();
  if (!state || (*state)->closed) return false;
  HubState& hub = **state;
  auto target = hub.event_targets.find(connection);
  if (target == hub.event_targets.end() || target->second != capture_of(event)) return false;
  hub.event_targets.erase(target);  // one result per capture
  auto& queue = hub.targeted_queues[connection];
  queue.push_back(std::move(event));
  while (queue.size() > kHubQueueLimit) queue.pop_front();
  wake_session(hub, connection);
  return true;
}

std::optional<ServerEvent> EventHub::wait_session_event(std::uint64_t connection, Clock::time_point deadline) {
  for (;;) {
    std::shared_ptr<EventWaiter> waiter;
    std::uint32_t seen = 0;
    {
      auto state = state_.lock();
      if (!state) return std::nullopt;
      HubState& hub = **state;
      auto entry = hub.registry.find(connection);
      if (entry == hub.registry.end()) return std::nullopt;
      if (auto queue = hub.targeted_queues.find(connection);
          queue != hub.targeted_queues.end() && !queue->second.empty()) {
        ServerEvent event = std::move(queue->second.front());
        queue->second.pop_front();
        return event;
      }
      if (auto queue = hub.held_input_queues.find(connection);
          queue != hub.held_input_queues.end() && !queue->second.empty()) {
        ServerEvent event = std::move(queue->second.front());
        queue->second.pop_front();
        return event;
      }
      if (hub.owner == connection && !hub.shared_queue.empty()) {
        ServerEvent event = std::move(hub.shared_queue.front());
        hub.shared_queue.pop_front();
        return event;
      }
      if (Clock::now() >= deadline) return std::nullopt;
      waiter = entry->second.waiter;
      seen = waiter->counter.load();
    }
    // Compared with the value read under the lock, so a wake between unlocking and sleeping counts.
    wait_on_address(waiter->counter, seen, remaining_rounded_up(deadline));
  }
}

void EventHub::unregister_session_events(std::uint64_t connection) {
  auto state = state_.lock();
  if (!state) return;
  unregister(**state, connection);
}

void EventHub::drop_session_events(std::uint64_t connection) {
  auto state = state_.lock();
  if (!state) return;
  drop_events_of(**state, connection);
}

void EventHub::notify_engine_event(std::uint64_t connection, ServerEvent event) {
  auto state = state_.lock();
  if (!state || (*state)->closed) return;
  HubState& hub = **state;
  if (!hub.registry.contains(connection)) return;
  auto stored = hub.stored_engine_events.find(connection);
  if (stored != hub.stored_engine_events.end()) {
    if (std::holds_alternative<EngineReady>(stored->second) &&
        engine_event_generation(stored->second) > engine_event_generation(event)) {
      return;
    }
    stored->second = event;
  } else {
    hub.stored_engine_events.emplace(connection, event);
  }
  if (hub.owner == connection) push_for_owner(hub, connection, std::move(event));
}

void EventHub::notify_engine_event(std::uint64_t connection, const EngineReady& event) {
  notify_engine_event(connection, ServerEvent(event));
}

void EventHub::announce_to_current_session(std::string_view code) {
  (void)push_current_event(ActivateLang{std::string(code)});
}

void EventHub::close() {
  auto state = state_.lock();
  if (!state) return;
  HubState& hub = **state;
  hub.closed = true;
  hub.shared_queue.clear();
  hub.stored_engine_events.clear();
  for (auto& [connection, entry] : hub.registry) wake(*entry.waiter);
  hub.registry.clear();
  hub.targeted_queues.clear();
  hub.event_targets.clear();
  hub.held_input_queues.clear();
}

}  // namespace tavn
