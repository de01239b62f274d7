#include "ime_core/zh_lattice/key_entry_priors.h"

#include <bit>

#include "ime_core/zh_lattice/lattice_sources.h"

namespace tavn {
namespace {

// A NaN payload no reading prior has; a value with exactly these bits is simply never remembered.
constexpr std::uint64_t kUnknown = 0x7ff4'6b65'7970'7269ULL;

}  // namespace

KeyEntryPriors::KeyEntryPriors(std::size_t entries)
    : cells_(std::make_unique<std::atomic<std::uint64_t>[]>(entries)), size_(entries) {}

double KeyEntryPriors::at(const ChineseEngineData& assets, const TranslitKeyList& keys, std::size_t entry) const {
  if (entry >= size_) return lookup_prior_weight(&assets, keys.word_id_at(entry), keys.key_at(entry));
  std::atomic<std::uint64_t>& cell = cells_[entry];
  if (const std::uint64_t held = cell.load(std::memory_order_relaxed); held != 0) {
    return std::bit_cast<double>(held ^ kUnknown);
  }
  const double value = lookup_prior_weight(&assets, keys.word_id_at(entry), keys.key_at(entry));
  cell.store(std::bit_cast<std::uint64_t>(value) ^ kUnknown, std::memory_order_relaxed);
  return value;
}

std::shared_ptr<const KeyEntryPriors> key_entry_priors(const Engine& engine) {
  if (!engine.chinese) return nullptr;
  const ReadingIndex& readings = engine.chinese->readings;
  const std::size_t entries = engine.translit_keys.size();
  std::shared_ptr<const void> held = readings.derived.load();
  if (held == nullptr) {
    std::shared_ptr<const void> made = std::make_shared<const KeyEntryPriors>(entries);
    if (readings.derived.compare_exchange_strong(held, made)) {
      readings.derived_count.fetch_add(1);
      held = std::move(made);
    }
  }
  auto priors = std::static_pointer_cast<const KeyEntryPriors>(held);
  // Made for another key list (one replaced after the first query): not to be trusted.
  return priors->size() == entries ? priors : nullptr;
}

}  // namespace tavn
