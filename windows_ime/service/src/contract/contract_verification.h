// SPDX-License-Identifier: Apache-2.0
#pragma once
// The --verify-core-contract mode: proves that this build replays the audited typing scenarios and
// engine queries of a contract exactly as its reference files recorded them, in a throw-away data
// folder, and writes report.json.
#include <filesystem>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"

namespace tavn {

// The whole mode: args as on the command line (program name first). Returns the process exit code
// (0 passed, 1 failed, 2 usage or report not written); writes the report.
int run_contract_verification(const std::vector<std::string_view>& args);

// The identity, contract and pack checks and every scenario replayed and compared: the passed
// report without "elapsedMs" and "physicalQueries", or the first failure's message.
Result<JsonValue> verify_core_contract(const JsonValue& contract, const JsonValue& reference,
                                       std::string_view archive_sha256, const std::filesystem::path& scenarios_dir,
                                       const std::filesystem::path& shipped_packs);

}  // namespace tavn
