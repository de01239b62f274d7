// SPDX-License-Identifier: Apache-2.0
#pragma once
// Replay of the query contract's read-only engine queries: each query runs on a fresh private
// engine without a user model, must leave that model as it found it, and its result with the
// query's "sourceEvent" must match the reference entry.
#include <filesystem>
#include <vector>

#include "engine_mgr/engine_texts.h"
#include "engine_mgr/native_engine.h"
#include "ime_core/base/result.h"
#include "ime_core/json/json.h"

namespace tavn {

// The entries {"result", "sourceEvent"} of every query in order, each already compared with its
// reference entry; each query i uses <queries_dir>/<i>/packs as its installed-packs folder.
Result<JsonValue> verify_query_contract(const JsonValue& query_contract, const JsonValue& query_reference,
                                        const std::filesystem::path& queries_dir,
                                        const std::filesystem::path& shipped_packs);

// One query ("zh_analyze" or "zh_predict") on the loaded zh engine: its result object.
Result<JsonValue> run_physical_query(const NativeEngine& engine, const JsonValue& query);

// The candidates of an association page: [{"s", "t", "w"}], "s" null when not finite, "t" the
// words joined with U+001F (empty when there are none).
JsonValue prediction_rows_json(const std::vector<EngineCandidate>& rows);

}  // namespace tavn
