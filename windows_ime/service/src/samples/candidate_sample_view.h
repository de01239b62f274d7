// SPDX-License-Identifier: Apache-2.0
#pragma once
// What one candidate sample asks the painter for, and how it becomes the painter's view.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "ipc/messages.h"
#include "language/language.h"
#include "render/candidate_layout.h"
#include "render/candidate_painter.h"

namespace tavn {

inline constexpr std::uint32_t kSampleNavigationDpi = 144;

struct CandidateSampleRequest {
  std::optional<std::uint64_t> hovered;
  bool dark = false;
  std::vector<Cand> candidates;
  std::optional<CandidateTextLayout> layout;
  std::uint64_t selected = 0;
  std::uint64_t page = 0;
  std::uint64_t page_count = 1;
  std::uint32_t dpi = 96;
  bool button_hovered = false;
  bool with_emoji = false;
  CandidateArrangement display = CandidateArrangement::Row;
  Language language = Language::Zh;
};

// Skin 0 (paper), font size 18; more pages when the page is not the last; paging never forced.
CandidateView candidate_sample_view(const CandidateSampleRequest& request);

std::optional<CandidateLayout> paint_candidate_sample(const CandidateSampleRequest& request, FontStore& store,
                                                      std::optional<CandidateViewportArgument> viewport = {});

// The candidates of the layout's current page; none when the page is not one of its pages.
std::vector<Cand> page_candidates(std::span<const Cand> candidates, const CandidateTextLayout& layout);

// The request that draws the layout's current page of the candidates, page and count from the layout.
CandidateSampleRequest laid_out_sample(std::span<const Cand> candidates, CandidateTextLayout layout,
                                       CandidateArrangement display, Language language);

}  // namespace tavn
