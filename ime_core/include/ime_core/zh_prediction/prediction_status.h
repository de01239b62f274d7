// SPDX-License-Identifier: Apache-2.0
#pragma once
// Why a prediction step failed: a category and the exact code text the query reports, a snake_case
// code ("budget_exceeded_exact_bits", ...) or a plain-English message. Texts travel up unchanged;
// the category only decides how the call surface answers (cancelled, or failed with the text).
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace tavn {

enum class PredictionCategory : std::uint8_t {
  Cancelled = 0,      // the cancel flag was seen set; no text
  InvalidInput = 1,   // the request breaks the subsystem's contract
  ResourceLimit = 2,  // a budget, a size or an allocation ran out
  Failed = 3,         // anything else
};

struct PredictionStatus {
  // The category comes first so that building a status from a bare text does not compile: texts
  // go through the classification (prediction_fail) or a constructor with a fixed category.
  PredictionCategory category = PredictionCategory::Failed;
  std::string text;  // empty when cancelled

  PredictionStatus() = default;
  PredictionStatus(PredictionCategory c, std::string t) : category(c), text(std::move(t)) {}
  // A status is copied, moved and dropped only where something failed: out of line and cold, so
  // that the many paths handing one up are laid out away from the common ones too.
  [[gnu::cold]] PredictionStatus(const PredictionStatus& other);
  [[gnu::cold]] PredictionStatus(PredictionStatus&& other) noexcept;
  [[gnu::cold]] PredictionStatus& operator=(const PredictionStatus& other);
  [[gnu::cold]] PredictionStatus& operator=(PredictionStatus&& other) noexcept;
  [[gnu::cold]] ~PredictionStatus();

  bool is_cancelled() const { return category == PredictionCategory::Cancelled; }
  // The text as reported, "cancelled" for a cancellation.
  std::string_view code() const { return is_cancelled() ? std::string_view("cancelled") : std::string_view(text); }
  friend bool operator==(const PredictionStatus&, const PredictionStatus&) = default;
};

template <class T>
using PredictionResult = std::expected<T, PredictionStatus>;

// Failures are rare: their builders are cold, so that every path that builds one is laid out
// away from the kernels' common paths, which then take fewer instruction cache lines.
// The status of a failure text, its category taken from the text alone (byte comparisons only).
[[gnu::cold]] PredictionStatus classify_prediction_text(std::string_view text);

inline std::unexpected<PredictionStatus> prediction_fail(std::string_view text) {
  return std::unexpected(classify_prediction_text(text));
}

// Statuses whose category is fixed where they are built, whatever their text would classify as.
[[gnu::cold]] PredictionStatus prediction_status_with(PredictionCategory category, std::string_view text);
[[gnu::cold]] PredictionStatus resource_allocation_failed();
[[gnu::cold]] PredictionStatus complete_search_missing_has_more();
[[gnu::cold]] PredictionStatus invalid_nonleading_utf16_surrogate();
[[gnu::cold]] PredictionStatus chinese_engine_required();
[[gnu::cold]] PredictionStatus host_exceeds_utf16_limit();
[[gnu::cold]] PredictionStatus candidate_certificate_count_mismatch();
[[gnu::cold]] PredictionStatus candidate_certificate_identity_mismatch();

}  // namespace tavn
