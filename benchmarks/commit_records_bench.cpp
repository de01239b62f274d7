// SPDX-License-Identifier: Apache-2.0
// What a commit costs besides its text, on engines over the asset builder's small folders with
// their model writers: an mvf word committed in Menksoft codes, an mn_cyrl word committed with its
// adoption prepared on the engine, and a typed zh composition committed with its final-commit
// choice edit prepared on the trace. Each runs on the key that commits; target: at most 20 us.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "asset_builder/asset_builder.h"
#include "engine_mgr/composition_trace.h"
#include "engine_mgr/model_writer.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/engine/engine_load.h"
#include "rules/language_rules.h"
#include "session/commit_records.h"
#include "session/final_commit.h"
#include "session/learning_action.h"
#include "temp_dir/temp_dir.h"

namespace {

using namespace tavn;

// An engine of the language's small folder with its writer thread, kept for the whole run.
std::shared_ptr<NativeEngine> engine_of(testdata::AssetLanguage asset, Language language) {
  static testdata::TempDir dir;
  const auto folder = testdata::build_asset_folder(asset, dir.path() / testdata::language_code(asset));
  auto handle = load_engine_assets(folder.lexicon, {.verify_lexicon = true, .write_caches = false});
  if (!handle) std::abort();
  auto link = model_writer_loop_spawn(std::move(*handle), (dir.path() / ".local-installation").string(), {});
  if (!link) std::abort();
  return std::make_shared<NativeEngine>(*next_owner_identity(), nullptr, std::move(*link), true, language);
}

std::unique_ptr<SessionComposition> session_of(Language language, MongolianEncodingMode mode) {
  auto session = std::make_unique<SessionComposition>();
  session->language = language;
  session->language_rules = &language_rules_for(language);
  Settings settings;
  settings.mongolian_encoding_mode = mode;
  session->settings = std::make_shared<const Settings>(settings);
  return session;
}

void BM_CommitMvfWordInMenksoftCodes(benchmark::State& state) {
  auto session = session_of(Language::Mvf, MongolianEncodingMode::Menksoft);
  session->engine = engine_of(testdata::AssetLanguage::mvf, Language::Mvf);
  for (auto _ : state) {
    session->composing = "mqNgql";
    benchmark::DoNotOptimize(commit_composition(*session));
  }
}
BENCHMARK(BM_CommitMvfWordInMenksoftCodes);

void BM_CommitCyrillicWordWithItsAdoption(benchmark::State& state) {
  auto session = session_of(Language::MnCyrl, MongolianEncodingMode::Unicode);
  session->engine = engine_of(testdata::AssetLanguage::mn_cyrl, Language::MnCyrl);
  for (auto _ : state) {
    session->composing = "монгол";
    benchmark::DoNotOptimize(commit_composition(*session));
    if (session->pending_learning.size() != 1) std::abort();
    // The host never confirms: the reset would drop it.
    session->pending_learning.clear();
  }
}
BENCHMARK(BM_CommitCyrillicWordWithItsAdoption);

void BM_CommitTypedChineseWithItsChoiceEdit(benchmark::State& state) {
  auto session = session_of(Language::Zh, MongolianEncodingMode::Unicode);
  session->engine = engine_of(testdata::AssetLanguage::zh_v5, Language::Zh);
  auto trace = begin_composition_trace(*session->engine, {1, 1}, ChineseKeysRequest{"zhongguoren", {}, 0, 0}, {}, 8);
  if (!trace) std::abort();
  KeyOutcome outcome;
  for (auto _ : state) {
    session->composing = "zhongguoren";
    session->composition_trace = *trace;
    outcome.commit_text = commit_composition(*session);
    prepare_final_commit(*session, outcome);
    if (session->pending_learning.size() != 1) std::abort();
    session->pending_learning.clear();
  }
}
BENCHMARK(BM_CommitTypedChineseWithItsChoiceEdit);

}  // namespace
