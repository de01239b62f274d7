// SPDX-License-Identifier: Apache-2.0
// The translate page's painter over the page's real layout: the side panel and its edge, the
// recents' scroll thumb, the preview picture's fit, the input's placeholder, entries that are
// half out of the list, right to left, and Mongolian captions.
#include "paint/translation/translation_page_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layout/translation/translation_page_layout.h"
#include "model/page_data.h"
#include "model/translate_page.h"
#include "text_catalog/ui_strings.h"
#include "window_painter_fixture.h"

namespace tavn::settings_paint::window_tests {
namespace {

using settings_layout::RecentsLayout;
using settings_model::PageData;

// Sources are numbered from 0, so a test can find one entry by its text, such as "src 1"; the
// translations are all "dst" and cannot tell entries apart.
PageData with_recents(std::size_t count) {
  PageData data;
  for (std::size_t i = 0; i < count; ++i) data.translate_recents.push_back({"src " + std::to_string(i), "dst"});
  return data;
}

// A vector of one page, since the layout and the painter take a page list and a current index;
// callers therefore use index 0 and pages_[0]. The English tables matter because the tests compare
// drawn text with English literals.
std::vector<SettingsPage> translate_pages(const PageData& data) {
  return {settings_model::build_translate_page(ui_string_tables(UiLanguage::En), data)};
}

// The values the page shows: the mode and both languages chosen, the input's text.
std::vector<RowValue> page_values(const SettingsPage& page, std::string input = "", std::size_t mode = 0) {
  std::vector<RowValue> values;
  // One value is pushed for each row, in row order, so values[i] belongs to page.rows[i]. A new
  // branch must push exactly one value too, or the rows after it would show their neighbour's
  // value.
  for (const PageRow& row : page.rows) {
    if (row.id == "ux.opt.translate_mode") {
      values.push_back(RowValue::choice(mode));
    } else if (row.id == "ux.opt.tr_dst") {
      // Option indexes start at 0: 1 is "Traditional Mongolian" for the target, and 0 below is
      // "Detect automatically" for the source, as ControlsByKindAndId checks.
      values.push_back(RowValue::choice(1));
    } else if (row.id == "ux.opt.tr_src") {
      values.push_back(RowValue::choice(0));
    } else if (row.id == "ux.txt.tr_input") {
      values.push_back(RowValue::text(input));
    } else {
      // Rows without a value still take a slot, which keeps the indexes aligned.
      values.push_back(RowValue::none());
    }
  }
  return values;
}

// A missing id is recorded as a non-fatal failure and gives 0, so the calling test runs on with
// the first row; read the "no row" message before any later mismatch.
std::size_t row_of(const SettingsPage& page, std::string_view id) {
  for (std::size_t i = 0; i < page.rows.size(); ++i) {
    if (page.rows[i].id == id) return i;
  }
  ADD_FAILURE() << "no row " << id;
  return 0;
}

// The well's hint, shortened to the well as the estimate of an empty font store measures it.
bool drop_hint_drawn(const PaintedFrame& frame) {
  return std::ranges::any_of(frame.calls, [](const PaintCall& call) {
    return call.routine == "text" && call.text.starts_with("Drop an");
  });
}

// Used in place of the fixture's paint() because this page needs a preview picture and values that
// follow from its own data.
class TranslationPainterTest : public WindowPainterTest {
 protected:
  // Builds the page from the data, lays it out, lets `adjust` change the layout, and paints that
  // layout with a recorder present. Each call replaces pages_, so row_of(pages_[0], ...) refers to
  // the latest frame; with two frames in one test, look rows up before painting a page with other
  // rows.
  PaintedFrame paint_translate(const PageData& data, const FrameOptions& options,
                               const std::function<void(PageLayout&)>& adjust = {},
                               std::shared_ptr<const Pixmap> image = nullptr, std::string input = "") {
    pages_ = translate_pages(data);
    PageLayout layout = settings_layout::layout_frame(pages_, 0, options.width, options.height, options.scroll,
                                                      options.scale, fonts(), 0, options.rtl);
    // The page has an inner scroll even when there are no recents; the tests and their adjust
    // functions dereference it without asking.
    EXPECT_TRUE(layout.inner_scroll.has_value());
    // Runs after the layout and before the painter, so a test can force a geometry, such as a
    // panel without height, that its data would not produce.
    if (adjust) adjust(layout);
    const ToolWindowColors colours = window_colours(options.dark);
    auto pixmap = Pixmap::create(static_cast<std::uint32_t>(options.width), static_cast<std::uint32_t>(options.height));
    EXPECT_TRUE(pixmap.has_value());
    // The mode comes from the same data the page was built from, so the chosen chip and the rows
    // on show agree.
    const std::vector<RowValue> values = page_values(pages_[0], std::move(input), data.translate_mode);
    PaintCallRecorder recorder;
    paint_settings_window(*pixmap, pages_, 0, values, layout, options.scale, colours, fonts(), image);
    // The colours travel with the frame, so that pixel checks compare against the palette it was
    // painted with, light or dark.
    return {std::move(layout), std::move(*pixmap), recorder.calls(), colours};
  }

