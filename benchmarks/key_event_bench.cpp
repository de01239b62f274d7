// One key event of the text input processor handled in process, as the connection thread handles
// it: decoded request in, stamped answer out, through handle_input_request, on a zh session whose
// pages the candidate worker fetches (the engine's query is not part of the key's time). Each key
// is timed alone; the median must stay within 50 us and the 99th percentile within 300 us.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "keymap/embedded_layouts.h"
#include "keymap/key_names.h"
#include "log/log_sink.h"
#include "scripted_pages/scripted_pages.h"
#include "scripted_pages/test_service_context.h"
#include "session/input_requests.h"

namespace tavn {
namespace {

using Clock = std::chrono::steady_clock;

class QuietPoster final : public UiPoster {
 public:
  bool post(std::uint32_t, std::uintptr_t, std::intptr_t) override { return true; }
};

request::KeyEvent key_event(const KeyName& key, bool key_up) {
  request::KeyEvent event;
  event.vk = key.vk;
  event.scan = key.scan;
  event.key_up = key_up;
  event.host_utf16 = Utf16Text{u'你', u'好', u'，'};
  return event;
}

void BM_KeyEventThroughTheInputRequestHandler(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tavn-key-event-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  NullLogSink log;
  auto script = std::make_shared<testdata::ChineseScript>();
  std::string error;
  auto engine = testdata::scripted_zh_engine(folder / "engine", testdata::chinese_source(script),
                                             std::make_shared<NullLogSink>(), error);
  if (!engine) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<double> micros;
  std::vector<double> press_micros;
  {
    std::filesystem::create_directories(folder / "data");
    auto context = testdata::make_test_service_context(nullptr, folder / "data", log, std::make_shared<QuietPoster>());
    auto session = testdata::make_test_session(context, 1);
    session->session_id = "bench";
    context->hub->register_input_session(1, session->session_id, 1);
    context->hub->activate_event_session(1);
    session->language = Language::Zh;
    session->profile_language = Language::Zh;
    session->profile_native_mode = true;
    session->language_rules = &language_rules_for(Language::Zh);
    if (auto layout = layout_json_for(Language::Zh, log)) session->rule_tables = std::make_shared<const KeyLayout>(*layout);
    session->engine = engine;
    session->native_mode = false;

    // Letters of "nihao", then Backspace over them, again and again: each press and release is one
    // request as the host sends it.
    std::vector<Request> keys;
    for (const char* name : {"KeyN", "KeyI", "KeyH", "KeyA", "KeyO"}) {
      keys.emplace_back(key_event(*key_by_name(name), false));
      keys.emplace_back(key_event(*key_by_name(name), true));
    }
    const KeyName backspace{"Backspace", 0x08, 0x0E};
    for (int i = 0; i < 5; ++i) {
      keys.emplace_back(key_event(backspace, false));
      keys.emplace_back(key_event(backspace, true));
    }
    std::size_t next = 0;
    for (auto _ : state) {
      const Request& key = keys[next];
      next = (next + 1) % keys.size();
      const auto started = Clock::now();
      std::optional<Response> answer = handle_input_request(*session, key);
      const double took = std::chrono::duration<double, std::micro>(Clock::now() - started).count();
      micros.push_back(took);
      if (!std::get<request::KeyEvent>(key).key_up) press_micros.push_back(took);
      const auto* response = answer ? std::get_if<response::KeyResponse>(&*answer) : nullptr;
      const request::KeyEvent& event = std::get<request::KeyEvent>(key);
      const bool press = !event.key_up;
      // Every press is eaten and a letter shows the composition; the releases go to the host.
      if (response == nullptr || response->eaten != press || (press && event.vk != 0x08 && !response->composing)) {
        std::fprintf(stderr, "key %zu up=%d: eaten=%d composing=%s\n", next, !press, response ? response->eaten : -1,
                     response && response->composing ? response->composing->c_str() : "-");
        state.SkipWithError("a key was not answered as typed");
        break;
      }
      benchmark::DoNotOptimize(answer);
    }
    testdata::end_test_session(*session);
  }
  const auto percentile = [](std::vector<double>& values, std::size_t per_hundred) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * per_hundred / 100)];
  };
  if (!micros.empty()) {
    state.counters["median_us"] = percentile(micros, 50);
    state.counters["p99_us"] = percentile(micros, 99);
  }
  if (!press_micros.empty()) {
    state.counters["press_median_us"] = percentile(press_micros, 50);
    state.counters["press_p99_us"] = percentile(press_micros, 99);
  }
  engine.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_KeyEventThroughTheInputRequestHandler)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
}  // namespace tavn
