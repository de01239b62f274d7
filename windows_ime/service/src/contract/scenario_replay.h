// SPDX-License-Identifier: Apache-2.0
#pragma once
// Replays one typing scenario of an engine contract the way a user lives it, on a private engine
// manager in the scenario's own folder: the whole key string typed, candidates chosen segment by
// segment (the page growing until the wanted one shows), the final choice committed into a
// simulated host document, its learning accepted, and the learned words read back after the engine
// was closed and opened again. The query replay uses the engine opening, the snapshot and the page
// record too.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_mgr/candidate_query.h"
#include "engine_mgr/composition_trace.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine.h"
#include "engine_mgr/native_engine_ops.h"
#include "ime_core/base/result.h"
#include "ime_core/json/json.h"

namespace tavn {

// A private manager and its loaded zh engine. Dropping it releases the engine first (its last
// reference closes the owner and waits for the model writer), then the manager.
struct ContractEngine {
  std::shared_ptr<EngineManager> manager;
  std::shared_ptr<NativeEngine> engine;

  ContractEngine() = default;
  ContractEngine(ContractEngine&&) noexcept = default;
  ContractEngine& operator=(ContractEngine&&) noexcept = default;
  ~ContractEngine() { release(); }
  void release() {
    engine.reset();
    manager.reset();
  }
};

// A fresh manager built as the service builds its own, installing into installed_packs from
// shipped_packs, with zh loaded on the calling thread and one flush run through its writer.
Result<ContractEngine> open_contract_engine(const std::filesystem::path& installed_packs,
                                            const std::filesystem::path& shipped_packs);

// {"count": the model's "n", "unigrams": its "uni"} after a flush; with no model yet
// {"count":0.0,"unigrams":{}} when missing_allowed, else "模型快照缺失".
Result<JsonValue> user_model_snapshot(ContractEngine& engine, bool missing_allowed);
// Every learned word, in order, must have a number above 0 under its own key in the snapshot's
// "unigrams": else "宿主确认后缺少学习词：" and the first word that has not.
Result<void> check_learned_words(const JsonValue& snapshot, const std::vector<std::string>& learned);
// Exact equality of two snapshots: the same compact text (objects sorted, numbers as written), so
// no tolerance of the comparison rules applies to a word that happens to be named "s".
bool same_snapshot(const JsonValue& a, const JsonValue& b);

// The page's record: keys, context, candidates, has_more and composition.
Result<JsonValue> analysis_page_json(const engine_mgr::CandidatePage& page, std::string_view keys,
                                     const std::vector<std::string>& context);

// Indices, in page order, of the rows with this text that carry this reading.
std::vector<std::size_t> find_selection_rows(const std::vector<EngineCandidate>& rows, std::string_view text,
                                             std::string_view reading);

// Admits the prepared learning on the composition and waits for the model writer's answer:
// {"error_code", "outcome"}.
Result<JsonValue> accept_learning(ContractEngine& engine, CompositionTrace& composition, ProspectiveChoiceHandle& work);

// The scenario's result {"id", "pages", "committed", "receipt", "reopened"}; scenario_dir is its
// own folder (made by the caller), shipped_packs the packs it installs from.
Result<JsonValue> replay_scenario(const JsonValue& contract, const JsonValue& scenario,
                                  const std::filesystem::path& scenario_dir,
                                  const std::filesystem::path& shipped_packs);

}  // namespace tavn
