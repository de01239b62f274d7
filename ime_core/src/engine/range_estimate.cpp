#include "ime_core/engine/range_estimate.h"

#include <algorithm>
#include <cmath>

#include "ime_core/format/lexicon_access.h"

namespace tavn {
namespace {

// The word count of a listed id; ids were checked against the word count, and the count section
// lies inside the lexicon, so a failed read only happens on a broken invariant and counts as 0.
std::uint32_t count_of(const LexiconFile& lexicon, std::uint32_t id) { return word_value_at(lexicon, id).value_or(0); }

std::shared_ptr<const TranslitPriorBlocks> prior_blocks(const Engine& engine, const CancelFlag* cancel) {
  auto& slot = engine.chinese->translit_prior_blocks;
  if (auto blocks = slot.load(std::memory_order_acquire)) return blocks;
  const TranslitKeyList& keys = engine.translit_keys;
  TranslitPriorBlocks computed((keys.size() + kPriorBlockSize - 1) / kPriorBlockSize, 1);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (is_cancelled(cancel)) return nullptr;
    std::uint32_t& block = computed[i / kPriorBlockSize];
    block = std::max(block, count_of(engine.lexicon, keys.word_id_at(i)));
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
  auto single = [&](std::size_t stop) {
    for (; i < stop; ++i) {
      if (is_cancelled(cancel)) return false;
      best = std::max(best, count_of(engine.lexicon, engine.translit_keys.word_id_at(i)));
    }
    return true;
  };
  const std::size_t aligned = std::min(hi, (lo + kPriorBlockSize - 1) / kPriorBlockSize * kPriorBlockSize);
  if (!single(aligned)) return std::nullopt;
  for (; i + kPriorBlockSize <= hi; i += kPriorBlockSize) {
    if (is_cancelled(cancel)) return std::nullopt;
    best = std::max(best, (*blocks)[i / kPriorBlockSize]);
  }
  if (!single(hi)) return std::nullopt;
  const double total = static_cast<double>(std::max<std::uint64_t>(engine.lexicon.total_count, 1));
  return std::log(static_cast<double>(best) / total);
}

}  // namespace tavn
