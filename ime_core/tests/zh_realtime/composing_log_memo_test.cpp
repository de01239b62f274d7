// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/composing_log_memo.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Every answer, first or remembered, must carry the bits or the failure text of the direct call.
void expect_same_as_direct(ComposingLogMemo& memo, double p) {
  const auto direct = composing_log_probability(p);
  const auto remembered = memo.log_probability(p);
  ASSERT_EQ(direct.has_value(), remembered.has_value()) << p;
  if (direct) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*direct), std::bit_cast<std::uint64_t>(*remembered)) << p;
  } else {
    EXPECT_EQ(direct.error(), remembered.error()) << p;
  }
}

TEST(ComposingLogMemo, AnswersLikeTheDirectCallOnFirstAndRepeatedUse) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double empty_slot_nan = std::bit_cast<double>(std::uint64_t{0x7FF8000000000001ULL});
  const std::vector<double> inputs = {
      0.5,  1.0, 1e-3, 1e-12, 1e-13, 0.0, -0.0, std::numeric_limits<double>::denorm_min(), 0.15 * 3e-6,
      -1.0, nan, empty_slot_nan, std::numeric_limits<double>::infinity()};
  ComposingLogMemo memo;
  for (int round = 0; round < 3; ++round) {
    for (const double p : inputs) expect_same_as_direct(memo, p);
  }
}

TEST(ComposingLogMemo, InputsSharingASlotDoNotAnswerForEachOther) {
  // Far more inputs than slots: every slot is overwritten many times, in both directions.
  ComposingLogMemo memo;
  std::vector<double> inputs;
  for (int i = 1; i <= 2000; ++i) inputs.push_back(static_cast<double>(i) * 1e-7);
  for (const double p : inputs) expect_same_as_direct(memo, p);
  for (auto it = inputs.rbegin(); it != inputs.rend(); ++it) expect_same_as_direct(memo, *it);
}

}  // namespace
}  // namespace tavn
