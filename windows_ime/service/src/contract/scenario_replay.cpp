// SPDX-License-Identifier: Apache-2.0
#include "contract/scenario_replay.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "contract/contract_json.h"
#include "contract/host_document.h"
#include "contract/segment_pages.h"
#include "engine_mgr/choice_traces.h"
#include "engine_mgr/language_load.h"
#include "engine_mgr/model_writer.h"
#include "engine_mgr/query_pattern.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/json/json_describe.h"
#include "ime_core/zh_prediction/host_text.h"
#include "session/chinese_page.h"
#include "session/final_commit_record.h"
#include "session_choice/segment_commit.h"

namespace tavn {
namespace {

constexpr std::uint64_t kHostRangeLimit = std::uint64_t{1} << 32;
constexpr std::uint32_t kAcceptChoice = 1;
// The gesture of a choice of a shown row, as the session records it.
constexpr std::uint32_t kChosenRowGesture = 0;
// The two leading values the composition's trace is opened with.
constexpr TraceTarget kReplayTraceTarget{1, 1};

std::string_view source_name(const std::optional<std::uint8_t>& source) {
  const std::optional<std::string_view> name = source ? page_source_name(*source) : std::nullopt;
  return name.value_or("missing");
}

JsonValue candidate_json(const EngineCandidate& row) {
  std::vector<JsonMember> members;
  members.push_back({"w", contract_string(row.text)});
  members.push_back({"s", contract_f64(row.score)});
  members.push_back({"n", contract_u64(row.n)});
  members.push_back({"source", contract_string(std::string(source_name(row.page_source)))});
  if (row.p_text) members.push_back({"p", contract_string(*row.p_text)});
  if (!row.segments.empty()) members.push_back({"t", contract_string(join_segments(row.segments))});
  return contract_object(std::move(members));
}

JsonValue composition_json(const ChineseComposition& composition) {
  std::vector<JsonValue> spans;
  spans.reserve(composition.spans.size());
  for (const CompositionSpan& span : composition.spans) {
    spans.push_back(contract_object({{"start", contract_u64(span.start)},
                                     {"end", contract_u64(span.end)},
                                     {"kind", contract_string(std::string(span_kind_name(span.kind)))},
                                     {"text", contract_string(span.text)}}));
  }
  return contract_object({{"keys", contract_string(composition.keys)}, {"spans", contract_array(std::move(spans))}});
}

JsonValue string_array(const std::vector<std::string>& texts) {
  std::vector<JsonValue> items;
  items.reserve(texts.size());
  for (const std::string& text : texts) items.push_back(contract_string(text));
  return contract_array(std::move(items));
}

JsonValue member_copy(const JsonValue& object, std::string_view key) {
  const JsonValue* member = object.find(key);
  return member != nullptr ? *member : contract_null();
}

// The words a chosen row teaches: its word list, or its text alone.
std::vector<std::string> row_words(const EngineCandidate& row) {
  if (!row.segments.empty()) return row.segments;
  return {row.text};
}


struct SegmentSpec {
  std::string text;
  std::string pinyin;
  std::string remaining;
};

Result<std::vector<SegmentSpec>> read_segments(const JsonValue& scenario) {
  const JsonValue* segments = scenario.find("segments");
  if (segments == nullptr || !segments->is_array() || segments->items.empty()) return fail("缺少选择片段");
  std::vector<SegmentSpec> specs;
  for (const JsonValue& segment : segments->items) {
    auto text = contract_string_field(segment, "text");
    if (!text) return fail(std::move(text.error()));
    auto pinyin = contract_string_field(segment, "pinyin");
    if (!pinyin) return fail(std::move(pinyin.error()));
    auto remaining = contract_string_field(segment, "remainingKeys");
    if (!remaining) return fail(std::move(remaining.error()));
    specs.push_back({std::move(*text), std::move(*pinyin), std::move(*remaining)});
  }
  return specs;
}

}  // namespace

Result<ContractEngine> open_contract_engine(const std::filesystem::path& installed_packs,
                                            const std::filesystem::path& shipped_packs) {
  ContractEngine opened;
  ManagerSetup setup;
  setup.dirs = PackDirs{shipped_packs, installed_packs};
  opened.manager = new_engine_manager(std::move(setup));
  auto lookup = engine_slot_for_language(*opened.manager, Language::Zh);
  if (!lookup) return fail("正式 EngineManager 未能打开中文词库");
  // Loaded here rather than on a load thread, so the replay's only other thread is the writer.
  if (lookup->is_new) load_language_engines(opened.manager, Language::Zh, lookup->slot);
  wait_for_slot(*lookup->slot);
  {
    auto state = lookup->slot->engine_state.lock();
    if (!state || (*state)->kind != EngineStateKind::Loaded || !(*state)->engine) {
      return fail("正式 EngineManager 未能打开中文词库");
    }
    opened.engine = (*state)->engine;
  }
  if (auto flushed = flush_user_model(*opened.engine->writer.shared); !flushed) return fail(std::move(flushed.error()));
  return opened;
}

Result<JsonValue> user_model_snapshot(ContractEngine& engine, bool missing_allowed) {
  if (auto flushed = flush_user_model(*engine.engine->writer.shared); !flushed) return fail(std::move(flushed.error()));
  auto store = user_model_dir(engine.manager->pack_dirs.installed_root, language_code(Language::Zh), false,
                              *engine.manager->env.log);
  if (!store) return fail(std::move(store.error()));
  auto text = export_model_snapshot(store->get());
  if (!text) return fail(std::move(text.error()));
  if (!*text) {
    if (!missing_allowed) return fail("模型快照缺失");
    return contract_object({{"count", contract_f64(0.0)}, {"unigrams", contract_object({})}});
  }
  auto model = parse_json(**text);
  if (!model) return fail(describe_json_error(model.error(), **text));
  return contract_object({{"count", member_copy(*model, "n")}, {"unigrams", member_copy(*model, "uni")}});
}

Result<void> check_learned_words(const JsonValue& snapshot, const std::vector<std::string>& learned) {
  const JsonValue* unigrams = snapshot.find("unigrams");
  for (const std::string& word : learned) {
    const JsonValue* count = unigrams != nullptr ? unigrams->find(word) : nullptr;
    const std::optional<double> value = count != nullptr && count->is_number() ? count->as_binary64() : std::nullopt;
    if (!value || !(*value > 0.0)) return fail("宿主确认后缺少学习词：" + word);
  }
  return {};
}

bool same_snapshot(const JsonValue& a, const JsonValue& b) {
  return contract_json_compact(a) == contract_json_compact(b);
}

Result<JsonValue> analysis_page_json(const engine_mgr::CandidatePage& page, std::string_view keys,
                                     const std::vector<std::string>& context) {
  const auto* extras = std::get_if<engine_mgr::ChineseExtras>(&page.extras);
  if (extras == nullptr) return fail("需要中文分析页面");
  if (!match_query_pattern(extras->composition, keys)) return fail("中文组字范围无效");
  std::vector<JsonValue> candidates;
  candidates.reserve(page.candidates.size());
  for (const EngineCandidate& row : page.candidates) candidates.push_back(candidate_json(row));
  return contract_object({{"keys", contract_string(std::string(keys))},
                          {"context", string_array(context)},
                          {"candidates", contract_array(std::move(candidates))},
                          {"has_more", contract_bool(page.page_flag)},
                          {"composition", composition_json(extras->composition)}});
}

std::vector<std::size_t> find_selection_rows(const std::vector<EngineCandidate>& rows, std::string_view text,
                                             std::string_view reading) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].text == text && rows[i].p_text && *rows[i].p_text == reading) found.push_back(i);
  }
  return found;
}

