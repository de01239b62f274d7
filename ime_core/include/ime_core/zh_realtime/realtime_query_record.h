// SPDX-License-Identifier: Apache-2.0
#pragma once
// One realtime query: a raw Chinese key string with its settings. Owned by the caller.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/pinyin/pinyin_types.h"

namespace tavn {

struct RealtimeQuery {
  std::string_view keys;                  // as typed; apostrophes separate syllables
  std::vector<std::string> context;       // texts before the caret, oldest first; one not UTF-8 is absent
  std::uint64_t lm_limit = 0;             // LM query entries the product keeps
  std::uint64_t desired_count = 0;        // candidates the caller wants
  ChineseInputLayout layout = ChineseInputLayout::letters;
  std::uint32_t fuzzy_mask = 0;
  bool traditional = false;
  bool character_mode = false;  // single-character candidates
  bool explain = false;         // produce trace lines
};

}  // namespace tavn
