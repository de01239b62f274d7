// KeyEvent requests handled in process on a session of the service, as the connection thread
// handles them, through handle_input_request: a word typed and committed ("nihao", Space, each press with its release) on a zh
// session over a scripted engine, whose candidate pages cost next to nothing, so the engine's own
// query is left out. Each event is timed alone; the figures are the median and the 99th
// percentile of one event, which need at most 50 us and 300 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine_mgr/engine_manager.h"
#include "engine_mgr/engine_slot.h"
#include "engine_mgr/session_engine.h"
#include "keymap/embedded_layouts.h"
#include "keymap/key_layout.h"
#include "keymap/key_names.h"
#include "log/log_sink.h"
#include "scripted_pages/scripted_pages.h"
#include "scripted_pages/test_service_context.h"
#include "session/deferred_keys.h"
#include "session/input_requests.h"
#include "session/key_event.h"

namespace tavn {
namespace {

struct KeySessionBench {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("tavn-key-event-bench-" +
                                  std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  NullLogSink log;
  std::shared_ptr<ServiceContext> context;
  std::shared_ptr<NativeEngine> engine;
  std::unique_ptr<InputSession> session;
  std::string error;

  explicit KeySessionBench(bool asynchronous) {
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
    engine.reset();
    std::filesystem::remove_all(folder);
  }
};

constexpr std::uint32_t kSpace = 0x20;
constexpr std::uint32_t kSpaceScan = 0x39;
constexpr std::uint32_t kEscape = 0x1B;
constexpr std::uint32_t kEscapeScan = 0x01;

std::vector<request::KeyEvent> word_and_commit() {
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

// Each event handled and timed alone.
// Each event as the connection thread hands it on, through handle_input_request.
void time_events(InputSession& session, const std::vector<Request>& events, std::vector<double>& micros) {
  for (const Request& event : events) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<Response> answer = handle_input_request(session, event);
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(answer);
    micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
  }
}

void report_percentiles(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  state.counters["events"] = static_cast<double>(micros.size());
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["max_us"] = micros.back();
}

// The synchronous session: each letter's rows come from the scripted engine at once.
void BM_KeyEventWordAndCommit(benchmark::State& state) {
  KeySessionBench bench(false);
  if (!bench.session) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  InputSession& session = *bench.session;
  const std::vector<request::KeyEvent> keys = word_and_commit();
  const std::vector<Request> events(keys.begin(), keys.end());
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    time_events(session, events, micros);
    state.PauseTiming();
    const bool committed = session.composing.empty() && session.pending_commits.size() == 1;
    // The host confirms the commit and resumes: the held Space release goes back to it.
    session.pending_commits.clear();
    Response resumed = replay_pending_input(session);
    benchmark::DoNotOptimize(resumed);
    session.pending_commits.clear();
    session.host_key_token.reset();
    state.ResumeTiming();
    if (!committed) {
      state.SkipWithError("the word was not committed");
      break;
    }
  }
  report_percentiles(state, micros);
}
BENCHMARK(BM_KeyEventWordAndCommit)->Unit(benchmark::kMicrosecond);

// The asynchronous session with its query never answered: letters edit the composition, the
// Space waits for the page and is held back with a copy of the session.
void BM_KeyEventWhileCandidatesArePending(benchmark::State& state) {
  KeySessionBench bench(true);
  if (!bench.session) {
    state.SkipWithError(bench.error.c_str());
    return;
  }
  InputSession& session = *bench.session;
  const std::vector<request::KeyEvent> keys = word_and_commit();
  const std::vector<Request> events(keys.begin(), keys.end());
  const request::KeyEvent escape{.vk = kEscape, .scan = kEscapeScan};
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    time_events(session, events, micros);
    state.PauseTiming();
    const bool held = session.pending_input.has_value() && session.composing == "nihao";
    Response dropped = handle_key_event(session, escape);
    benchmark::DoNotOptimize(dropped);
    session.pending_input.reset();
    session.composing.clear();
    state.ResumeTiming();
    if (!held) {
      state.SkipWithError("the Space was not held back");
      break;
    }
  }
  report_percentiles(state, micros);
}
BENCHMARK(BM_KeyEventWhileCandidatesArePending)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
