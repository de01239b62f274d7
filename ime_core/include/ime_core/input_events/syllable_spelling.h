// SPDX-License-Identifier: Apache-2.0
#pragma once
// One way of typing one pinyin syllable. The input-event support fingerprint hashes every field,
// so assets prepared for another spelling table are recognised.
#include <cstdint>
#include <string>

#include "ime_core/pinyin/pinyin_types.h"

namespace tavn {

enum class SpellingKind : std::uint8_t {
  full = 0,
  alias = 1,              // lue, nue
  v_alias = 2,            // v typed for the u after j, q, x, y
  initial = 3,            // the first letter alone
  retroflex_initial = 4,  // zh, ch or sh alone
};

struct SyllableSpelling {
  std::string text;
  std::uint32_t count = 1;
  // Size of the spelling's group and its place in it: the full spelling with its aliases, or the
  // initial with the retroflex initial.
  std::uint32_t variant_count = 1;
  std::uint32_t variant_index = 0;
  SyllableId syllable = 0;
  bool abbreviated = false;
  SpellingKind kind = SpellingKind::full;

  friend bool operator==(const SyllableSpelling&, const SyllableSpelling&) = default;
};

}  // namespace tavn
