// SPDX-License-Identifier: Apache-2.0
#pragma once
// Reference files of the contract verification written from this build's results: the reference
// of a contract (its digest, this build's identity and the scenario results) or of a query
// contract (its digest, the identity and the query entries).
#include <filesystem>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"

namespace tavn {

// The reference of the contract file at contract_path from a passed report. A query contract
// (one with "physicalQueries") takes the report's query entries, any other contract its
// scenarios, each with "receipt" {"error_code":0,"outcome":1}.
Result<JsonValue> contract_reference_from_report(const std::filesystem::path& contract_path, const JsonValue& report);

// The results of a run that nothing was compared with: each scenario (or each query of a query
// contract) replayed on the packs in shipped_packs, under work_dir, as a passed report holds them.
// For a first reference, before any run can pass.
Result<JsonValue> record_contract_results(const JsonValue& contract, const std::filesystem::path& work_dir,
                                          const std::filesystem::path& shipped_packs);

// The reference written as the verification writes its report: indented, keys in order.
Result<void> write_contract_reference(const std::filesystem::path& path, const JsonValue& reference);

}  // namespace tavn
