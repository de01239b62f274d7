// SPDX-License-Identifier: Apache-2.0
#include "contract/query_replay.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "contract/contract_json.h"
#include "contract/scenario_replay.h"
#include "engine_mgr/candidate_query.h"
#include "ime_core/zh_prediction/host_text.h"
#include "product/engine_identity.h"

namespace tavn {
namespace {

constexpr std::string_view kQueryContractVersion = "需要owner查询契约v5";
constexpr std::string_view kPhysicalLayoutOnly = "查询需使用Windows正式物理26键参数";
constexpr std::uint32_t kQueryContractVersionNumber = 5;
constexpr std::uint32_t kQueryLoadFlags = 5;
constexpr std::uint64_t kLargestUtf16Unit = 0xFFFF;

JsonValue member_or_null(const JsonValue& object, std::string_view key) {
  const JsonValue* member = object.find(key);
  return member == nullptr ? contract_null() : *member;
}

Result<engine_mgr::CandidatePage> fetch_page(const NativeEngine& engine, const CandidateRequest& request,
                                             std::uint32_t desired_count) {
  auto query = prepare_engine_query(engine);
  if (!query) return fail(std::move(query.error()));
  const std::uint64_t revision = query->revision;
  return fill_candidate_page(std::move(*query), request, desired_count, engine.owner_identity, revision, nullptr,
                             engine.page_source);
}

Result<JsonValue> analyze_query(const NativeEngine& engine, const JsonValue& query, std::uint32_t desired_count) {
  // Each is checked as soon as it is read, so a wrong layout fails before anything after it is looked at.
  for (std::string_view key : {"layout", "flags", "syllable_count"}) {
    auto value = contract_integer_field(query, key);
    if (!value) return fail(std::move(value.error()));
    if (*value != 0) return fail(std::string(kPhysicalLayoutOnly));
  }
  const JsonValue* context_value = query.find("context");
  if (context_value == nullptr || !context_value->is_array()) return fail("缺少查询上下文");
  std::vector<std::string> context;
  for (const JsonValue& word : context_value->items) {
    if (!word.is_string()) return fail("查询上下文需为字符串");
    context.push_back(word.text);
  }
  auto keys = contract_string_field(query, "keys");
  if (!keys) return fail(std::move(keys.error()));
  auto fuzzy = contract_integer_field(query, "fuzzy");
  if (!fuzzy) return fail(std::move(fuzzy.error()));

  auto page = fetch_page(engine, ChineseKeysRequest{*keys, context, *fuzzy, 0}, desired_count);
  if (!page) return fail(std::move(page.error()));
  auto record = analysis_page_json(*page, *keys, context);
  if (!record) return fail(std::move(record.error()));
  std::vector<JsonMember> members;
  for (JsonMember& member : record->members) {
    if (member.key != "keys" && member.key != "context") members.push_back(std::move(member));
  }
  members.push_back({"status", contract_u64(0)});
  members.push_back({"syllables", contract_array({})});
  return contract_object(std::move(members));
}

Result<std::u16string> host_units(const JsonValue& query) {
  const JsonValue* host = query.find("host_utf16");
  if (host == nullptr || !host->is_array()) return fail("缺少宿主UTF16");
  std::u16string units;
  for (const JsonValue& item : host->items) {
    const std::optional<std::uint64_t> unit = item.is_number() ? item.as_u64() : std::nullopt;
    if (!unit || *unit > kLargestUtf16Unit) return fail("非法UTF16码元");
    units.push_back(static_cast<char16_t>(*unit));
  }
  return units;
}

Result<JsonValue> predict_query(const NativeEngine& engine, const JsonValue& query, std::uint32_t desired_count) {
  auto units = host_units(query);
  if (!units) return fail(std::move(units.error()));
  const JsonValue* document_start = query.find("document_start");
  if (document_start == nullptr || !document_start->is_bool()) return fail("缺少文档起点");
  auto tail = host_text_tail_utf8(*units, document_start->boolean);
  if (!tail) return fail(std::string(tail.error().code()));
  const JsonValue* traditional = query.find("traditional");
  const bool converted = traditional != nullptr && traditional->is_bool() && traditional->boolean;

  const AssociationRequest request{std::move(tail->text), static_cast<std::uint8_t>(tail->document_start ? 1 : 0),
                                   static_cast<std::uint8_t>(converted ? 1 : 0)};
  auto page = fetch_page(engine, request, desired_count);
  if (!page) return fail(std::move(page.error()));
  const auto* association = std::get_if<engine_mgr::AssociationExtras>(&page->extras);
  if (association == nullptr) return fail("联想页缺少区间元数据");
  return contract_object({{"candidates", prediction_rows_json(page->candidates)},
                          {"has_more", contract_bool(page->page_flag)},
                          {"metadata", contract_array(association->evidence)},
                          {"status", contract_u64(0)}});
}

// A snapshot's "count" must read as the number zero, whatever its kind.
bool counts_nothing(const JsonValue& snapshot) {
  const JsonValue* count = snapshot.find("count");
  if (count == nullptr || !count->is_number()) return false;
  const std::optional<double> value = count->as_f64();
  return value && *value == 0.0;
}

Result<JsonValue> replay_query(const JsonValue& query, const JsonValue& expected, std::size_t index,
                               const std::filesystem::path& queries_dir, const std::filesystem::path& shipped_packs) {
  auto opened = open_contract_engine(queries_dir / std::to_string(index) / "packs", shipped_packs);
  if (!opened) return fail(std::move(opened.error()));
  auto before = user_model_snapshot(*opened, true);
  if (!before) return fail(std::move(before.error()));
  if (!counts_nothing(*before)) return fail("查询模型需要为空");
  auto result = run_physical_query(*opened->engine, query);
  if (!result) return fail(std::move(result.error()));
  auto after = user_model_snapshot(*opened, true);
  if (!after) return fail(std::move(after.error()));
  if (!same_snapshot(*after, *before)) return fail("只读查询改变用户模型");

  JsonValue entry =
      contract_object({{"result", std::move(*result)}, {"sourceEvent", member_or_null(query, "sourceEvent")}});
  if (auto mismatch = compare_contract_value(entry, expected, "physicalQueries[" + std::to_string(index) + "]")) {
    return fail(std::move(*mismatch));
  }
  return entry;
}

Result<JsonValue> compiled_source_digest() {
  auto identity = parse_json(engine_identity_json());
  if (!identity) return fail("engine identity is not JSON");
  return member_or_null(*identity, "source_sha256");
}

}  // namespace

JsonValue prediction_rows_json(const std::vector<EngineCandidate>& rows) {
  std::vector<JsonValue> candidates;
  candidates.reserve(rows.size());
  for (const EngineCandidate& row : rows) {
    candidates.push_back(contract_object({{"s", contract_f64(row.score)},
                                          {"t", contract_string(join_segments(row.segments))},
                                          {"w", contract_string(row.text)}}));
  }
  return contract_array(std::move(candidates));
}

Result<JsonValue> run_physical_query(const NativeEngine& engine, const JsonValue& query) {
  auto desired_count = contract_integer_field(query, "desired_count");
  if (!desired_count || *desired_count == 0) return fail("候选需求必须为正数");
  auto op = contract_string_field(query, "op");
  if (!op) return fail(std::move(op.error()));
  if (*op == "zh_analyze") return analyze_query(engine, query, *desired_count);
  if (*op == "zh_predict") return predict_query(engine, query, *desired_count);
  return fail("未知物理查询：" + *op);
}

Result<JsonValue> verify_query_contract(const JsonValue& query_contract, const JsonValue& query_reference,
                                        const std::filesystem::path& queries_dir,
                                        const std::filesystem::path& shipped_packs) {
  auto version = contract_integer_field(query_contract, "version");
  if (!version || *version != kQueryContractVersionNumber) return fail(std::string(kQueryContractVersion));
  auto load_flags = contract_integer_field(query_contract, "loadFlags");
  if (!load_flags) return fail(std::move(load_flags.error()));
  if (*load_flags != kQueryLoadFlags) return fail(std::string(kQueryContractVersion));

  auto compiled = compiled_source_digest();
  if (!compiled) return fail(std::move(compiled.error()));
  const JsonValue reference_identity = member_or_null(query_reference, "engineIdentity");
  // A path no tolerance rule names: the digests must be equal JSON values.
  if (compare_contract_value(*compiled, member_or_null(reference_identity, "source_sha256"), "source_sha256")) {
    return fail("查询核心源码与参考不一致");
  }

  const JsonValue* queries = query_contract.find("physicalQueries");
  if (queries == nullptr || !queries->is_array()) return fail("缺少physicalQueries");
  const JsonValue* expected = query_reference.find("physicalQueries");
  if (expected == nullptr || !expected->is_array()) return fail("缺少参考physicalQueries");
  if (queries->items.size() != expected->items.size()) return fail("物理查询数量不一致");

  std::vector<JsonValue> entries;
  entries.reserve(queries->items.size());
  for (std::size_t i = 0; i < queries->items.size(); ++i) {
    auto entry = replay_query(queries->items[i], expected->items[i], i, queries_dir, shipped_packs);
    if (!entry) return fail(std::move(entry.error()));
    entries.push_back(std::move(*entry));
  }
  return contract_array(std::move(entries));
}

}  // namespace tavn
