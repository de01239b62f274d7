// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the candidate window keeps of the list it presented: the texts a user may unlearn.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/candidate_painter.h"

namespace tavn {

// One entry per candidate, in order: its text for a plain candidate (kind 0), nothing for every
// other kind.
std::vector<std::optional<std::string>> shown_candidate_texts(std::span<const CandidateEntry> candidates);

}  // namespace tavn
