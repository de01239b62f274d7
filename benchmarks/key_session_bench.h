// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the benchmarks of key handling share: a zh session of the service over a scripted engine,
// whose candidate pages cost next to nothing, the word "nihao" typed and committed with Space as
// key events, and the per-event figures they report.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_percentiles.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/engine_slot.h"
#include "keymap/embedded_layouts.h"
#include "keymap/key_layout.h"
#include "keymap/key_names.h"
#include "log/log_sink.h"
#include "scripted_pages/scripted_pages.h"
#include "scripted_pages/test_service_context.h"
#include "session/input_session.h"
#include "session/session_engine.h"

namespace tavn {

// A service context whose engine manager holds the scripted zh engine, loaded.
struct ScriptedZhContext {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tavn-key-event-bench-" +
                                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  NullLogSink log;
  std::shared_ptr<ServiceContext> context;
  std::shared_ptr<NativeEngine> engine;
  std::string error;

  ScriptedZhContext() {
    std::filesystem::create_directories(folder);
    auto script = std::make_shared<testdata::ChineseScript>();
    engine = testdata::scripted_zh_engine(folder, testdata::chinese_source(script), std::make_shared<NullLogSink>(),
                                          error);
    if (!engine) return;
    context = testdata::make_test_service_context(folder / "data", log);
    auto manager = std::make_shared<EngineManager>(PackDirs{folder / "bundle", folder / "packs"}, EngineManagerEnv{});
    auto slot = std::make_shared<EngineSlot>(0);
    **slot->engine_state.lock() = EngineState{EngineStateKind::Loaded, engine};
    (void)publish_input_state(*slot, InputState{InputStateKind::Failed, nullptr});
    (void)finish_slot(*slot);
    (**manager->slots.lock())[Language::Zh] = slot;
    context->engines = std::make_shared<EngineSessionContext>();
    context->engines->manager = manager;
    context->engines->events = context->hub.get();
  }
  ~ScriptedZhContext() {
    context.reset();
    engine.reset();
    std::filesystem::remove_all(folder);
  }
};

// The context and one zh session in it (connection 1, session id "bench") bound to the engine.
struct KeySessionBench : ScriptedZhContext {
  std::unique_ptr<InputSession> session;

  explicit KeySessionBench(bool asynchronous) {
    if (!engine) return;
    session = testdata::make_test_session(context, 1);
    context->hub->register_input_session(1, "bench", 0);
    session->language = Language::Zh;
    session->profile_language = Language::Zh;
    session->profile_native_mode = true;
    session->language_rules = &language_rules_for(Language::Zh);
    if (auto layout = layout_json_for(Language::Zh, log)) session->rule_tables = std::make_shared<const KeyLayout>(*layout);
    session->native_mode = false;
    // Without a worker a deferred query stays pending: the engine is never asked.
    session->asynchronous = asynchronous;
    session->task.reset();
    bind_session_engine(*context->engines, *session);
  }
  ~KeySessionBench() {
    if (session) testdata::end_test_session(*session);
    session.reset();
  }
};

inline constexpr std::uint32_t kSpace = 0x20;
inline constexpr std::uint32_t kSpaceScan = 0x39;
inline constexpr std::uint32_t kEscape = 0x1B;
inline constexpr std::uint32_t kEscapeScan = 0x01;

inline std::vector<request::KeyEvent> word_and_commit() {
  std::vector<request::KeyEvent> events;
  for (const char* name : {"KeyN", "KeyI", "KeyH", "KeyA", "KeyO"}) {
    const KeyName* key = key_by_name(name);
    events.push_back(request::KeyEvent{.vk = key->vk, .scan = key->scan});
    events.push_back(request::KeyEvent{.vk = key->vk, .scan = key->scan, .key_up = true});
  }
  events.push_back(request::KeyEvent{.vk = kSpace, .scan = kSpaceScan});
  events.push_back(request::KeyEvent{.vk = kSpace, .scan = kSpaceScan, .key_up = true});
  return events;
}

}  // namespace tavn
