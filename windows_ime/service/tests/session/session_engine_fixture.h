// SPDX-License-Identifier: Apache-2.0
#pragma once
// Sessions bound to the engines of a manager over a temporary data folder (manager_fixture.h),
// with the event hub that takes their EngineReady events.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../engine_mgr/manager_fixture.h"
#include "../shared_state/hub_probes.h"
#include "session/session_engine.h"

namespace tavn::testdata {

class SessionEngineTest : public ManagerTest {
 protected:
  // The manager, as ManagerTest makes it, and the context the sessions bind through.
  std::shared_ptr<EngineManager> make_manager(const std::function<void(EngineManagerEnv&)>& tweak = {}) {
    auto manager = ManagerTest::make_manager(tweak);
    context_ = std::make_unique<EngineSessionContext>();
    context_->manager = manager;
    context_->events = &hub_;
    return manager;
  }
  // A session of the language registered (and current) with the hub.
  InputSession& session(Language language, std::uint64_t key) {
    auto made = std::make_unique<InputSession>();
    made->connection_id = key;
    made->session_id = "session-" + std::to_string(key);
    made->language = language;
    hub_.register_input_session(key, made->session_id, 100);
    hub_.activate_event_session(key);
    sessions_.push_back(std::move(made));
    return *sessions_.back();
  }

  EventHub hub_;
  std::unique_ptr<EngineSessionContext> context_;
  std::vector<std::unique_ptr<InputSession>> sessions_;
};

}  // namespace tavn::testdata
