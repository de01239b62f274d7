// SPDX-License-Identifier: Apache-2.0
#include "samples/candidate_sample_view.h"

#include "gfx/theme_palette.h"

namespace tavn {

// Turns sample requests into painter views and paints them. For a sample with several pages,
// laid_out_sample cuts the current page out of the full candidate list through page_candidates,
// and the finished request then goes through candidate_sample_view to the window painter.
CandidateView candidate_sample_view(const CandidateSampleRequest& request) {
  CandidateView view;
  view.hovered = request.hovered;
  view.skin = resolve_skin_palette(Skin::Paper, request.dark);
  for (const Cand& candidate : request.candidates) view.candidates.push_back(CandidateEntry{candidate.text, candidate.display});
  view.text_layout = request.layout;
  view.selected = request.selected;
  view.page_count = request.page_count;
  // Pages count from 0: page 0 of 2 has more, page 1 of 2 has not. Adding to the left side keeps a
  // page count of 0 from wrapping.
  view.has_more = request.page + 1 < request.page_count;
  view.dpi = request.dpi;
  view.button_hover = request.button_hovered ? 1 : 0;
  view.emoji_font = request.with_emoji;
  view.layout = request.display;
  view.script = request.language;
  view.font_size = 18;
  return view;
}

std::optional<CandidateLayout> paint_candidate_sample(const CandidateSampleRequest& request, FontStore& store,
                                                      std::optional<CandidateViewportArgument> viewport) {
  return paint_candidate_window(candidate_sample_view(request), store, viewport);
}

std::vector<Cand> page_candidates(std::span<const Cand> candidates, const CandidateTextLayout& layout) {
  if (layout.page >= layout.pages.size()) return {};
  const auto [first, end] = layout.pages[static_cast<std::size_t>(layout.page)];
  // A page is a half-open range, so {5, 9} gives the four candidates 5 to 8. An empty range, or
  // one past the end of the list, gives none.
  if (first >= end || end > candidates.size()) return {};
  return {candidates.begin() + static_cast<std::ptrdiff_t>(first), candidates.begin() + static_cast<std::ptrdiff_t>(end)};
}

CandidateSampleRequest laid_out_sample(std::span<const Cand> candidates, CandidateTextLayout layout,
                                       CandidateArrangement display, Language language) {
  CandidateSampleRequest request;
  request.candidates = page_candidates(candidates, layout);
  request.page = layout.page;
  request.page_count = layout.pages.size();
  // Moved last, because the candidates, page and page count above are read from the layout.
  request.layout = std::move(layout);
  request.dpi = kSampleNavigationDpi;
  request.display = display;
  request.language = language;
  return request;
}

}  // namespace tavn
