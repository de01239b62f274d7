#pragma once
// One observed row of a version 5 lexicon's source model, checked against the engine's retained
// mass for it. Its entries stay in the lexicon map, so a row must not outlive its engine.
#include <cstdint>

#include "ime_core/format/lexicon_access.h"

namespace tavn {

struct ObservedRow {
  RowSlice entries;  // (word id, coefficient) in ascending id order
  std::uint64_t full_mass = 0;
  std::uint64_t backoff_mass = 0;  // full mass - retained mass
};

}  // namespace tavn
