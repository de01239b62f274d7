// SPDX-License-Identifier: Apache-2.0
#include "session/candidate_layout.h"

#include <vector>

#include "gfx/candidate_skins.h"
#include "gfx/font_store.h"
#include "gfx/theme_palette.h"

namespace tavn {
namespace {

std::uint32_t session_metrics(const Settings& settings) {
  const std::optional<BubbleSpec>& bubble = skin_entry(settings.skin).bubble;
  return pack_layout_metrics(settings.panel_padding, settings.panel_corner_radius,
                             bubble ? bubble->min_vertical_padding : 0, bubble ? bubble->min_item_gap : 0);
}

}  // namespace

CandidateTextLayout layout_candidate_page(SessionComposition& session) {
  if (session.candidates.empty()) return CandidateTextLayout{};
  const Settings& settings = *session.settings;
  const bool dark = resolve_dark_mode(settings.theme);
  const CandidateLayoutKey key{session.candidate_generation, session.max_candidate_width, settings.candidate_layout,
                               settings.win_font_size,      session.emoji_font,          settings.panel_padding,
                               settings.panel_corner_radius, settings.skin,              dark};
  // A list changed in place without its cache dropped is prepared again rather than paged wrongly.
  if (!session.layout_cache || !(session.layout_cache->key == key) ||
      session.layout_cache->candidate_count != session.candidates.size()) {
    std::vector<LayoutCandidate> candidates;
    candidates.reserve(session.candidates.size());
    for (const SessionRow& row : session.candidates) {
      candidates.push_back({row.cand.text, row.cand.display, static_cast<std::uint32_t>(row.kind)});
    }
    auto cache = std::make_shared<SessionLayoutCache>();
    cache->key = key;
    cache->candidate_count = session.candidates.size();
    // The prepared fonts are the process store's faces, which live as long as the process.
    auto fonts = process_font_store().lock();
    if (!fonts || !**fonts) return CandidateTextLayout{};
    cache->layout = prepare_candidate_layout(session.language, candidates,
                                             settings.candidate_layout == CandidateOrientation::Vertical,
                                             settings.win_font_size, session.emoji_font, false,
                                             session.max_candidate_width, session_metrics(settings), ***fonts);
    session.layout_cache = std::move(cache);
  }
  // Laying out shapes the texts that break, with the same faces.
  auto fonts = process_font_store().lock();
  if (!fonts) return CandidateTextLayout{};
  return layout_candidate_text(session.layout_cache->layout, session.expanded, session.selected_index);
}

PageRange shown_range(const CandidateTextLayout& layout) {
  if (layout.page >= layout.pages.size()) return {0, 0};
  return layout.pages[layout.page];
}

}  // namespace tavn
