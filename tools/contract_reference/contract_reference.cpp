// SPDX-License-Identifier: Apache-2.0
#include "contract_reference/contract_reference.h"

#include <string>
#include <utility>
#include <vector>

#include "contract/contract_json.h"
#include "contract/query_replay.h"
#include "contract/scenario_replay.h"
#include "data_files/read_json_file.h"
#include "ime_core/base/bytes.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/sha256/sha256.h"
#include "product/engine_identity.h"

namespace tavn {

namespace {

namespace fs = std::filesystem;

// The key alone decides, whatever its value. A "physicalQueries" that is not an array still takes
// the query path and is refused there, not treated as a scenario contract.
bool is_query_contract(const JsonValue& contract) { return contract.find("physicalQueries") != nullptr; }

JsonValue passed_receipt() {
  return contract_object({{"error_code", contract_u64(0)}, {"outcome", contract_u64(1)}});
}

// Returns the path it was given, so that callers can use the result directly, and turns the system
// error into text. The mode 0700 keeps the replay folders to their owner.
Result<fs::path> new_folder(const fs::path& path) {
  if (auto made = create_dirs(path, 0700); !made) return fail(os_error_text(made.error()));
  return path;
}

// Replays the scenarios in order and gives up at the first failure, naming its index, so a partial
// result is never returned.
Result<JsonValue> record_scenarios(const JsonValue& contract, const fs::path& work_dir, const fs::path& shipped) {
  const JsonValue* scenarios = contract.find("scenarios");
  if (!scenarios || !scenarios->is_array()) return fail("缺少scenarios");
  std::vector<JsonValue> results;
  for (std::size_t i = 0; i < scenarios->items.size(); ++i) {
    // The index as folder name gives each scenario a folder of its own, so files written there by
    // one replay do not meet those of the next.
    auto folder = new_folder(work_dir / "scenarios" / std::to_string(i));
    if (!folder) return fail(std::move(folder.error()));
    auto result = replay_scenario(contract, scenarios->items[i], *folder, shipped);
    if (!result) return fail("scenarios[" + std::to_string(i) + "]: " + result.error());
    results.push_back(std::move(*result));
  }
  // Reached only when every replay returned a result. contract_reference_from_report accepts no
  // other status than this string.
  return contract_object({{"scenarios", contract_array(std::move(results))}, {"status", contract_string("passed")}});
}

Result<JsonValue> record_queries(const JsonValue& contract, const fs::path& work_dir, const fs::path& shipped) {
  // Dereferenced without a check: the caller must have established through is_query_contract that
  // the key is there.
  const JsonValue& queries = *contract.find("physicalQueries");
  if (!queries.is_array()) return fail("缺少physicalQueries");
  std::vector<JsonValue> entries;
  for (std::size_t i = 0; i < queries.items.size(); ++i) {
    auto folder = new_folder(work_dir / "queries" / std::to_string(i));
    if (!folder) return fail(std::move(folder.error()));
    // Each query gets a newly opened engine with its own packs folder, so what one query leaves in
    // its engine does not reach the next.
    auto engine = open_contract_engine(*folder / "packs", shipped);
    if (!engine) return fail(std::move(engine.error()));
    auto result = run_physical_query(*engine->engine, queries.items[i]);
    if (!result) return fail("physicalQueries[" + std::to_string(i) + "]: " + result.error());
    // An entry has both keys in every case; a query without "sourceEvent" gets null there.
    const JsonValue* source = queries.items[i].find("sourceEvent");
    entries.push_back(contract_object({{"result", std::move(*result)}, {"sourceEvent", source ? *source : contract_null()}}));
  }
  return contract_object(
      {{"physicalQueries", contract_array(std::move(entries))}, {"status", contract_string("passed")}});
}

}  // namespace

// Checks come before any output is assembled: an unreadable contract, a report not marked as
// passed or a list of the wrong type each end in an error. The contract is parsed only to choose
// between queries and scenarios; its content enters the reference as a digest.
Result<JsonValue> contract_reference_from_report(const fs::path& contract_path, const JsonValue& report) {
  auto contract = read_json_file(contract_path);
  if (!contract) return fail(std::move(contract.error()));
  // Taken from the file, not from the parsed value, so even a change of whitespace in the contract
  // calls for a new reference.
  auto digest = file_sha256_hex(contract_path);
  if (!digest) return fail(std::move(digest.error()));
  const JsonValue* status = report.find("status");
  if (!status || !status->is_string() || status->text != "passed") return fail("报告未通过");
  // Parsed so that the identity is embedded as JSON and not as a quoted string.
  auto identity = parse_json(engine_identity_json());
  if (!identity) return fail("内置核心身份无法解析");

  std::vector<JsonMember> members = {{"contractSHA256", contract_string(std::move(*digest))},
                                     {"engineIdentity", std::move(*identity)}};
  if (is_query_contract(*contract)) {
    const JsonValue* entries = report.find("physicalQueries");
    if (!entries || !entries->is_array()) return fail("报告缺少physicalQueries");
    members.push_back({"physicalQueries", *entries});
  } else {
    const JsonValue* scenarios = report.find("scenarios");
    if (!scenarios || !scenarios->is_array()) return fail("报告缺少scenarios");
    // A copy, because the report is const and the loop below rewrites the members of each
    // scenario.
    JsonValue expected = *scenarios;
    for (JsonValue& scenario : expected.items) {
      if (!scenario.is_object()) return fail("场景结果需为对象");
      // Erasing before adding leaves exactly one "receipt" per scenario, also when the report
      // already carried one or several.
      std::erase_if(scenario.members, [](const JsonMember& member) { return member.key == "receipt"; });
      scenario.members.push_back({"receipt", passed_receipt()});
    }
    members.push_back({"scenarios", std::move(expected)});
  }
  return contract_object(std::move(members));
}

Result<JsonValue> record_contract_results(const JsonValue& contract, const fs::path& work_dir,
                                          const fs::path& shipped_packs) {
  return is_query_contract(contract) ? record_queries(contract, work_dir, shipped_packs)
                                     : record_scenarios(contract, work_dir, shipped_packs);
}

Result<void> write_contract_reference(const fs::path& path, const JsonValue& reference) {
  const std::string text = contract_json_indented(reference);
  // The span only views text, which therefore has to outlive the call.
  return write_file_atomically(path, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace tavn
