// SPDX-License-Identifier: Apache-2.0
#include "engine_mgr/candidate_query.h"

#include <cstring>
#include <utility>

#include "engine_mgr/owner_call.h"
#include "engine_mgr/user_model_store.h"
#include "ime_core/base/utf8.h"
#include "ime_core/engine_owner/last_error.h"

namespace tavn {
namespace {

constexpr std::uint64_t kDesiredCountLimit = std::uint64_t{1} << 32;
constexpr std::uint32_t kLettersLayout = 0;
constexpr std::uint32_t kPageMode = 0;
constexpr std::int32_t kPageCallCancelled = 2;

std::string_view view_of(const char* text) { return text == nullptr ? std::string_view() : std::string_view(text); }

constexpr std::string_view kPageSourceNames[] = {"native", "raw", "overlay"};

std::optional<std::uint8_t> source_code(const std::optional<std::string>& source) {
  if (!source) return std::nullopt;
  for (std::size_t i = 0; i < std::size(kPageSourceNames); ++i) {
    if (*source == kPageSourceNames[i]) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

Result<engine_mgr::CandidatePage> association_page(const PreparedQuery& query, const AssociationRequest& request,
                                       std::uint32_t desired_count, const CancelFlag* cancel,
                                       const PageSource& source) {
  const std::u16string units = utf16_units_next(request.text_before_caret);
  PredictionCallResult result;
  const std::uint32_t status =
      source.predict_json(&query.handle->engine, units.data(), units.size(), request.document_start,
                          request.prediction, desired_count, cancel, &result);
  // Both texts are taken (and so released) whatever the status says.
  Result<std::string> rows_text = take_native_text(result.rows_json);
  Result<std::string> evidence_text = take_native_text(result.metadata_json);
  if (status == kPredictionCancelled) return fail(std::string(kPageCancelled));
  if (status != kPredictionDone) return fail(take_engine_last_error());

  if (!rows_text) return fail(std::move(rows_text.error()));
  auto rows = parse_candidate_rows(*rows_text);
  if (!rows) return fail(std::move(rows.error()));
  if (!evidence_text) return fail(std::move(evidence_text.error()));
  auto evidence = parse_association_evidence(*evidence_text);
  if (!evidence) return fail(json_error_text(evidence.error()));
  if (evidence->size() != rows->size()) return fail("联想候选与证据数量不一致");

  engine_mgr::CandidatePage page;
  page.candidates = rows_to_candidates(std::move(*rows));
  page.extras = engine_mgr::AssociationExtras{std::move(*evidence)};
  page.page_flag = result.has_more != 0;
  return page;
}

Result<engine_mgr::CandidatePage> chinese_page(PreparedQuery& query, const ChineseKeysRequest& request,
                                   std::uint32_t desired_count, const CancelFlag* cancel, const PageSourceRef& source) {
  auto keys = to_c_string(request.keys);
  if (!keys) return fail(std::move(keys.error()));
  auto context = join_context_text(request.context);
  if (!context) return fail(std::move(context.error()));

  QueryHandle* slot = query.handle.release();
  CandidatePage* made = nullptr;
  const std::int32_t code = source->query_page(&slot, keys->c_str(), kLettersLayout,
                                               static_cast<std::int32_t>(request.fuzzy_mask), request.switches,
                                               context->c_str(), desired_count, kPageMode, cancel, request.composition,
                                               &made);
  query.handle.reset(slot);  // empty once consumed
  if (code == kPageCallCancelled) return fail(std::string(kPageCancelled));
  if (code != 0) return fail(take_engine_last_error());
  auto holder = std::make_shared<PageHandleHolder>(made, source);

  PageInfo info;
  if (source->page_info(holder->page(), &info) != 0) return fail(take_engine_last_error());
  const std::string_view rows_text = view_of(info.rows_json);
  auto rows = parse_candidate_rows(rows_text);
  if (!rows) {
    // Text the reader takes is well-formed UTF-8, so its bytes are looked at only once it fails.
    if (auto fault = first_utf8_fault(rows_text)) return fail(utf8_error_text(*fault));
    return fail(std::move(rows.error()));
  }
  auto syllables = parse_page_syllables(view_of(info.syllables_json));
  if (!syllables) return fail(json_error_text(syllables.error()));
  if (rows->size() != info.row_count || syllables->size() != info.syllable_count) {
    return fail("候选页面显示字段数量不一致");
  }

  engine_mgr::ChineseExtras extras;
  extras.sources.reserve(rows->size());
  extras.display_rows.reserve(rows->size());
  for (EngineRow& row : *rows) {
    const std::optional<std::uint8_t> code_of_source = source_code(row.source);
    if (!code_of_source) return fail("候选页面缺少真实来源");
    extras.sources.push_back(*code_of_source);
    row.source.reset();
    extras.display_rows.push_back(std::move(row));
  }
  collect_syllables(extras.syllables, std::move(*syllables));
  auto composition = parse_composition_spans(view_of(info.preview_json), request.keys);
  if (!composition) return fail(std::move(composition.error()));
  extras.composition = std::move(*composition);
  auto candidates = check_candidate_sources(extras.display_rows, extras.sources);
  if (!candidates) return fail(std::move(candidates.error()));
  extras.page_flag = info.has_more != 0;

  engine_mgr::CandidatePage page;
  page.candidates = std::move(*candidates);
  page.page_flag = extras.page_flag;
  page.extras = std::move(extras);
  page.page_holder = std::move(holder);
  page.skipped_personal_counts = info.skipped_personal_counts;
  return page;
}

}  // namespace

Result<PreparedQuery> prepare_engine_query(const NativeEngine& engine) {
  auto config = engine.candidate_config.read();
  if (!config) return fail(std::string(kCandidateConfigLockBroken));
  if (const LearningOutcome& outcome = **config) return fail(std::string(kPolicyNotApplied) + *outcome);
  QueryHandle* query = nullptr;
  auto made = owner_call(*engine.writer.shared, [&](EngineOwner* owner) { return create_query(owner, &query); });
  QueryHandlePtr handle(query);
  if (!made) return fail(std::move(made.error()));
  if (!handle) {
    set_engine_last_error("null query or revision");
    return fail("null query or revision");
  }
  const std::uint64_t revision = handle->view_revision;
  return PreparedQuery{std::move(handle), revision};
}

Result<engine_mgr::CandidatePage> fill_candidate_page(PreparedQuery query, const CandidateRequest& request,
                                          std::uint64_t desired_count, std::uint64_t owner_identity,
                                          std::uint64_t revision, const CancelFlag* cancel,
                                          const PageSourceRef& source) {
  if (desired_count >= kDesiredCountLimit) return fail("候选需求超出范围");
  const auto desired = static_cast<std::uint32_t>(desired_count);
  Result<engine_mgr::CandidatePage> page =
      std::holds_alternative<AssociationRequest>(request)
          ? association_page(query, std::get<AssociationRequest>(request), desired, cancel, *source)
          : chinese_page(query, std::get<ChineseKeysRequest>(request), desired, cancel, source);
  if (!page) return page;
  page->owner_identity = owner_identity;
  page->revision = revision;
  return page;
}

std::optional<std::string_view> page_source_name(std::uint8_t source) {
  if (source >= std::size(kPageSourceNames)) return std::nullopt;
  return kPageSourceNames[source];
}

Result<void> stamp_input_generation(PageHandleHolder& holder, std::uint64_t input_generation) {
  std::lock_guard guard(holder.stamp_mutex_);
  if (!holder.stamp_) holder.stamp_ = input_generation;
  if (*holder.stamp_ != input_generation) return fail(std::string(kInputGenerationChanged));
  return {};
}

Result<std::vector<EngineCandidate>> check_candidate_sources(const std::vector<EngineRow>& display_rows,
                                                             const std::vector<std::uint8_t>& sources) {
  if (display_rows.size() != sources.size()) return fail("Chinese candidate/source count mismatch");
  std::vector<EngineCandidate> candidates;
  candidates.reserve(display_rows.size());
  for (std::size_t i = 0; i < display_rows.size(); ++i) {
    const EngineRow& row = display_rows[i];
    EngineCandidate candidate;
    candidate.page_row = i;
    candidate.text = row.w;
    candidate.segments = split_segments(row.t);
    candidate.p_text = row.p;
    candidate.score = row.s;
    candidate.n = row.n;
    candidate.page_source = sources[i];
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

}  // namespace tavn
