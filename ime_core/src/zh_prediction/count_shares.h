// SPDX-License-Identifier: Apache-2.0
#pragma once
// A weight's share of the base stream, weight x count / V, added to a running sum.
#include <cstdint>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

// sum += weight x count / V.
inline PredictionResult<void> add_count_share(ScaledInterval& sum, const ScaledInterval& weight, std::uint64_t count,
                                              std::uint64_t base_total, const CancelFlag* cancel) {
  const auto share = integer_ratio_cancellable(count, base_total, cancel);
  if (!share) return std::unexpected(share.error());
  return interval_add_product_cancellable(sum, weight, *share, cancel);
}

// The same for one V, count / V worked out again only when the count changes: the states of one
// position share their range, and with it the count, and the bound adds a share for each.
class CountShares {
 public:
  explicit CountShares(std::uint64_t base_total) : base_total_(base_total) {}

  PredictionResult<void> add(ScaledInterval& sum, const ScaledInterval& weight, std::uint64_t count,
                             const CancelFlag* cancel) {
    if (!known_ || count != count_) {
      const auto share = integer_ratio_cancellable(count, base_total_, cancel);
      if (!share) return std::unexpected(share.error());
      share_ = *share;
      count_ = count;
      known_ = true;
    }
    return interval_add_product_cancellable(sum, weight, share_, cancel);
  }

 private:
  std::uint64_t base_total_;
  bool known_ = false;  // a failed ratio is never kept
  std::uint64_t count_ = 0;
  ScaledInterval share_;
};

}  // namespace tavn
