// SPDX-License-Identifier: Apache-2.0
// One typed letter on the connection thread: the key machine (the composition edited, its 9-row
// Chinese page queried from a scripted engine, the typing aids and mirror, the answer's candidate
// part) and the stamped answer. Needs at most 20 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "keymap/embedded_layouts.h"
#include "keymap/key_names.h"
#include "log/log_sink.h"
#include "scripted_pages/scripted_pages.h"
#include "session/commit_tokens.h"
#include "session/input_session.h"
#include "session_choice/composition_key.h"

namespace tavn {
namespace {

void BM_LetterThroughKeyMachineAndStamp(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() /
                      ("tavn-composition-key-bench-" +
                       std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::filesystem::create_directories(folder);
  auto script = std::make_shared<testdata::ChineseScript>();
  std::string error;
  auto engine = testdata::scripted_zh_engine(folder, testdata::chinese_source(script), std::make_shared<NullLogSink>(), error);
  if (!engine) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    NullLogSink log;
    InputSession session;
    session.language = Language::Zh;
    session.language_rules = &language_rules_for(Language::Zh);
    if (auto layout = layout_json_for(Language::Zh, log)) session.rule_tables = std::make_shared<const KeyLayout>(*layout);
    session.engine = engine;
    session.asynchronous = false;
    session.native_mode = false;
    const KeyName* o = key_by_name("KeyO");
    for (auto _ : state) {
      session.composing = "niha";
      KeyOutcome outcome = handle_composition_key(session, o->vk, o->scan, 0);
      Response answer = stamp_commit_token(session, std::move(outcome));
      const auto* response = std::get_if<response::KeyResponse>(&answer);
      if (response == nullptr || !response->candidates || response->candidates->size() != 9 ||
          session.composing != "nihao") {
        state.SkipWithError("the letter did not compose a 9-row page");
        break;
      }
      benchmark::DoNotOptimize(answer);
    }
  }
  engine.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LetterThroughKeyMachineAndStamp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavn
