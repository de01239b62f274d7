#pragma once
// The reading prior of each translit key entry (its word read as its key), remembered per engine
// as lattice rows ask for it. Every key press reads the same few thousand entries again, and a
// fresh lookup in the reading index costs a few cache misses; a remembered one is one array read
// next to the entry's neighbours.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ime_core/engine/engine.h"

namespace tavn {

class KeyEntryPriors {
 public:
  explicit KeyEntryPriors(std::size_t entries);

  // lookup_prior_weight(assets, keys.word_id_at(entry), keys.key_at(entry)), remembered. Safe
  // from any number of threads: a cell holds either nothing or the value, and racing writers
  // write the same bits.
  double at(const ChineseEngineData& assets, const TranslitKeyList& keys, std::size_t entry) const;

  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<std::atomic<std::uint64_t>[]> cells_;  // value bits ^ kUnknown; 0 is not known yet
  std::size_t size_ = 0;
};

// The engine's remembered priors, made on first use and kept beside its reading index (a rebuilt
// index drops them). Null for an engine without Chinese data.
std::shared_ptr<const KeyEntryPriors> key_entry_priors(const Engine& engine);

}  // namespace tavn
