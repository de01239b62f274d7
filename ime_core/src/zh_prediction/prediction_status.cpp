// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_prediction/prediction_status.h"

namespace tavn {
namespace {

// Turns failure texts into statuses that pair a category with a text. classify_prediction_text
// derives the category from the wording, while the named helpers further down state theirs through
// prediction_status_with, so their wording is not parsed. On both paths a Cancelled status carries
// an empty text.
PredictionCategory category_of(std::string_view text) {
  using enum PredictionCategory;
  if (text == "cancelled") return Cancelled;
  // Whole-text matches: another text that merely begins with "invalid_" falls through to Failed
  // unless a later test takes it.
  if (text == "invalid_static_word_target" || text == "invalid_evidence_target") return InvalidInput;
  // "budget_exceeded" is 15 bytes and "resource_" 9, so the length floors come with the prefixes;
  // "_overflow" alone (9 bytes) still counts, a space before "overflow" does not.
  if (text.starts_with("budget_exceeded")) return ResourceLimit;
  if (text.starts_with("resource_") || text.ends_with("_overflow")) return ResourceLimit;
  return Failed;
}

}  // namespace

PredictionStatus::PredictionStatus(const PredictionStatus& other) = default;
PredictionStatus::PredictionStatus(PredictionStatus&& other) noexcept = default;
PredictionStatus& PredictionStatus::operator=(const PredictionStatus& other) = default;
PredictionStatus& PredictionStatus::operator=(PredictionStatus&& other) noexcept = default;
PredictionStatus::~PredictionStatus() = default;

PredictionStatus classify_prediction_text(std::string_view text) {
  const PredictionCategory category = category_of(text);
  // Drops the text, so every cancellation built here looks the same whatever the caller passed.
  if (category == PredictionCategory::Cancelled) return PredictionStatus{category, {}};
  return PredictionStatus{category, std::string(text)};
}

// The category is taken as given, even where category_of would choose another for the same text.
PredictionStatus prediction_status_with(PredictionCategory category, std::string_view text) {
  if (category == PredictionCategory::Cancelled) return PredictionStatus{category, {}};
  return PredictionStatus{category, std::string(text)};
}

PredictionStatus resource_allocation_failed() {
  return prediction_status_with(PredictionCategory::ResourceLimit, "resource_allocation_failed");
}

PredictionStatus complete_search_missing_has_more() {
  return prediction_status_with(PredictionCategory::Failed, "complete_search_missing_has_more");
}

// Needs its explicit category: category_of knows only two exact "invalid_" texts and would class
// this one as Failed.
PredictionStatus invalid_nonleading_utf16_surrogate() {
  return prediction_status_with(PredictionCategory::InvalidInput, "invalid_nonleading_utf16_surrogate");
}

// This wording matches no test in category_of either, so passing it through
// classify_prediction_text would turn InvalidInput into Failed.
PredictionStatus chinese_engine_required() {
  return prediction_status_with(PredictionCategory::InvalidInput, "Chinese source-v5 engine required");
}

PredictionStatus host_exceeds_utf16_limit() {
  return prediction_status_with(PredictionCategory::InvalidInput, "Host exceeds 64 UTF-16 units");
}

PredictionStatus candidate_certificate_count_mismatch() {
  return prediction_status_with(PredictionCategory::Failed, "candidate_certificate_count_mismatch");
}

PredictionStatus candidate_certificate_identity_mismatch() {
  return prediction_status_with(PredictionCategory::Failed, "candidate_certificate_identity_mismatch");
}

}  // namespace tavn
