// SPDX-License-Identifier: Apache-2.0
// The emoji panel sample: the smileys tab of a panel with no recents, its content painted, then
// set into the frame image the emoji window shows around it.
#include <cmath>
#include <string>
#include <string_view>

#include "gfx/emoji_tab_strip.h"
#include "gfx/emoji_view_model.h"
#include "gfx/paint.h"
#include "samples/panel_samples.h"
#include "samples/sample_composition.h"
#include "text_catalog/ui_strings.h"

namespace tavn {
namespace {

// The content is painted first, because the frame around it is requested at the content's pixel
// size. The picture then takes the size of the returned frame image, which is larger by the
// margin, and receives the content and the frame in that order. A painter that gives nothing ends
// the sample with an error text, so no partly composed picture is returned.
inline constexpr std::string_view kEmojiFailedText = "表情面板渲染失败";
inline constexpr std::string_view kChromeFailedText = "外框渲染失败";
inline constexpr std::uint8_t kSmileysGroup = 0;
inline constexpr float kSampleEmojiSize = 22.0F;
inline constexpr float kFrameRadius = 24.0F;

// Chooses the tab and empties the query before emoji_items runs; the tab strip, cells, columns and
// selection are read from the page only after that call.
EmojiPanelView smileys_view(const ToolWindowColors& colors, const EmojiSources& sources) {
  EmojiView page = new_emoji_view({}, sources);
  page.tab = EmojiTab{EmojiTabKind::Group, kSmileysGroup};
  page.query.clear();
  emoji_items(page, sources);

  const UiTables tables = ui_string_tables(UiLanguage::Zh);
  EmojiTabStrip strip = emoji_tab_strip(page);
  EmojiPanelView view;
  view.title = localized_text(tables, "item.key.emoji");
  view.tabs = std::move(strip.labels);
  view.selected_tab = strip.selected;
  view.cells = page.items;
  view.columns = emoji_grid_columns(page, sources.catalog_in_use());
  view.selected = page.selected;
  view.emoji_size = kSampleEmojiSize;
  view.empty_text = localized_text(tables, "emoji.recent_empty");
  view.search_hint = localized_text(tables, "emoji.search_hint");
  view.colors = colors;
  view.dpi = kPanelSampleDpi;
  return view;
}

}  // namespace

Result<Pixmap> render_emoji_panel_sample(const ToolWindowColors& colors, FontStore& store,
                                         const PanelSamplePainters& painters) {
  const EmojiSources sources{&store, nullptr};
  const auto frame = painters.emoji_panel(smileys_view(colors, sources), store, sources.catalog_in_use().emoji_set);
  if (!frame) return std::unexpected(std::string(kEmojiFailedText));
  const auto width = static_cast<float>(frame->first.width());
  const auto height = static_cast<float>(frame->first.height());

  const auto chrome = painters.panel_chrome(width, height, kFrameRadius, tool_color(colors, kCardFillColour),
                                            tool_color(colors, kCardBorderColour), colors.theme.dark, kPanelSampleDpi);
  if (!chrome) return std::unexpected(std::string(kChromeFailedText));
  // The offset of the content's card inside the frame image, possibly with a fraction.
  const float m = chrome->second;

  Result<Pixmap> picture = sample_picture(painters, chrome->first.width(), chrome->first.height());
  if (!picture) return picture;
  // Pixels are copied at whole positions while the clip keeps the fraction: a margin of 36.5 puts
  // the content at 36 and starts the clip at 37.5.
  const int at = static_cast<int>(std::trunc(m));
  // The clip lies 1 pixel inside the content on every side, hence the size less 2 and the radius
  // of 23, one less than kFrameRadius.
  draw_through_rounded_clip(*picture, frame->first, at, at, {1.0F + m, 1.0F + m, width - 2.0F, height - 2.0F, 23.0F});
  // Drawn last so that the frame's outline lies over the clipped edge of the content.
  draw_pixmap(*picture, 0, 0, chrome->first);
  return picture;
}

}  // namespace tavn
