// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidates the developer samples draw: texts with falling scores, and the candidate layout
// the samples lay them out with (zh, 18 px, paging on, 1400 px wide as asked, panel padding 10 and
// corner radius 8).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "ipc/messages.h"
#include "render/candidate_layout.h"

namespace tavn {

inline constexpr float kSampleLayoutMaxWidth = 1400.0F;  // the layout keeps it to 900
inline constexpr std::uint32_t kSampleLayoutMetrics = 0x080A;

// One candidate per text, in order; candidate i scores 1.0 − 0.01 × i.
std::vector<Cand> sample_candidates(std::span<const std::string> texts);

// The page holding candidate 0, or the expanded grid of all of them.
CandidateTextLayout layout_candidate_sample(std::span<const Cand> candidates, bool expanded, FontStore& store);

// The same for another language and width.
CandidateTextLayout layout_candidate_sample(Language language, std::span<const Cand> candidates, bool expanded,
                                            float max_width, FontStore& store);

}  // namespace tavn
