// SPDX-License-Identifier: Apache-2.0
#pragma once
// zh sessions over the scripted engine inside a service context with an engine manager, whose zh
// slot the test fills: loaded with the scripted engine, or still loading until the test says so.
#include <gtest/gtest.h>

#include <memory>

#include "candidate_fixture.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/engine_slot.h"
#include "keymap/embedded_layouts.h"
#include "keymap/key_layout.h"
#include "log/log_sink.h"
#include "session/session_engine.h"

namespace tavn::testdata {

class KeySessionTest : public CandidateSessionTest {
 protected:
  void SetUp() override {
    CandidateSessionTest::SetUp();
    manager_ = make_manager();
    engines_ = std::make_shared<EngineSessionContext>();
    engines_->manager = manager_;
    engines_->events = context_->hub.get();
    context_->engines = engines_;
  }
  void TearDown() override {
    context_->engines.reset();
    CandidateSessionTest::TearDown();
  }

  // The zh slot as a finished load of the scripted engine left it (no Chinese input handle), or
  // as a load still running.
  std::shared_ptr<EngineSlot> zh_slot(bool loaded) {
    if (!engine_) {
      std::string error;
      engine_ = scripted_zh_engine(dir_, chinese_source(script_), log_, error);
      EXPECT_NE(engine_, nullptr) << error;
    }
    auto slot = std::make_shared<EngineSlot>(0);
    if (loaded) finish_zh_load(*slot);
    (**manager_->slots.lock())[Language::Zh] = slot;
    return slot;
  }
  void finish_zh_load(EngineSlot& slot) {
    **slot.engine_state.lock() = EngineState{EngineStateKind::Loaded, engine_};
    EXPECT_TRUE(publish_input_state(slot, InputState{InputStateKind::Failed, nullptr}).has_value());
    EXPECT_TRUE(finish_slot(slot).has_value());
  }
  // A zh session bound to the loaded scripted engine.
  InputSession& bound_zh_session(bool asynchronous, std::uint64_t connection = 1) {
    if (!manager_slot_) manager_slot_ = zh_slot(true);
    InputSession& session = zh_rules(zh_session(asynchronous, connection));
    bind_session_engine(*engines_, session);
    return session;
  }
  // A zh session bound while its engine still loads.
  InputSession& waiting_zh_session(bool asynchronous, std::uint64_t connection = 1) {
    InputSession& session = zh_rules(zh_session(asynchronous, connection));
    session.engine.reset();
    bind_session_engine(*engines_, session);
    EXPECT_TRUE(session.waiting_for_engine);
    return session;
  }
  static InputSession& zh_rules(InputSession& session) {
    session.language_rules = &language_rules_for(Language::Zh);
    NullLogSink quiet;
    if (auto layout = layout_json_for(Language::Zh, quiet)) session.rule_tables = std::make_shared<const KeyLayout>(*layout);
    return session;
  }

  std::shared_ptr<EngineSessionContext> engines_;
  std::shared_ptr<EngineSlot> manager_slot_;
};

}  // namespace tavn::testdata
