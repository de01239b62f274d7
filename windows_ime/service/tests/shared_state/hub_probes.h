// SPDX-License-Identifier: Apache-2.0
#pragma once
// What an event hub holds for a session, read without waiting.
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "shared_state/event_hub.h"

namespace tavn::testdata {

// The EngineReady the hub stores for a session, as (lang, generation); none when nothing is stored.
inline std::optional<server_event::EngineReady> kept_ready(EventHub& hub, std::uint64_t key) {
  auto state = hub.state_for_tests().lock();
  if (!state) return std::nullopt;
  auto kept = (*state)->stored_engine_events.find(key);
  if (kept == (*state)->stored_engine_events.end()) return std::nullopt;
  if (const auto* ready = std::get_if<server_event::EngineReady>(&kept->second)) return *ready;
  return std::nullopt;
}

// Takes every event queued for the owner, without waiting.
inline std::vector<ServerEvent> take_queued(EventHub& hub, std::uint64_t owner) {
  std::vector<ServerEvent> events;
  while (auto event = hub.wait_session_event(owner, EventHub::Clock::now())) events.push_back(std::move(*event));
  return events;
}

}  // namespace tavn::testdata
