// SPDX-License-Identifier: Apache-2.0
#include "render/translation_samples.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "layout/frame_layout.h"
#include "render/render_pages.h"

namespace tavn::settings_render {
namespace {

using settings_model::PageData;
using settings_model::PageModel;
using settings_model::RowValue;

// Draws the translate page from fixed sample states: twice with one very long result, scrolled to
// either end, and once for each entry of kModes with a short result. The long state is laid out
// once without scrolling to find where the result row and its text block lie, and the two scrolls
// are computed from that. The mode pictures are derived from the same base state, so the page
// index found in the first model is used for them as well. Pictures are written one by one, and
// the first failure ends the work.
constexpr std::string_view kWord = "\u182A\u1820\u1822\u1828\u180E\u1820";
constexpr std::string_view kClosingWord = "\u1821\u1834\u1826\u1830";
constexpr std::string_view kShortResult = "您好，很高兴认识您。";

// The name becomes part of the file name, and the value is used both for the page data's
// translate_mode and for the mode switch's row. Image and PDF share the value 2, so the pdf flag
// is what tells them apart.
struct Mode {
  std::string_view name;
  std::uint8_t value;
  bool pdf;
};
constexpr Mode kModes[] = {{"text", 0, false}, {"voice", 1, false}, {"image", 2, false}, {"pdf", 2, true}};

PageData base_translation_state() {
  const std::string text = long_sample_text();
  PageData data;
  data.translate_lines = {text};
  data.translate_vertical = true;
  data.translate_mode = 0;
  // The long text stands in the second field of one entry and in the first field of the other, so
  // both positions are drawn with it.
  data.translate_recents = {Recent{"完整原文按自身文种显示。", text, "local", "", ""},
                            Recent{text, "完整译文按自身文种显示。", "local", "", ""}};
  data.pdf_state = 2;
  // The navigation of every picture of a run is the same: the offline page stands in it.
  data.offline_feature_offered = true;
  return data;
}

// Works on a copy, so one mode's changes do not reach the next. The long vertical result gives way
// to a short horizontal one.
PageData mode_state(const PageData& base, const Mode& mode) {
  PageData data = base;
  data.translate_mode = mode.value;
  data.translate_lines = {std::string(kShortResult)};
  data.translate_vertical = false;
  if (mode.pdf) {
    // Page 2 of 12, so that both page-turn buttons can be used.
    data.pdf_page = 1;
    // pdf_page counts from 0: the 1 above is the second page, and 11 would be the last.
    data.pdf_page_count = 12;
    data.pdf_state = 1;
  }
  return data;
}

// Answers rows.size() when no row has the id, so callers must compare the result with the list
// they are about to index.
std::size_t row_index(const settings_model::SettingsPage& page, std::string_view id) {
  const auto found = std::ranges::find(page.rows, id, &settings_model::PageRow::id);
  return static_cast<std::size_t>(found - page.rows.begin());
}

std::expected<void, std::string> write_sample(RenderContext& context, const PageModel& pages, std::size_t page,
                                              const std::vector<RowValue>& values, float scroll,
                                              const PictureSize& size, const std::filesystem::path& path) {
  auto picture = page_picture(context, pages, page, values, scroll, size);
  if (!picture) return std::unexpected(picture.error());
  if (auto written = write_picture(*picture, path); !written) {
    return std::unexpected(fmt::format("写 PNG 失败:{}", written.error()));
  }
  return {};
}

}  // namespace

// The text block is taken to begin where the row ends. With row_top 500, row_height 100,
// block_height 3000, view_height 1440 and greatest 2500, start is 500 - 40 = 460 and end is 3600 -
// 1440 + 60 = 2220. With greatest 2000, end would be cut to 2000. A row_top of 30 gives -10, which
// becomes 0.
AnchorScrolls result_anchor_scrolls(float row_top, float row_height, float block_height, float view_height,
                                    float greatest) {
  const auto clamp = [greatest](float target) { return std::min(greatest, std::max(0.0F, target)); };
  return {clamp(row_top - 40.0F), clamp(row_top + row_height + block_height - view_height + 60.0F)};
}

std::string sample_greeting() {
  return "\u1830\u1820\u1822\u1828 \u182A\u1820\u1822\u1828\u180E\u1820 \u1824\u1824 "
         "\u182E\u1823\u1829\u182D\u1823\u182F\u202F\u1824\u1828";
}

// The text has 3095 code points: 120 greetings of 24 with 119 spaces between them make 2999, then
// come a space, 15 words of 6, another space and the closing word of 4.
std::string long_sample_text() {
  const std::string greeting = sample_greeting();
  std::string text;
  for (int i = 0; i < 120; ++i) {
    if (i > 0) text += ' ';
    text += greeting;
  }
  text += ' ';
  // The repeated words are joined without spaces, which puts a 90 code point run near the end of
  // the text.
  for (int i = 0; i < 15; ++i) text += kWord;
  text += ' ';
  text += kClosingWord;
  return text;
}

std::expected<std::size_t, std::string> render_page_image(RenderContext& context, const std::string& dir,
                                                          const PictureSize& size, std::FILE* out) {
  const PageData base = base_translation_state();
  const PageModel pages = page_model(context, base);
  const auto at = std::ranges::find(pages, std::string_view("translate"), &settings_model::SettingsPage::id);
  if (at == pages.end()) return std::unexpected(std::string("预览页在当前导航中"));
  const auto page = static_cast<std::size_t>(at - pages.begin());
  const std::size_t result = row_index(*at, "tr.result");
  const std::vector<RowValue> values = settings_row_values(context, *at);

  const auto backdrop = static_cast<std::uint8_t>(context.settings.backdrop);
  const auto width = static_cast<float>(size.width);
  const auto height = static_cast<float>(size.height);
  // Laid out at scroll 0, so that the row positions can be turned directly into scroll distances.
  const settings_layout::PageLayout layout = settings_layout::layout_frame(pages, page, width, height, 0.0F, size.scale,
                                                                           context.fonts, backdrop, context.rtl);
  // Catches a page without the result row too, since row_index then answers the number of rows.
  // The block is optional and has to be present because its height is read below.
  if (result >= layout.row_rects.size() || result >= layout.row_blocks.size() || !layout.row_blocks[result]) {
    return std::unexpected(std::string("预览页在当前导航中"));
  }
  // The furthest scroll is the part of the content that the body cannot show: content of 5000 in a
  // body of 1300 gives 3700, and content that fits gives 0.
  const float greatest = std::max(layout.content_height - layout.body_rect.height, 0.0F);
  const settings_layout::Rect& row = layout.row_rects[result];
  const AnchorScrolls scrolls =
      result_anchor_scrolls(row.y, row.height, layout.row_blocks[result]->height, height, greatest);
  const struct {
    std::string_view anchor;
    float scroll;
  } anchors[] = {{"result-start", scrolls.start}, {"result-end", scrolls.end}};
  for (const auto& [anchor, scroll] : anchors) {
    const std::filesystem::path path =
        std::filesystem::path(dir) / ("translation_" + std::string(anchor) + context.suffix + ".png");
    if (auto written = write_sample(context, pages, page, values, scroll, size, path); !written) {
      return std::unexpected(written.error());
    }
    report_written(out, path);
  }
  for (const Mode& mode : kModes) {
    const PageModel mode_pages = page_model(context, mode_state(base, mode));
    // The index comes from the base model. mode_state keeps the offline flag that the navigation
    // depends on, and the bound is checked again for each mode's model.
    if (page >= mode_pages.size()) return std::unexpected(std::string("预览页在当前导航中"));
    std::vector<RowValue> mode_values = settings_row_values(context, mode_pages[page]);
    const std::size_t switch_row = row_index(mode_pages[page], "ux.opt.translate_mode");
    // settings_row_values is not given the mode's page data, so the switch's value is set by hand
    // to agree with it. A page without that row is drawn as it is.
    if (switch_row < mode_values.size()) mode_values[switch_row] = RowValue::choice(mode.value);
    const std::filesystem::path path =
        std::filesystem::path(dir) / ("translation-" + std::string(mode.name) + context.suffix + ".png");
    if (auto written = write_sample(context, mode_pages, page, mode_values, 0.0F, size, path); !written) {
      return std::unexpected(written.error());
    }
  }
  // Two anchors plus the four entries of kModes. The number is not computed, so it has to change
  // along with either list.
  return 6;
}

}  // namespace tavn::settings_render
