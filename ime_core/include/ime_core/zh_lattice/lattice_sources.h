// SPDX-License-Identifier: Apache-2.0
#pragma once
// Everything a lattice row reads besides the key parse, gathered once per call from the engine
// handle: the engine with its Chinese data (syllable spellings and the reading prior) and the
// learned readings beside it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_lattice/key_entry_memo.h"
#include "ime_core/zh_lattice/user_readings.h"

namespace tavn {

// The reading-prior weight of the word read as the spelling: 0.0 without Chinese data, or when
// the word or the spelling has no entry.
double lookup_prior_weight(const ChineseEngineData* assets, std::uint32_t word, std::string_view spelling);

struct LatticeSources {
  explicit LatticeSources(const EngineHandle& handle)
      : engine(*handle.engine),
        assets(handle.engine->chinese.get()),
        readings(handle),
        entry_memo(key_entry_memo(*handle.engine)) {}

  const Engine& engine;
  const ChineseEngineData* assets;  // null for an engine without Chinese data
  UserReadings readings;
  std::shared_ptr<const KeyEntryMemo> entry_memo;  // null for an engine without Chinese data

  double prior(std::uint32_t word, std::string_view spelling) const {
    return lookup_prior_weight(assets, word, spelling);
  }
  // The prior of translit key entry i's word read as its key.
  double entry_prior(std::size_t i) const {
    const TranslitKeyList& keys = engine.translit_keys;
    return entry_memo ? entry_memo->at(*assets, keys, i) : prior(keys.word_id_at(i), keys.key_at(i));
  }
};

}  // namespace tavn