Result<JsonValue> accept_learning(ContractEngine& engine, CompositionTrace& composition,
                                  ProspectiveChoiceHandle& work) {
  WriterShared& writer = *engine.engine->writer.shared;
  Result<std::future<WriterReply>> answer = fail(std::string());
  {
    // Trace first, then the owner (inside the submit); both are free again before the wait.
    auto held = composition.lock();
    if (!held) return fail(std::move(held.error()));
    ProspectiveChoice* slot = work.get();
    answer = submit_model_job(writer, [&](EngineOwner* owner, std::uint64_t* ticket) {
      return accept_choice(owner, **held, &slot, kAcceptChoice, ticket);
    });
    if (slot == nullptr) (void)work.release();  // the call surface took it
  }
  if (!answer) return fail(std::move(answer.error()));
  auto reply = take_model_reply(*answer);
  if (!reply) return fail(std::move(reply.error()));
  if (auto checked = model_transaction_error_text(*reply, *engine.manager->env.log); !checked) {
    return fail(std::move(checked.error()));
  }
  return contract_object({{"error_code", contract_i64(reply->status)}, {"outcome", contract_u64(reply->durability)}});
}

Result<JsonValue> replay_scenario(const JsonValue& contract, const JsonValue& scenario,
                                  const std::filesystem::path& scenario_dir,
                                  const std::filesystem::path& shipped_packs) {
  auto step = contract_integer_field(contract, "desired_count");
  if (!step) return fail(std::move(step.error()));
  auto context_limit = contract_integer_field(contract, "context_tail_limit");
  if (!context_limit) return fail(std::move(context_limit.error()));
  auto id = contract_string_field(scenario, "id");
  if (!id) return fail(std::move(id.error()));
  auto keys = contract_string_field(scenario, "keys");
  if (!keys) return fail(std::move(keys.error()));
  auto expected_commit = contract_string_field(scenario, "expectedCommit");
  if (!expected_commit) return fail(std::move(expected_commit.error()));
  auto segments = read_segments(scenario);
  if (!segments) return fail(std::move(segments.error()));

  const std::filesystem::path installed = scenario_dir / "packs";
  auto opened = open_contract_engine(installed, shipped_packs);
  if (!opened) return fail(std::move(opened.error()));
  ContractEngine engine = std::move(*opened);

  auto snapshot0 = user_model_snapshot(engine, true);
  if (!snapshot0) return fail(std::move(snapshot0.error()));
  if (const JsonValue* count = snapshot0->find("count"); count != nullptr && count->is_number()) {
    const std::optional<double> value = count->as_binary64();
    if (!value || *value != 0.0) return fail("场景必须从空用户模型开始");
  }

  auto trace = begin_composition_trace(*engine.engine, kReplayTraceTarget, ChineseKeysRequest{*keys, {}, 0, 0}, {},
                                       *context_limit);
  if (!trace) return fail(std::move(trace.error()));

  std::string current = *keys;
  std::vector<std::string> context;
  std::string committed;
  std::vector<std::string> learned;
  std::vector<JsonValue> pages;
  std::vector<std::shared_ptr<SegmentChoiceEvent>> choice_events;
  HostDocument host;
  std::optional<JsonValue> receipt;

  for (std::size_t s = 0; s < segments->size(); ++s) {
    const SegmentSpec& segment = (*segments)[s];
    const bool last = s + 1 == segments->size();
    const ChineseKeysRequest request{current, context, 0, 0};
    auto found = fetch_until_shown(engine.engine, request, *step, *id, segment.text, segment.pinyin, pages);
    if (!found) return fail(std::move(found.error()));
    const EngineCandidate& row = found->page.page.candidates[found->index];

    auto keys_left = keys_after_row(current, row.n);
    if (!keys_left) return fail(std::move(keys_left.error()));
    const std::string& left = *keys_left;
    if (left != segment.remaining) {
      return fail(fmt::format("{} 余串不一致：{} != {}", *id, json_quote_string_ctl(left),
                              json_quote_string_ctl(segment.remaining)));
    }
    auto traces = record_choice_trace(*engine.engine->writer.shared, **trace, found->page.page.page_holder.get(),
                                      found->page.page.candidates);
    if (!traces) return fail(std::move(traces.error()));
    if (found->index >= traces->size()) return fail("缺少原生候选页面权限");
    const PreparedChoiceRef chosen = (*traces)[found->index];

    auto unchanged = user_model_snapshot(engine, true);
    if (!unchanged) return fail(std::move(unchanged.error()));
    if (!same_snapshot(*unchanged, *snapshot0)) return fail("完整宿主确认前学习模型发生变化");

    committed += row.text;
    const std::vector<std::string> words = row_words(row);
    learned.insert(learned.end(), words.begin(), words.end());

    if (!last) {
      if (segment.remaining.empty()) return fail("中间片段必须保留余串");
      auto event = choice_event_args(**trace, *chosen, current, std::string_view(current).substr(0, row.n));
      if (!event) return fail(std::move(event.error()));
      choice_events.push_back(std::move(*event));
      current = segment.remaining;
      context.insert(context.end(), words.begin(), words.end());
      if (context.size() > *context_limit) context.erase(context.begin(), context.end() - *context_limit);
      continue;
    }

    if (!segment.remaining.empty()) return fail("最终片段必须消费完整余串");
    if (committed != *expected_commit) return fail(fmt::format("{} 上屏文本不一致", *id));
    const std::uint64_t units = utf16_length_of_utf8(committed);
    const FinalCommitTarget target = chosen;
    auto work = prepare_learning_args(**trace, {kChosenRowGesture, &target, committed, committed, 0, units});
    if (!work) return fail(std::move(work.error()));
    const HostRange inserted = host.insert(committed);
    if (units >= kHostRangeLimit) return fail("宿主范围溢出");
    auto read_back = host.text();
    if (inserted.start != 0 || inserted.end != units || !read_back || *read_back != committed) {
      return fail("宿主回读未确认本次完整插入");
    }
    auto accepted = accept_learning(engine, **trace, *work);
    if (!accepted) return fail(std::move(accepted.error()));
    receipt = std::move(*accepted);
  }

  auto host_text = host.text();
  if (!host_text) return fail(std::move(host_text.error()));

  auto snapshot1 = user_model_snapshot(engine, false);
  if (!snapshot1) return fail(std::move(snapshot1.error()));
  if (auto checked = check_learned_words(*snapshot1, learned); !checked) return fail(std::move(checked.error()));

  // The last reference to the engine closes its owner and waits for the writer, so the learned
  // model is on disk before it is opened again.
  choice_events.clear();
  trace->reset();
  engine.release();

  auto reopened = open_contract_engine(installed, shipped_packs);
  if (!reopened) return fail(std::move(reopened.error()));
  auto snapshot2 = user_model_snapshot(*reopened, false);
  if (!snapshot2) return fail(std::move(snapshot2.error()));
  if (auto mismatch = compare_contract_value(*snapshot2, *snapshot1, "reopened")) return fail(std::move(*mismatch));
  reopened->release();

  return contract_object({{"id", contract_string(*id)},
                          {"pages", contract_array(std::move(pages))},
                          {"committed", contract_string(std::move(*host_text))},
                          {"receipt", std::move(*receipt)},
                          {"reopened", std::move(*snapshot2)}});
}

}  // namespace tavn