  std::vector<SettingsPage> pages_;
};

TEST_F(TranslationPainterTest, TheSidePanelAndItsEdgeOnlyWithHeight) {
  for (const bool rtl : {false, true}) {
    const PaintedFrame frame = paint_translate(with_recents(2), {.rtl = rtl});
    const RecentsLayout& recents = *frame.layout.inner_scroll;
    // The panel must have height here, or the flat case below would show no difference.
    ASSERT_GT(recents.side_panel.height, 0.0F);
    ASSERT_EQ(frame.named("translation_side_panel").size(), 1U);
    const auto edges = frame.named("translation_side_edge");
    ASSERT_EQ(edges.size(), 1U);
    // The edge faces the main column: the panel's left edge, or its right one right to left.
    const Rect& panel = recents.side_panel;
    // The edge is one pixel wide at this scale, so right to left its box begins at right() - 1 and
    // ends flush with the panel.
    EXPECT_FLOAT_EQ(edges[0].box.x, rtl ? panel.right() - 1.0F : panel.x) << rtl;
    EXPECT_FLOAT_EQ(edges[0].box.height, panel.height);
    // The panel's colour, inside it; the card's on the main side.
    EXPECT_TRUE(near_pixel(frame.at(panel.x + panel.width / 2, panel.y + 4), premultiplied(frame.colours.surface_alt), 1));

    // Only the height is cleared; the two recents stay in the layout. The panel and its edge must
    // therefore vanish because of the height and not because the list is empty.
    const PaintedFrame flat = paint_translate(with_recents(2), {.rtl = rtl}, [](PageLayout& layout) {
      layout.inner_scroll->side_panel.height = 0.0F;
    });
    EXPECT_TRUE(flat.named("translation_side_panel").empty());
    EXPECT_TRUE(flat.named("translation_side_edge").empty());
  }
}

TEST_F(TranslationPainterTest, TheThumbOnlyWhenTheListScrollsAndNeverShorterThanTwelve) {
  // Two entries fit the default window of 800 px, which leaves a scroll range of exactly 0.
  const PaintedFrame fitting = paint_translate(with_recents(2), {});
  EXPECT_EQ(fitting.layout.inner_scroll->scroll_range, 0.0F);
  EXPECT_TRUE(fitting.named("translation_scroll_thumb").empty());

  for (const float scale : {1.0F, 1.5F}) {
    // The window grows with the scale, 1000 × 720 and then 1500 × 1080, so both rounds show the
    // same page.
    const FrameOptions options{.width = 1000 * scale, .height = 720 * scale, .scale = scale};
    const PaintedFrame longer = paint_translate(with_recents(40), options, [](PageLayout& layout) {
      // The range is forced so high that a proportional thumb would be tiny: a list as tall as the
      // 1080 px window would give 1080 × 1080 / 1001080, little more than 1 px. The minimum height
      // therefore decides.
      layout.inner_scroll->scroll_range = 1e6F;
    });
    const auto thumbs = longer.named("translation_scroll_thumb");
    ASSERT_EQ(thumbs.size(), 1U);
    EXPECT_FLOAT_EQ(thumbs[0].box.height, settings_layout::px(12, scale));
    EXPECT_FLOAT_EQ(thumbs[0].box.width, settings_layout::px(3, scale));
  }

  // From here the thumb's rectangle is computed directly from round numbers, with no page or
  // painter. The viewport spans x 700 to 900 and y 100 to 400, and the content is 300 + 300 = 600
  // px high.
  RecentsLayout recents;
  recents.viewport = {700, 100, 200, 300};
  recents.scroll_range = 300;
  for (const bool rtl : {false, true}) {
    recents.scroll_offset = 0;
    auto thumb = recents_thumb_rect(recents, 1.5F, rtl);
    ASSERT_TRUE(thumb.has_value());
    EXPECT_FLOAT_EQ(thumb->height, 150.0F);  // 300 × 300 / 600
    EXPECT_FLOAT_EQ(thumb->y, 100.0F);
    // At scale 1.5 the gap is 3 px and the thumb 5 px wide. Left to right it covers 892 to 897,
    // just inside the viewport's right edge at 900; right to left it starts at 703, inside the
    // left edge.
    EXPECT_FLOAT_EQ(thumb->x, rtl ? 700.0F + 3.0F : 900.0F - 3.0F - 5.0F);
    // The offset equals the whole range, so the thumb has moved through all its free travel of 300
    // - 150 = 150 px: its top is at 250 and its bottom meets the viewport's.
    recents.scroll_offset = 300;
    thumb = recents_thumb_rect(recents, 1.5F, rtl);
    EXPECT_FLOAT_EQ(thumb->bottom(), 400.0F);
  }
  // The scroll range is still 300, so it is the missing height alone that leaves no thumb.
  recents.viewport.height = 0;
  EXPECT_FALSE(recents_thumb_rect(recents, 1.0F, false).has_value());
}

TEST_F(TranslationPainterTest, ThePreviewPictureFitsItsWellWithItsProportions) {
  PageData image_mode;
  // In this mode the page has the tr.image_preview row, whose rectangle is the well measured
  // below.
  image_mode.translate_mode = 2;
  struct Case {
    std::uint32_t width, height;
  };
  // A wide picture, a small square that has to be enlarged to reach the well, and a tall narrow
  // one, so that both the width and the height get to be the limit.
  for (const Case c : {Case{4000, 1000}, Case{10, 10}, Case{30, 600}}) {
    auto picture = Pixmap::create(c.width, c.height);
    ASSERT_TRUE(picture.has_value());
    // One flat colour, so scaling cannot change the middle pixel and the check below needs only a
    // small rounding tolerance.
    std::ranges::fill(picture->words(), pack_pixel(premultiplied(Color{0.8F, 0.1F, 0.1F, 1.0F})));
    const auto shared = std::make_shared<const Pixmap>(std::move(*picture));
    const PaintedFrame frame = paint_translate(image_mode, {}, {}, shared);
    const Rect well = frame.layout.row_rects[row_of(pages_[0], "tr.image_preview")];
    const auto drawn = frame.named("translation_preview_image");
    ASSERT_EQ(drawn.size(), 1U) << c.width;
    const Rect& box = drawn[0].box;
    EXPECT_NEAR(box.width / box.height, static_cast<float>(c.width) / static_cast<float>(c.height), 1e-3F);
    // It touches the well on the bound side and is centred on the other.
    const bool width_bound = well.width / static_cast<float>(c.width) <= well.height / static_cast<float>(c.height);
    // The smaller of the two ratios is the scale. In a well of 400 × 200, for example, 4000 × 1000
    // gives 0.1 against 0.2: the width binds, the box is 400 × 100, and 50 px stay free above and
    // below.
    if (width_bound) {
      EXPECT_FLOAT_EQ(box.width, well.width) << c.width;
      EXPECT_NEAR(box.y - well.y, well.bottom() - box.bottom(), 1e-3F);
    } else {
      EXPECT_FLOAT_EQ(box.height, well.height) << c.width;
      EXPECT_NEAR(box.x - well.x, well.right() - box.right(), 1e-3F);
    }
    // The picture itself, bicubic-scaled, in the middle of its box; the drop hint is not drawn.
    EXPECT_TRUE(near_pixel(frame.at(box.x + box.width / 2, box.y + box.height / 2),
                           premultiplied(Color{0.8F, 0.1F, 0.1F, 1.0F}), 2));
    EXPECT_FALSE(drop_hint_drawn(frame));
  }
  // The same mode without a picture: the hint takes the well, which also proves that
  // drop_hint_drawn can find it.
  const PaintedFrame hint = paint_translate(image_mode, {});
  EXPECT_TRUE(hint.named("translation_preview_image").empty());
  EXPECT_TRUE(drop_hint_drawn(hint));
}

TEST_F(TranslationPainterTest, ThePlaceholderOnlyWhileTheInputIsEmpty) {
  const PaintedFrame empty = paint_translate({}, {});
  const auto hints = empty.named("draw_value_text");
  // An empty page draws a single value text, the placeholder, so the count alone can tell whether
  // it is there.
  ASSERT_EQ(hints.size(), 1U);
  EXPECT_EQ(hints[0].text, "Type to translate");
  EXPECT_TRUE(hints[0].state);  // top-aligned
  // One character is enough to remove it.
  const PaintedFrame typed = paint_translate({}, {}, {}, nullptr, "a");
  EXPECT_TRUE(typed.named("draw_value_text").empty());
}

TEST_F(TranslationPainterTest, AnEntryPartlyOutOfTheListIsNotPaintedAtAll) {
  const PaintedFrame frame = paint_translate(with_recents(30), {}, [](PageLayout& layout) {
    // The offset of 10 px used next has to lie well inside the range, or it could be limited and
    // the first entry would not be cut as expected. A failed ASSERT leaves only this lambda, and
    // the test itself goes on.
    ASSERT_GT(layout.inner_scroll->scroll_range, 20.0F);
    settings_layout::clamp_translation_scroll(layout, 10.0F);
  });
  // The first entry begins 10 px above the list; the second lies inside it.
  EXPECT_EQ(frame.text("src 0"), nullptr);
  EXPECT_NE(frame.text("src 1"), nullptr);
  const RecentsLayout& recents = *frame.layout.inner_scroll;
  for (const PaintCall& call : frame.calls) {
    // rfind with position 0 tests for a prefix, so only the source texts of entries are held to
    // the viewport.
    if (call.routine != "text" || call.text.rfind("src ", 0) != 0) continue;
    EXPECT_GE(call.box.y, recents.viewport.y) << call.text;
    EXPECT_LE(call.box.y, recents.viewport.bottom()) << call.text;
  }
}

TEST_F(TranslationPainterTest, MongolianEntriesStandVerticallyInTheirCaption) {
  PageData data;
  // One entry is Mongolian in its source and the other in its translation, so the vertical column
  // is checked on both sides of an entry.
  data.translate_recents = {{"ᠮᠣᠩᠭᠣᠯ", "蒙古"}, {"你好", "ᠰᠠᠶᠢᠨ"}};
  for (const bool rtl : {false, true}) {
    const PaintedFrame frame = paint_translate(data, {.rtl = rtl});
    const auto columns = frame.named("draw_vertical_text");
    ASSERT_EQ(columns.size(), 2U);
    EXPECT_EQ(columns[0].text, "ᠮᠣᠩᠭᠣᠯ");
    EXPECT_EQ(columns[1].text, "ᠰᠠᠶᠢᠨ");
    // The entries follow the tr.recent heading directly, so the first one is the next row.
    const std::size_t first = row_of(pages_[0], "tr.recent") + 1;
    const Rect entry = frame.layout.row_rects[first];
    EXPECT_FLOAT_EQ(columns[0].box.width, 18.0F);
    EXPECT_FLOAT_EQ(columns[0].box.y, entry.y + 5.0F);
    EXPECT_FLOAT_EQ(columns[0].box.height, entry.height - 10.0F);
    // The column keeps 6 px from the edge where reading starts. For an entry from x 700 to 900 it
    // begins at 706, or right to left at 900 - 6 - 18 = 876.
    EXPECT_FLOAT_EQ(columns[0].box.x, rtl ? entry.right() - 6.0F - 18.0F : entry.x + 6.0F);
    // The horizontal partner of each follows on the same caption line.
    const PaintCall* chinese = frame.text("蒙古");
    ASSERT_NE(chinese, nullptr);
    EXPECT_FLOAT_EQ(chinese->box.y, entry.y + 18.0F);
    EXPECT_NE(frame.text("你好"), nullptr);
  }
}

// The layout gives a horizontal entry its two lines; a caption over them would write each text a
// second time across them.
TEST_F(TranslationPainterTest, AHorizontalEntryShowsItsTwoLinesOnce) {
  const PaintedFrame frame = paint_translate(with_recents(1), {});
  const std::size_t entry = row_of(pages_[0], "tr.recent") + 1;
  const auto& lines = frame.layout.row_labels[entry];
  // One line for the source and one for the translation.
  ASSERT_EQ(lines.size(), 2U);
  for (const settings_layout::TextRun& line : lines) {
    std::vector<PaintCall> drawn;
    for (const PaintCall& call : frame.calls) {
      // Gathered by text and not by position, so a second copy drawn anywhere in the window is
      // counted too.
      if (call.routine == "text" && call.text == line.text) drawn.push_back(call);
    }
    ASSERT_EQ(drawn.size(), 1U) << line.text;
    EXPECT_FLOAT_EQ(drawn[0].box.y, line.y);
    // The run's own muted flag decides the expected colour, so the test does not fix which of the
    // lines is the muted one.
    EXPECT_EQ(drawn[0].colour, line.muted != 0 ? frame.colours.text_muted : frame.colours.text);
  }
}

// The result row's rectangle is its heading strip; a long result still shows once that strip has
// scrolled above the viewport.
TEST_F(TranslationPainterTest, ALongResultShowsAfterItsHeadingHasScrolledAway) {
  PageData data;
  data.translate_lines.assign(60, "A line of the translation that fills the block");
  // A first frame without scroll supplies the positions from which the scroll is worked out.
  const PaintedFrame top = paint_translate(data, {.height = 600});
  const std::size_t result = row_of(pages_[0], "tr.result");
  const Rect strip = top.layout.row_rects[result];
  ASSERT_TRUE(top.layout.row_blocks[result].has_value());
  const float block = top.layout.row_blocks[result]->height;
  // Puts the strip's bottom 100 px above the body. With a strip ending at 300 and a body starting
  // at 60 the scroll is 340, and the strip then ends at -40.
  const float scroll = strip.bottom() - top.layout.body_rect.y + 100.0F;
  // These two checks keep the case meaningful: the page must be long enough to scroll this far,
  // and more than 100 px of the block, measured from the strip's top, must still reach below the
  // body's top.
  ASSERT_LT(scroll, top.layout.content_height - top.layout.body_rect.height);
  ASSERT_GT(strip.y + block - scroll, top.layout.body_rect.y + 100.0F);
  const PaintedFrame scrolled = paint_translate(data, {.height = 600, .scroll = scroll});
  EXPECT_LT(scrolled.layout.row_rects[result].bottom(), scrolled.layout.body_rect.y);
  EXPECT_EQ(scrolled.named("paint_text_block_box").size(), 1U);
}

TEST_F(TranslationPainterTest, ControlsByKindAndId) {
  PageData data = with_recents(1);
  // The page is built from the data while the input's text arrives through the row values, so both
  // are set to describe one state.
  data.translate_input_present = true;
  const PaintedFrame frame = paint_translate(data, {}, {}, nullptr, "text");
  // Three mode chips, the first chosen.
  const auto chips = frame.named("draw_tab_pill");
  ASSERT_EQ(chips.size(), 3U);
  EXPECT_TRUE(chips[0].state);
  EXPECT_FALSE(chips[1].state);
  // The target shows its chosen language, the source its first option.
  const auto selectors = frame.named("draw_select_box");
  // Calls are kept in painting order, which puts the source selector before the target.
  ASSERT_EQ(selectors.size(), 2U);
  EXPECT_EQ(selectors[0].text, "Detect automatically");
  EXPECT_EQ(selectors[1].text, "Traditional Mongolian");
  // The swap button is an icon, the others buttons with their labels.
  std::vector<PaintCall> icons;
  for (const PaintCall& call : frame.named("paint_icon")) {
    // The number of a paint_icon call holds the icon's kind. The test on x leaves out icons drawn
    // to the left of the page's body.
    if (call.number == static_cast<float>(IconKind::SwapArrows) && call.box.x > frame.layout.body_rect.x) {
      icons.push_back(call);
    }
  }
  ASSERT_EQ(icons.size(), 1U);
  EXPECT_FLOAT_EQ(icons[0].box.width, 13.0F);
  const Rect swap = frame.layout.row_rects[row_of(pages_[0], "tr.swap")];
  // Half of the 13 px icon is 6.5, so this compares the centre of the icon with the centre of its
  // button.
  EXPECT_FLOAT_EQ(icons[0].box.x + 6.5F, swap.x + swap.width / 2);
  std::vector<std::string> buttons;
  for (const PaintCall& call : frame.named("draw_button")) buttons.push_back(call.text);
  // The translate button is measured at 11 px and labelled at 12: the estimate of an empty font
  // store shortens its label.
  EXPECT_EQ(buttons, (std::vector<std::string>{"Clear", "Transla…", "Copy", "Clear"}));
  EXPECT_EQ(frame.named("paint_text_block_box").size(), 1U);
  EXPECT_EQ(frame.named("paint_text_block_box")[0].text, "The translation will appear here");
  EXPECT_NE(frame.text("Recent"), nullptr);
  EXPECT_EQ(frame.named("paint_page_chrome").size(), 1U);

  // A chosen option past the list draws no selector at all.
  pages_ = translate_pages(data);
  PageLayout layout = settings_layout::layout_frame(pages_, 0, 1000, 800, 0, 1, fonts(), 0, false);
  std::vector<RowValue> values = page_values(pages_[0], "text");
  // Painted by hand because paint_translate offers no way to replace a single row's value.
  values[row_of(pages_[0], "ux.opt.tr_dst")] = RowValue::choice(9);
  auto pixmap = Pixmap::create(1000, 800);
  PaintCallRecorder recorder;
  paint_settings_window(*pixmap, pages_, 0, values, layout, 1.0F, window_colours(false), fonts());
  std::size_t selects = 0;
  for (const PaintCall& call : recorder.calls()) selects += call.routine == "draw_select_box" ? 1 : 0;
  // Only the source's box remains of the two counted above.
  EXPECT_EQ(selects, 1U);
}

}  // namespace
}  // namespace tavn::settings_paint::window_tests
