// SPDX-License-Identifier: Apache-2.0
#include "ime_core/zh_realtime/composing_log_memo.h"

#include <bit>

#include "ime_core/zh_realtime/posterior_probability.h"

namespace tavn {
namespace {

// Marks an empty slot. It is a NaN, which composing_log_probability fails, so it is never stored;
// an input with these very bits still has to miss.
constexpr std::uint64_t kEmptySlot = 0x7FF8000000000001ULL;

}  // namespace

ComposingLogMemo::ComposingLogMemo() { inputs_.fill(kEmptySlot); }

Result<double> ComposingLogMemo::log_probability(double p) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(p);
  const std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 56);
  if (inputs_[slot] == bits && bits != kEmptySlot) return logs_[slot];
  auto log = composing_log_probability(p);
  if (log) {
    inputs_[slot] = bits;
    logs_[slot] = *log;
  }
  return log;
}

}  // namespace tavn
