// SPDX-License-Identifier: Apache-2.0
#pragma once
// The text service's candidate list as the framework holds it, as tavn-tip-sim
// prints them after the document: "  candidates: [1.你好] 2.你 3.呢", the selected one in
// brackets, at most the first nine.
#include <cstddef>
#include <optional>
#include <string>

#include "sim/ui_elements.h"

namespace tavn::sim {

inline constexpr std::size_t kCandidatesShown = 9;

// Empty when no list is shown or it has no candidates.
std::string candidate_line(const std::optional<CandidateListView>& element);

}  // namespace tavn::sim
