// SPDX-License-Identifier: Apache-2.0
#pragma once
// Walking a table of character counts with ascending characters: the characters asked are often
// far apart in a large table (every listed character against the first-character table of the
// whole vocabulary), so each step gallops forward instead of moving one entry at a time.
#include <algorithm>
#include <cstddef>

#include "ime_core/format/observed_row.h"

namespace tavn {

// The first entry at or after from whose character is not below ch.
inline CharCounts::const_iterator seek_char_count(CharCounts::const_iterator from, CharCounts::const_iterator end,
                                                  char32_t ch) {
  const auto below = [](const std::pair<char32_t, std::uint64_t>& entry, char32_t c) { return entry.first < c; };
  std::ptrdiff_t step = 1;
  auto lo = from;
  while (end - lo > step && below(lo[step], ch)) {
    lo += step;
    step *= 2;
  }
  const auto hi = end - lo > step ? lo + step + 1 : end;
  return std::lower_bound(lo, hi, ch, below);
}

}  // namespace tavn
