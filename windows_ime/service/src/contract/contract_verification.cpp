// SPDX-License-Identifier: Apache-2.0
#include "contract/contract_verification.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include "contract/contract_json.h"
#include "contract/contract_scratch.h"
#include "contract/query_replay.h"
#include "contract/scenario_replay.h"
#include "data_files/read_json_file.h"
#include "dirs/install_dirs.h"
#include "ime_core/base/bytes.h"
#include "ime_core/platform/file_replace.h"
#include "ime_core/platform/file_system.h"
#include "ime_core/platform/os_text.h"
#include "ime_core/platform/process.h"
#include "ime_core/sha256/sha256.h"
#include "product/engine_identity.h"

namespace tavn {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "需要 contract.json reference.json archive-sha256 report.json [query-contract.json query-reference.json]\n";
constexpr std::string_view kContractMismatch = "需要当前物理26键owner契约v5";
constexpr std::string_view kScope = "正式PackInstaller、EngineManager、owner查询与已确认宿主插入的持久化回放";
// The comparisons and writers recurse over the nesting; no contract file comes near this depth.
constexpr std::size_t kMaxContractDepth = 256;

Result<JsonValue> read_contract_file(std::string_view path) {
  JsonParseOptions options;
  options.max_depth = kMaxContractDepth;
  return read_json_file(fs::path(path), options);
}

// The reference's "contractSHA256" against the digest of the file's exact bytes; upper-case
// digits never match.
Result<void> check_contract_digest(const JsonValue& reference, std::string_view contract_path,
                                   std::string_view mismatch) {
  auto digest = file_sha256_hex(fs::path(contract_path));
  if (!digest) return fail(std::move(digest.error()));
  const JsonValue* recorded = reference.find("contractSHA256");
  if (!recorded || !recorded->is_string() || recorded->text != *digest) return fail(std::string(mismatch));
  return {};
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

Result<std::string> archive_digest(std::string_view argument) {
  if (argument.size() != 64) return fail("非法 archive hash");
  std::string lower;
  for (const char c : argument) {
    if (!is_hex_digit(c)) return fail("非法 archive hash");
    lower += (c >= 'A' && c <= 'F') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return lower;
}

bool is_integer_five(const JsonValue* value) { return value && value->is_number() && value->text == "5"; }

Result<void> check_contract_header(const JsonValue& contract) {
  const JsonValue* language = contract.find("language");
  if (!is_integer_five(contract.find("version")) || !language || !language->is_string() || language->text != "zh") {
    return fail(std::string(kContractMismatch));
  }
  struct Rule {
    std::string_view key;
    bool (*holds)(std::uint32_t);
  };
  static constexpr Rule kRules[] = {
      {"loadFlags", [](std::uint32_t v) { return v == 5; }},
      {"syllable_count", [](std::uint32_t v) { return v == 0; }},
      {"desired_count", [](std::uint32_t v) { return v != 0; }},
      {"context_tail_limit", [](std::uint32_t v) { return v != 0; }},
  };
  for (const Rule& rule : kRules) {
    auto value = contract_integer_field(contract, rule.key);
    if (!value) return fail(std::move(value.error()));
    if (!rule.holds(*value)) return fail(std::string(kContractMismatch));
  }
  return {};
}

Result<void> check_scenario_shape(const JsonValue& scenario) {
  for (const std::string_view key : {"id", "keys", "expectedCommit"}) {
    if (auto field = contract_string_field(scenario, key); !field) return fail(std::move(field.error()));
  }
  auto layout = contract_integer_field(scenario, "layout");
  if (!layout) return fail(std::move(layout.error()));
  if (*layout != 0) return fail("Windows需要物理26键场景");
  const JsonValue* segments = scenario.find("segments");
  if (!segments || !segments->is_array() || segments->items.empty()) return fail("缺少选择片段");
  for (const JsonValue& segment : segments->items) {
    for (const std::string_view key : {"text", "pinyin", "remainingKeys"}) {
      if (auto field = contract_string_field(segment, key); !field) return fail(std::move(field.error()));
    }
  }
  return {};
}

Result<void> make_folders(const fs::path& path) {
  if (auto made = create_dirs(path, 0700); !made) return fail(os_error_text(made.error()));
  return {};
}

// Steps after the argument count: every check, replay and comparison; the passed report or the
// first failure. The scratch folder is gone when this returns.
Result<JsonValue> verify_all(const std::vector<std::string_view>& args) {
  auto contract = read_contract_file(args[2]);
  if (!contract) return fail(std::move(contract.error()));
  auto reference = read_contract_file(args[3]);
  if (!reference) return fail(std::move(reference.error()));
  if (auto digest = check_contract_digest(*reference, args[2], "契约文件 SHA256 不匹配"); !digest) {
    return fail(std::move(digest.error()));
  }
  auto archive = archive_digest(args[4]);
  if (!archive) return fail(std::move(archive.error()));

  std::error_code no_temp;
  const fs::path temp = fs::temp_directory_path(no_temp);
  if (no_temp) return fail(no_temp.message());
  auto scratch = ContractScratch::create(temp);
  if (!scratch) return fail(std::move(scratch.error()));
  // Whatever the engine code places in the data folder lands in the scratch tree. Set before any
  // replay starts a thread.
  if (!set_environment_value("TAVN_DATA_DIR", scratch->path().string())) {
    std::fputs("设置 TAVN_DATA_DIR 失败\n", stderr);
    std::abort();
  }
  const fs::path shipped_packs = pack_source_dir();

  auto report = verify_core_contract(*contract, *reference, *archive, scratch->path() / "scenarios", shipped_packs);
  if (!report) return report;
  if (args.size() == 8) {
    auto query_contract = read_contract_file(args[6]);
    if (!query_contract) return fail(std::move(query_contract.error()));
    auto query_reference = read_contract_file(args[7]);
    if (!query_reference) return fail(std::move(query_reference.error()));
    if (auto digest = check_contract_digest(*query_reference, args[6], "查询契约SHA256不匹配"); !digest) {
      return fail(std::move(digest.error()));
    }
    auto queries = verify_query_contract(*query_contract, *query_reference, scratch->path() / "queries", shipped_packs);
    if (!queries) return fail(std::move(queries.error()));
    report->members.push_back({"physicalQueries", std::move(*queries)});
  }
  return report;
}

JsonValue failed_report(std::string message) {
  return contract_object({{"error", contract_string(std::move(message))}, {"status", contract_string("failed")}});
}

}  // namespace

Result<JsonValue> verify_core_contract(const JsonValue& contract, const JsonValue& reference,
                                       std::string_view archive_sha256, const fs::path& scenarios_dir,
                                       const fs::path& shipped_packs) {
  auto identity = parse_json(engine_identity_json());
  if (!identity) return fail("内置核心身份无法解析");
  const JsonValue* ours = identity->find("source_sha256");
  const JsonValue* recorded_identity = reference.find("engineIdentity");
  const JsonValue* theirs = recorded_identity ? recorded_identity->find("source_sha256") : nullptr;
  if (compare_contract_value(ours ? *ours : contract_null(), theirs ? *theirs : contract_null(), "source_sha256")) {
    return fail("发行 EXE 核心源码身份与参考结果不一致");
  }
  if (auto header = check_contract_header(contract); !header) return fail(std::move(header.error()));

  const JsonValue* scenarios = contract.find("scenarios");
  if (!scenarios || !scenarios->is_array() || scenarios->items.empty()) return fail("缺少scenarios");
  for (const JsonValue& scenario : scenarios->items) {
    if (auto shape = check_scenario_shape(scenario); !shape) return fail(std::move(shape.error()));
  }

  auto pack_digest = file_sha256_hex(shipped_packs / "zh.imp");
  if (!pack_digest) return fail(std::move(pack_digest.error()));
  if (*pack_digest != archive_sha256) return fail("随包 zh.imp 身份与已审计契约包不一致");

  const JsonValue* expected = reference.find("scenarios");
  if (!expected || !expected->is_array()) return fail("缺少参考scenarios");
  if (expected->items.size() != scenarios->items.size()) return fail("场景数与参考结果不一致");

  std::vector<JsonValue> results;
  for (std::size_t i = 0; i < scenarios->items.size(); ++i) {
    const fs::path folder = scenarios_dir / std::to_string(i);
    if (auto made = make_folders(folder); !made) return fail(std::move(made.error()));
    auto result = replay_scenario(contract, scenarios->items[i], folder, shipped_packs);
    if (!result) return fail(std::move(result.error()));
    if (auto failure = compare_scenario_result(*result, expected->items[i], "scenarios[" + std::to_string(i) + "]")) {
      return fail(std::move(*failure));
    }
    results.push_back(std::move(*result));
  }
  return contract_object({
      {"status", contract_string("passed")},
      {"version", contract_u64(5)},
      {"engineIdentity", std::move(*identity)},
      {"archiveSHA256", contract_string(std::string(archive_sha256))},
      {"scenarios", contract_array(std::move(results))},
      // The writer flushes the model folder, so a passed acceptance is confirmed durable.
      {"receiptOutcome", contract_u64(1)},
      {"scope", contract_string(std::string(kScope))},
  });
}

int run_contract_verification(const std::vector<std::string_view>& args) {
  if (args.size() != 6 && args.size() != 8) {
    std::fputs(std::string(kUsage).c_str(), stderr);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  auto outcome = verify_all(args);
  const int exit_code = outcome ? 0 : 1;
  JsonValue report = outcome ? std::move(*outcome) : failed_report(std::move(outcome.error()));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  report.members.push_back({"elapsedMs", contract_u64(static_cast<std::uint64_t>(elapsed.count()))});

  const std::string text = contract_json_indented(report);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (auto written = write_file_atomically(fs::path(args[5]), ByteSpan(bytes, text.size())); !written) {
    std::fputs(("写诊断报告失败：" + written.error() + "\n").c_str(), stderr);
    return 2;
  }
  return exit_code;
}

}  // namespace tavn
