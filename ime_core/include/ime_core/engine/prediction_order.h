// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every word id of a lexicon, most frequent first, as Chinese prediction walks them.
#include <cstdint>
#include <vector>

#include "ime_core/format/imlx.h"

namespace tavn {

// Word ids 0..W-1 by descending word count, equal counts by ascending id. A count that cannot be
// read counts 0.
std::vector<std::uint32_t> build_prediction_order(const LexiconFile& lexicon);

}  // namespace tavn
