// SPDX-License-Identifier: Apache-2.0
#pragma once
// One scored row that choice learning keeps of a realtime query: a bound native choice with the
// parts its score was summed from. The decoder scores every row it retains word by word and only
// retains rows that read the whole input; rows scored as one fixed sum are made by other callers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/path_terms.h"

namespace tavn {

// One word of a path scored as a fixed sum.
struct PathToken {
  std::string word;
  std::optional<std::string> previous;  // the word before it on the path
};

// A path score given as two binary64 parts, in one of three forms, with the words it used.
struct FixedTerminalScore {
  std::uint8_t form = 1;  // 1 to 3
  std::vector<PathToken> tokens;
  std::array<double, 2> fixed_parts{};
};

struct RetainedPath {
  RetainedScores scores;  // the word-by-word parts; not read when `fixed` is present
  NativeChoice choice;    // bound to the query, digest stored
  std::string identity;   // query_identity_digest of the choice
  bool admitted = false;  // passes the gate's flag test, or is the gate's suggestion
  bool complete = true;   // reads the whole input
  std::optional<FixedTerminalScore> fixed;
};

}  // namespace tavn
