#include "session/candidate_layout.h"

#include "gfx/font_store.h"
#include "gfx/theme_palette.h"
#include "session/chinese_page.h"

namespace tavn {

PageLayout layout_candidate_page(SessionComposition& session) {
  if (session.candidates.empty()) return PageLayout{};
  const Settings& settings = *session.settings;
  const bool dark = resolve_dark_mode(settings.theme);
  const CandidateLayoutKey key{session.candidate_generation, session.max_candidate_width, settings.candidate_layout,
                               settings.win_font_size,      session.emoji_font,          settings.panel_padding,
                               settings.panel_corner_radius, settings.skin,              dark};
  // A list changed in place without its cache dropped is laid out again rather than paged wrongly.
  if (!session.layout_cache || !(session.layout_cache->key == key) ||
      session.layout_cache->rows.rows.size() != session.candidates.size()) {
    std::vector<LayoutRowText> texts;
    texts.reserve(session.candidates.size());
    for (const SessionRow& row : session.candidates) texts.push_back({row.cand.display.value_or(row.cand.text)});
    TextRunOptions options;
    options.orientation = settings.candidate_layout;
    options.font_size = settings.win_font_size;
    options.emoji_font = session.emoji_font;
    options.has_more = session.chinese_page && session.chinese_page->has_more();
    options.candidate_width = session.max_candidate_width;
    options.padding = settings.panel_padding;
    options.palette = resolve_skin_palette(settings.skin, dark);
    auto cache = std::make_shared<CandidateLayoutCache>();
    cache->key = key;
    {
      // The measure shapes with the process's fonts.
      auto fonts = process_font_store().lock();
      cache->rows = draw_text_runs(session.language, texts, options);
    }
    session.layout_cache = std::move(cache);
  }
  return layout_candidate_text(session.layout_cache->rows, session.expanded, session.selected_index);
}

}  // namespace tavn
