#pragma once
// Why a prediction step failed: a snake_case code ("cancelled", "budget_exceeded_exact_bits", ...)
// or a plain-English message, kept as the exact text that the query reports.
#include <expected>
#include <string>
#include <string_view>

namespace tavn {

struct PredictionStatus {
  std::string text;

  bool is_cancelled() const { return text == "cancelled"; }
  friend bool operator==(const PredictionStatus&, const PredictionStatus&) = default;
};

template <class T>
using PredictionResult = std::expected<T, PredictionStatus>;

inline std::unexpected<PredictionStatus> prediction_fail(std::string_view text) {
  return std::unexpected(PredictionStatus{std::string(text)});
}

}  // namespace tavn
