// SPDX-License-Identifier: Apache-2.0
// A key through the key rules: the layout's text for the key (layout_rule), then insert_text,
// which joins a letter to the composition or commits a mark. Target: a composition letter at most
// 2 us, its candidate query excluded; BM_CandidateQueryStep times that query step alone, so the
// letter's own cost is the difference.
#include <benchmark/benchmark.h>

#include <memory>

#include "keymap/embedded_layouts.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"
#include "keymap/layout_rules.h"
#include "log/log_sink.h"
#include "session/input_session.h"
#include "session/session_steps.h"
#include "session_choice/punctuation.h"

namespace tavn {
namespace {

std::unique_ptr<InputSession> typing_session(Language language) {
  auto session = std::make_unique<InputSession>();
  session->language = language;
  session->language_rules = &language_rules_for(language);
  NullLogSink log;
  session->rule_tables = std::make_shared<const KeyLayout>(*layout_json_for(language, log));
  session->settings = std::make_shared<const Settings>();
  return session;
}

// Types the letters of "zhongguoren" over and over; a composition starts afresh every 11 letters.
void type_letters(benchmark::State& state, Language language) {
  auto session = typing_session(language);
  constexpr std::string_view kWord = "zhongguoren";
  std::size_t at = 0;
  for (auto _ : state) {
    const KeyName* key = key_by_vk(static_cast<std::uint32_t>(kWord[at] - 'a' + 'A'));
    const auto text = layout_rule(*session->rule_tables, key->vk, key->scan, 0);
    KeyOutcome outcome = insert_text(*session, *text);
    benchmark::DoNotOptimize(outcome);
    if (++at == kWord.size()) {
      at = 0;
      session->composing.clear();
    }
  }
}

void BM_CompositionLetterZh(benchmark::State& state) { type_letters(state, Language::Zh); }
void BM_CompositionLetterMnCyrl(benchmark::State& state) { type_letters(state, Language::MnCyrl); }
void BM_CompositionLetterMvf(benchmark::State& state) { type_letters(state, Language::Mvf); }

void BM_CandidateQueryStep(benchmark::State& state) {
  auto session = typing_session(Language::Zh);
  for (auto _ : state) query_candidates(*session, false);
}

void BM_ChineseCommaCommit(benchmark::State& state) {
  auto session = typing_session(Language::Zh);
  const KeyName* comma = key_by_name("Comma");
  for (auto _ : state) {
    const auto text = layout_rule(*session->rule_tables, comma->vk, comma->scan, 0);
    KeyOutcome outcome = insert_text(*session, *text);
    benchmark::DoNotOptimize(outcome);
  }
}

BENCHMARK(BM_CompositionLetterZh);
BENCHMARK(BM_CompositionLetterMnCyrl);
BENCHMARK(BM_CompositionLetterMvf);
BENCHMARK(BM_CandidateQueryStep);
BENCHMARK(BM_ChineseCommaCommit);

}  // namespace
}  // namespace tavn
