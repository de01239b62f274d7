// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/range_estimate.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "ime_core/format/lexicon_access.h"

namespace tavn {
namespace {

// The word count of a listed id; ids were checked against the word count, and the count section
// lies inside the lexicon, so a failed read only happens on a broken invariant and counts as 0.
std::uint32_t count_of(const LexiconFile& lexicon, std::uint32_t id) { return word_value_at(lexicon, id).value_or(0); }

// Level k + 1 from level k: the larger of two runs of 2^k blocks side by side.
std::vector<std::uint32_t> next_level(const std::vector<std::uint32_t>& level, std::size_t half) {
  std::vector<std::uint32_t> next(level.size() - half);
  for (std::size_t b = 0; b < next.size(); ++b) next[b] = std::max(level[b], level[b + half]);
  return next;
}

std::shared_ptr<const TranslitPriorBlocks> prior_blocks(const Engine& engine, const CancelFlag* cancel) {
  auto& slot = engine.chinese->translit_prior_blocks;
  if (auto blocks = slot.load(std::memory_order_acquire)) return blocks;
  const TranslitKeyList& keys = engine.translit_keys;
  TranslitPriorBlocks computed;
  computed.eights.assign((keys.size() + kPriorRunSize - 1) / kPriorRunSize, 1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (is_cancelled(cancel)) return nullptr;
    std::uint32_t& run = computed.eights[i / kPriorRunSize];
    run = std::max(run, count_of(engine.lexicon, keys.word_id_at(i)));
  }
  constexpr std::size_t kRunsPerBlock = kPriorBlockSize / kPriorRunSize;
  std::vector<std::uint32_t> blocks((computed.eights.size() + kRunsPerBlock - 1) / kRunsPerBlock, 1);
  for (std::size_t r = 0; r < computed.eights.size(); ++r) {
    blocks[r / kRunsPerBlock] = std::max(blocks[r / kRunsPerBlock], computed.eights[r]);
  }
  computed.levels.push_back(std::move(blocks));
  for (std::size_t half = 1; 2 * half <= computed.levels.front().size(); half *= 2) {
    computed.levels.push_back(next_level(computed.levels.back(), half));
  }
  // Concurrent first uses may both compute; the first stored list is the one everyone reads.
  std::shared_ptr<const TranslitPriorBlocks> fresh = std::make_shared<const TranslitPriorBlocks>(std::move(computed));
  std::shared_ptr<const TranslitPriorBlocks> expected;
  if (!slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) return expected;
  return fresh;
}

}  // namespace

std::optional<double> best_prior_in_range(const Engine& engine, std::size_t lo, std::size_t hi,
                                          const CancelFlag* cancel) {
  if (!engine.chinese) return 0.0;
  if (is_cancelled(cancel)) return std::nullopt;
  auto blocks = prior_blocks(engine, cancel);
  if (!blocks) return std::nullopt;
  hi = std::min(hi, engine.translit_keys.size());
  std::uint32_t best = 1;
  std::size_t i = lo;
  // Single entries up to a multiple of `step` (or hi), then runs of 8 up to one of `block`.
  auto single = [&](std::size_t stop) {
    for (; i < stop; ++i) {
      if (is_cancelled(cancel)) return false;
      best = std::max(best, count_of(engine.lexicon, engine.translit_keys.word_id_at(i)));
    }
    return true;
  };
  auto eights = [&](std::size_t stop) {
    for (; i + kPriorRunSize <= stop; i += kPriorRunSize) best = std::max(best, blocks->eights[i / kPriorRunSize]);
  };
  const auto round_up = [](std::size_t x, std::size_t step) { return (x + step - 1) / step * step; };
  if (!single(std::min(hi, round_up(lo, kPriorRunSize)))) return std::nullopt;
  eights(std::min(hi, round_up(i, kPriorBlockSize)));
  if (i % kPriorBlockSize == 0 && i + kPriorBlockSize <= hi) {
    // Two runs of 2^k blocks cover the whole blocks between them, overlapping or not.
    const std::size_t first = i / kPriorBlockSize;
    const std::size_t end = hi / kPriorBlockSize;
    const auto k = static_cast<std::size_t>(std::bit_width(end - first) - 1);
    const std::vector<std::uint32_t>& level = blocks->levels[k];
    best = std::max({best, level[first], level[end - (std::size_t{1} << k)]});
    i = end * kPriorBlockSize;
  }
  eights(hi);
  if (!single(hi)) return std::nullopt;
  const double total = static_cast<double>(std::max<std::uint64_t>(engine.lexicon.total_count, 1));
  return std::log(static_cast<double>(best) / total);
}

}  // namespace tavn
