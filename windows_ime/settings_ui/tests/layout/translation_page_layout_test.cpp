// SPDX-License-Identifier: Apache-2.0
// The translate page's own layout over the real English page: its columns, the language row beside
// or below the mode switch, the toolbar's lines, the input's and result's heights, the recent
// entries, a model lacking a row, and moving the recents list with what hit testing makes of it.
// Without fonts every width is the estimate (0.7 × size per ASCII code point, 1.0 × size other) and
// every ink −0.8/0.2 × size, so the figures below are worked out by hand.
#include "layout/translation/translation_page_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_page_fixture.h"
#include "layout/frame_layout.h"
#include "layout/hit_testing.h"
#include "layout/page_body_layout.h"
#include "layout/page_body_parts.h"
#include "layout/text_fitting.h"
#include "model/page_data.h"
#include "model/translate_page.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_layout::frame_tests {
namespace {

using settings_model::PageData;
using settings_model::RowActionKind;

// A 1000-pixel viewport at scale 1: a 700-pixel content column at x = 374, the card's top T = 68
// below the one-line title (24 + 26 + 18) and the column bottom B = T + 477 = 545.
constexpr Rect kBody{224.0F, 32.0F, 1000.0F, 800.0F};
constexpr float kColumnX = 374.0F;
constexpr float kTop = 68.0F;
constexpr float kColumnBottom = 545.0F;
// Inner x, main x; the main column is 468 wide, the recents column 200 at x = 874.
constexpr float kMainX = 390.0F;
constexpr float kMainWidth = 468.0F;
constexpr float kRecentsX = 874.0F;
// The mode switch is 26 high at T + 12 with the language row beside it: the main area starts at
// 80 + 26 + 10; the recents list at 116 + 6 + 24 + 6.
constexpr float kMainTop = 116.0F;
constexpr float kListTop = 152.0F;

const std::string kMongolian = "\u182E\u1823\u1829\u182D\u1823\u182F";

settings_model::SettingsPage translate_page(const PageData& data) {
  return settings_model::build_translate_page(ui_string_tables(UiLanguage::En), data);
}

std::uint64_t index_of(const SettingsPage& page, std::string_view id) {
  const auto found = std::ranges::find(page.rows, id, &PageRow::id);
  EXPECT_NE(found, page.rows.end()) << id;
  return static_cast<std::uint64_t>(found - page.rows.begin());
}

// The k-th recent entry follows the "tr.recent" header.
std::uint64_t recent_index(const SettingsPage& page, std::uint64_t k) { return index_of(page, "tr.recent") + 1 + k; }

std::vector<HitItem> items_of(const PageLayout& layout, std::uint64_t row) {
  std::vector<HitItem> found;
  for (const HitItem& item : layout.items) {
    if (item.row == row) found.push_back(item);
  }
  return found;
}

std::optional<Rect> item_rect(const PageLayout& layout, std::uint64_t row, HitKind kind) {
  for (const HitItem& item : layout.items) {
    if (item.row == row && item.kind == kind) return item.rect;
  }
  return std::nullopt;
}

PageData with_recents(std::vector<Recent> recents) {
  PageData data;
  data.translate_recents = std::move(recents);
  return data;
}

PageData with_many_recents(std::size_t count) {
  std::vector<Recent> recents;
  for (std::size_t i = 0; i < count; ++i) recents.push_back({"source " + std::to_string(i), "target", "", "", ""});
  return with_recents(recents);
}

PageData image_mode(bool with_pdf) {
  PageData data;
  data.translate_mode = 2;
  if (with_pdf) {
    data.pdf_state = 0;
    data.pdf_page_count = 3;
  }
  return data;
}

class TranslationPageTest : public EmptyFontsTest {
 protected:
  PageLayout lay_out(const SettingsPage& page, float body_width = kBody.width, float scroll = 0.0F, float scale = 1.0F,
                     float body_y = kBody.y) {
    PageLayout layout;
    layout.body_rect = {kBody.x, body_y, body_width, kBody.height};
    layout_page_content(layout, page, scroll, scale, fonts_);
    return layout;
  }
};

TEST_F(TranslationPageTest, ColumnsOfA700PixelContentColumn) {
  const SettingsPage page = translate_page(with_many_recents(1));
  const PageLayout layout = lay_out(page);
  expect_one_entry_per_row(layout, page.rows.size());
  ASSERT_TRUE(layout.inner_scroll);
  EXPECT_EQ(layout.inner_scroll->side_panel.x, kRecentsX);
  EXPECT_EQ(layout.inner_scroll->side_panel.width, 200.0F);
  EXPECT_EQ(item_rect(layout, index_of(page, "ux.txt.tr_input"), HitKind::FieldHit),
            (Rect{kMainX, 132.0F, kMainWidth, 160.0F}));
  EXPECT_EQ(layout.row_rects[index_of(page, "tr.result")].width, kMainWidth);
  // 0.19 × the inner width 668, between the 80 and 136 limits.
  for (std::string_view id : {"ux.opt.tr_src", "ux.opt.tr_dst"}) {
    const std::optional<Rect> selector = item_rect(layout, index_of(page, id), HitKind::DropdownHit);
    ASSERT_TRUE(selector) << id;
    EXPECT_FLOAT_EQ(selector->width, 126.92F) << id;
    EXPECT_EQ(layout.row_rects[index_of(page, id)], *selector) << id;
  }
  // One card over the whole page, every row in it; the scroll extent is measured from the body top.
  ASSERT_EQ(layout.group_rects.size(), 1U);
  EXPECT_EQ(layout.group_rects[0], (Rect{kColumnX, kTop, 700.0F, kColumnBottom - kTop}));
  EXPECT_TRUE(std::ranges::all_of(layout.row_groups, [](std::int64_t group) { return group == 0; }));
  EXPECT_EQ(layout.content_height, 28.0F + kColumnBottom - kBody.y);
}

TEST_F(TranslationPageTest, ModeSwitchChipsAndTheLanguageRow) {
  // "Text", "Speech", "Image" as chips without fonts: nearest(20 + 12 × 0.55 × letters), the size
  // px(11.5) being 12 at scale 1.
  const SettingsPage page = translate_page({});
  const std::uint64_t mode = index_of(page, "ux.opt.translate_mode");
  const PageLayout wide = lay_out(page);
  const Rect panel{kMainX, 80.0F, 46.0F + 60.0F + 53.0F + 8.0F, 26.0F};
  ASSERT_EQ(wide.panels.size(), 1U);
  EXPECT_EQ(wide.panels[0].row, mode);
  EXPECT_EQ(wide.panels[0].rect, panel);
  EXPECT_EQ(wide.row_rects[mode], panel);
  const std::vector<HitItem> chips = {{HitKind::OptionHit, mode, 0, {392.0F, 82.0F, 46.0F, 22.0F}},
                                      {HitKind::OptionHit, mode, 1, {440.0F, 82.0F, 60.0F, 22.0F}},
                                      {HitKind::OptionHit, mode, 2, {502.0F, 82.0F, 53.0F, 22.0F}}};
  EXPECT_EQ(items_of(wide, mode), chips);

  // Source, swap and target end at the inner right edge and stand on the switch's line when the
  // inner width holds the switch, the group and a px(6) gap: a 461-pixel body gives an inner width
  // of exactly 167 + (2 × 80 + 24 + 12) + 6 = 369; one pixel less moves the row below.
  struct Case {
    float body_width;
    float row_y;
  };
  for (const Case& c : {Case{kBody.width, 80.0F}, Case{461.0F, 80.0F}, Case{460.0F, 112.0F}, Case{400.0F, 112.0F}}) {
    SCOPED_TRACE(c.body_width);
    const PageLayout layout = lay_out(page, c.body_width);
    const std::optional<Rect> source = item_rect(layout, index_of(page, "ux.opt.tr_src"), HitKind::DropdownHit);
    const std::optional<Rect> swap = item_rect(layout, index_of(page, "tr.swap"), HitKind::ButtonHit);
    const std::optional<Rect> target = item_rect(layout, index_of(page, "ux.opt.tr_dst"), HitKind::DropdownHit);
    ASSERT_TRUE(source && swap && target);
    for (const Rect& rect : {*source, *swap, *target}) {
      EXPECT_EQ(rect.y, c.row_y);
      EXPECT_EQ(rect.height, 26.0F);
    }
    EXPECT_EQ(swap->x, source->right() + 6.0F);
    EXPECT_EQ(swap->width, 24.0F);
    EXPECT_EQ(target->x, swap->right() + 6.0F);
    const ContentColumn column = content_column(layout.body_rect, 1.0F);
    EXPECT_FLOAT_EQ(target->right(), column.x + column.width - 16.0F);
    // The main area begins px(10) below the language row.
    ASSERT_TRUE(layout.inner_scroll);
    EXPECT_EQ(layout.inner_scroll->divider_y, c.row_y + 26.0F + 10.0F);
  }
}

TEST_F(TranslationPageTest, ImageModeToolbarWrapsAndThePdfStartsItsOwnLine) {
  // Buttons of ceil(8.4 × letters + 16) from x = 390 with 6 between them, the main column ending
  // at 858; "Paste image from clipboard" passes it, "Previous page" starts the PDF's line, and
  // "Export text" passes the edge again. Lines are 28 + 6 apart from A + 16 = 132.
  const SettingsPage page = translate_page(image_mode(true));
  const PageLayout layout = lay_out(page);
  struct Expected {
    std::string_view id;
    Rect rect;
  };
  const Expected buttons[] = {
      {"tr.img_capture", {390.0F, 132.0F, 134.0F, 28.0F}}, {"tr.img_file", {530.0F, 132.0F, 100.0F, 28.0F}},
      {"tr.img_paste", {390.0F, 166.0F, 235.0F, 28.0F}},   {"tr.img_pdf", {631.0F, 166.0F, 84.0F, 28.0F}},
      {"tr.pdf_page", {721.0F, 166.0F, 109.0F, 28.0F}},    {"tr.pdf_prev", {390.0F, 200.0F, 126.0F, 28.0F}},
      {"tr.pdf_next", {522.0F, 200.0F, 92.0F, 28.0F}},     {"tr.pdf_all", {620.0F, 200.0F, 126.0F, 28.0F}},
      {"tr.pdf_export", {390.0F, 234.0F, 109.0F, 28.0F}},
  };
  for (const Expected& button : buttons) {
    SCOPED_TRACE(button.id);
    const std::uint64_t row = index_of(page, button.id);
    EXPECT_EQ(items_of(layout, row), (std::vector<HitItem>{{HitKind::ButtonHit, row, 0, button.rect}}));
    EXPECT_EQ(layout.row_rects[row], button.rect);
  }
  // The preview well is not a toolbar button: it takes the input's left part, the field the rest.
  const std::uint64_t preview = index_of(page, "tr.image_preview");
  const Rect well{kMainX, 268.0F, 155.0F, 90.0F};
  EXPECT_EQ(items_of(layout, preview), (std::vector<HitItem>{{HitKind::ButtonHit, preview, 0, well}}));
  EXPECT_EQ(item_rect(layout, index_of(page, "ux.txt.tr_input"), HitKind::FieldHit),
            (Rect{551.0F, 268.0F, 858.0F - 551.0F, 90.0F}));
}

TEST_F(TranslationPageTest, PreviousPageBreaksTheLineEvenWhereItWouldFit) {
  SettingsPage page = translate_page(image_mode(true));
  std::erase_if(page.rows, [](const PageRow& row) { return row.id.starts_with("tr.img_"); });
  const PageLayout layout = lay_out(page);
  const Rect page_label = layout.row_rects[index_of(page, "tr.pdf_page")];
  const Rect previous = layout.row_rects[index_of(page, "tr.pdf_prev")];
  const Rect next = layout.row_rects[index_of(page, "tr.pdf_next")];
  EXPECT_EQ(page_label, (Rect{kMainX, 132.0F, 109.0F, 28.0F}));
  ASSERT_LE(page_label.right() + 6.0F + previous.width, kMainX + kMainWidth);
  EXPECT_EQ(previous, (Rect{kMainX, 166.0F, 126.0F, 28.0F}));
  EXPECT_EQ(next, (Rect{previous.right() + 6.0F, 166.0F, 92.0F, 28.0F}));
}

TEST_F(TranslationPageTest, InputHeightStaysWithin90And160) {
  // H = clamp(B − 16 − 200 − I, 90, 160) with the input's top I below the toolbar.
  PageData speech;
  speech.translate_mode = 1;
  PageData recording = speech;
  recording.translate_recording = true;
  struct Case {
    const char* name;
    PageData data;
    float input_top;
    float height;
  };
  const Case cases[] = {
      {"text", {}, 132.0F, 160.0F},
      // The microphone spans the main column, 46 high.
      {"speech", speech, 184.0F, 145.0F},
      {"recording", recording, 184.0F, 145.0F},
      {"image", image_mode(false), 200.0F, 129.0F},
      {"image with a PDF", image_mode(true), 268.0F, 90.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = translate_page(c.data);
    const PageLayout layout = lay_out(page);
    const std::optional<Rect> field = item_rect(layout, index_of(page, "ux.txt.tr_input"), HitKind::FieldHit);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->y, c.input_top);
    EXPECT_EQ(field->height, c.height);
  }
  const SettingsPage speech_page = translate_page(speech);
  EXPECT_EQ(lay_out(speech_page).row_rects[index_of(speech_page, "tr.mic")], (Rect{kMainX, 132.0F, kMainWidth, 46.0F}));
}

TEST_F(TranslationPageTest, InputActionBar) {
  // The bar lies 8 below the 160-high input at 132. "Clear" and "Translate" at 11 pixels are
  // ceil(7.7 × letters + 16) wide, at least 48; the tip icon stands 6 left of the translate button.
  PageData data;
  data.translate_input_present = true;
  const SettingsPage page = translate_page(data);
  const PageLayout layout = lay_out(page);
  const std::uint64_t clear = index_of(page, "tr.clear_input");
  const std::uint64_t translate = index_of(page, "tr.translate");
  const std::uint64_t input = index_of(page, "ux.txt.tr_input");
  const Rect clear_rect{kMainX, 300.0F, 55.0F, 26.0F};
  const Rect translate_rect{858.0F - 86.0F, 300.0F, 86.0F, 26.0F};
  EXPECT_EQ(items_of(layout, clear), (std::vector<HitItem>{{HitKind::ButtonHit, clear, 0, clear_rect}}));
  EXPECT_EQ(items_of(layout, translate), (std::vector<HitItem>{{HitKind::ButtonHit, translate, 0, translate_rect}}));
  EXPECT_EQ(layout.row_rects[translate], translate_rect);
  EXPECT_EQ(layout.tip_icons[input], (Rect{746.0F, 303.0F, 20.0F, 20.0F}));
  EXPECT_EQ(layout.row_rects[input], (Rect{kMainX, 132.0F, kMainWidth, 300.0F + 3.0F + 20.0F + 2.0F - 132.0F}));

  // While translating the button has another id but the same action and place at the right; a
  // label as wide as the column is held to half of it less 6.
  data.translating = true;
  SettingsPage running = translate_page(data);
  const std::uint64_t translating = index_of(running, "tr.translating");
  running.rows[translating].label = std::string(80, 'x');
  const PageLayout busy = lay_out(running);
  const float half = 0.5F * kMainWidth - 6.0F;
  EXPECT_EQ(busy.row_rects[translating], (Rect{858.0F - half, 300.0F, half, 26.0F}));

  // Without the translate button the icon keeps to the main column's right edge; without a tip
  // there is none.
  SettingsPage without = translate_page({});
  without.rows.erase(without.rows.begin() + static_cast<std::ptrdiff_t>(index_of(without, "tr.translate")));
  const std::uint64_t field_row = index_of(without, "ux.txt.tr_input");
  EXPECT_EQ(lay_out(without).tip_icons[field_row], (Rect{858.0F - 6.0F - 20.0F, 303.0F, 20.0F, 20.0F}));
  without.rows[field_row].tip.clear();
  EXPECT_FALSE(lay_out(without).tip_icons[field_row]);
}

TEST_F(TranslationPageTest, ResultBlockFillsDownToTheCopyButton) {
  // The result's top T_r is 36 below the action bar; its block reaches px(52) above the column
  // bottom when it is shorter, never below 120, and grows with its text.
  PageData many_lines;
  many_lines.translate_lines = std::vector<std::string>(10, "line");
  struct Case {
    const char* name;
    PageData data;
    float result_top;
    float block_height;
  };
  const Case cases[] = {
      {"empty", {}, 336.0F, kColumnBottom - 52.0F - 336.0F},
      {"under a tall toolbar", image_mode(true), 402.0F, 120.0F},
      // 12 + 10 × 20 + 12.
      {"ten lines", many_lines, 336.0F, 224.0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SettingsPage page = translate_page(c.data);
    const PageLayout layout = lay_out(page);
    const std::uint64_t result = index_of(page, "tr.result");
    ASSERT_TRUE(layout.row_blocks[result]);
    EXPECT_EQ(layout.row_blocks[result]->height, c.block_height);
    EXPECT_EQ(layout.row_rects[result], (Rect{kMainX, c.result_top - 10.0F, kMainWidth, 20.0F}));
    // "Copy" is at least 52 wide, right-aligned, 8 below the block; the card closes 16 below it
    // or at the column bottom.
    const std::uint64_t copy = index_of(page, "tr.copy");
    const Rect button{858.0F - 52.0F, c.result_top + c.block_height + 8.0F, 52.0F, 28.0F};
    EXPECT_EQ(items_of(layout, copy), (std::vector<HitItem>{{HitKind::ButtonHit, copy, 0, button}}));
    EXPECT_EQ(layout.row_rects[copy], button);
    EXPECT_FALSE(layout.tip_icons[copy]);
    const float card_bottom = std::max(button.bottom() + 16.0F, kColumnBottom);
    ASSERT_EQ(layout.group_rects.size(), 1U);
    EXPECT_EQ(layout.group_rects[0].bottom(), card_bottom);
    EXPECT_EQ(layout.content_height, 28.0F + card_bottom - kBody.y);
  }
}

TEST_F(TranslationPageTest, CopyWithATipWidensItsRow) {
  SettingsPage page = translate_page({});
  const std::uint64_t copy = index_of(page, "tr.copy");
  page.rows[copy].tip = "Copies the translation";
  const PageLayout layout = lay_out(page);
  const Rect button{806.0F, 501.0F, 52.0F, 28.0F};
  EXPECT_EQ(item_rect(layout, copy, HitKind::ButtonHit), button);
  EXPECT_EQ(layout.tip_icons[copy], (Rect{780.0F, 505.0F, 20.0F, 20.0F}));
  EXPECT_EQ(layout.row_rects[copy], (Rect{kMainX, 501.0F, kMainWidth, 28.0F}));
}

TEST_F(TranslationPageTest, RecentsHeaderAndClearButton) {
  // "Clear" is ceil(5 × 7.7 + 16) = 55 wide at the column's right; the header takes the rest less
  // three gaps, its label centred on it and its tip icon 6 after the label (6 × 8.4 at weight 1).
  const SettingsPage page = translate_page(with_many_recents(1));
  const PageLayout layout = lay_out(page);
  const std::uint64_t clear = index_of(page, "tr.clear_recent");
  const std::uint64_t header = index_of(page, "tr.recent");
  const Rect clear_rect{kRecentsX + 200.0F - 6.0F - 55.0F, 122.0F, 55.0F, 24.0F};
  EXPECT_EQ(items_of(layout, clear), (std::vector<HitItem>{{HitKind::ButtonHit, clear, 0, clear_rect}}));
  EXPECT_EQ(layout.row_rects[header], (Rect{880.0F, 122.0F, 200.0F - 55.0F - 18.0F, 24.0F}));
  EXPECT_TRUE(items_of(layout, header).empty());
  EXPECT_EQ(layout.row_labels[header], (TextLines{{"Recent", 880.0F, 134.0F + 3.6F, 12.0F, 1, 1}}));
  ASSERT_TRUE(layout.tip_icons[header]);
  EXPECT_FLOAT_EQ(layout.tip_icons[header]->x, 880.0F + 50.4F + 6.0F);
  EXPECT_EQ(layout.tip_icons[header]->y, 124.0F);

  // Without recents there is no clear button and the header spans the column less two gaps; a
  // long header is shortened to leave room for its tip icon.
  SettingsPage empty = translate_page({});
  const std::uint64_t alone = index_of(empty, "tr.recent");
  empty.rows[alone].label = std::string(40, 'R');
  const PageLayout no_recents = lay_out(empty);
  EXPECT_EQ(no_recents.row_rects[alone].width, 200.0F - 18.0F);
  ASSERT_EQ(no_recents.row_labels[alone].size(), 1U);
  const std::string& shortened = no_recents.row_labels[alone][0].text;
  EXPECT_TRUE(shortened.ends_with("…"));
  EXPECT_LE(text_width(fonts_, shortened, 12.0F, 1), 182.0F - 26.0F);
}

TEST_F(TranslationPageTest, RecentEntriesTakeTheirHeightFromTheirTexts) {
  const SettingsPage page = translate_page(with_recents({{"hello", "你好", "", "", ""},
                                                         {"no translation", "", "", "", ""},
                                                         {kMongolian, "Mongolian", "", "", ""},
                                                         {"Mongolian", kMongolian, "", "", ""},
                                                         {"after", "them", "", "", ""}}));
  const PageLayout layout = lay_out(page);
  struct Expected {
    float height;
    std::size_t lines;
  };
  const Expected entries[] = {{50.0F, 2}, {36.0F, 1}, {80.0F, 0}, {80.0F, 0}, {50.0F, 2}};
  ASSERT_TRUE(layout.inner_scroll);
  float y = kListTop;
  std::vector<std::uint64_t> rows;
  for (std::uint64_t k = 0; k < std::size(entries); ++k) {
    SCOPED_TRACE(k);
    const std::uint64_t row = recent_index(page, k);
    const Rect rect{kRecentsX + 6.0F, y, 188.0F, entries[k].height};
    EXPECT_EQ(layout.row_rects[row], rect);
    EXPECT_EQ(items_of(layout, row), (std::vector<HitItem>{{HitKind::RowHit, row, 0, rect}}));
    EXPECT_EQ(layout.row_labels[row].size(), entries[k].lines);
    rows.push_back(row);
    y += entries[k].height;
  }
  EXPECT_EQ(layout.inner_scroll->rows, rows);
  // The first line at y + 3 + 21 / 2, the second muted 21 lower; ink centred without fonts.
  const TextLines expected = {{"hello", kRecentsX + 12.0F, kListTop + 13.5F + 3.6F, 12.0F, 0, 0},
                              {"你好", kRecentsX + 12.0F, kListTop + 34.5F + 3.6F, 12.0F, 1, 0}};
  EXPECT_EQ(layout.row_labels[recent_index(page, 0)], expected);
}

TEST_F(TranslationPageTest, RecentEntryLinesAreCollapsedAndShortened) {
  // 176 = 200 − 4 × 6 holds 20 ASCII letters at 8.4 each.
  const std::string long_text(40, 'a');
  const SettingsPage page = translate_page(with_recents({{" two \n\t words ", long_text, "", "", ""}}));
  const PageLayout layout = lay_out(page);
  const TextLines& lines = layout.row_labels[recent_index(page, 0)];
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].text, "two words");
  EXPECT_EQ(lines[1].text, ellipsize_text(fonts_, long_text, 176.0F, 12.0F, 0));
  EXPECT_TRUE(lines[1].text.ends_with("…"));
  EXPECT_LE(text_width(fonts_, lines[1].text, 12.0F, 0), 176.0F);
}

TEST_F(TranslationPageTest, RecentsColumnStaysAtTheBodyTopWhileThePageScrolls) {
  const SettingsPage page = translate_page(with_many_recents(3));
  const PageLayout still = lay_out(page);
  const PageLayout scrolled = lay_out(page, kBody.width, 200.0F);
  ASSERT_TRUE(still.inner_scroll && scrolled.inner_scroll);
  EXPECT_EQ(still.inner_scroll->side_panel, (Rect{kRecentsX, kMainTop, 200.0F, kColumnBottom - kMainTop}));
  EXPECT_EQ(still.inner_scroll->viewport, (Rect{kRecentsX, kListTop, 200.0F, kColumnBottom - kListTop}));
  // Scrolled by 200 the card spans −132 to 345; the column begins at the body's top.
  EXPECT_EQ(scrolled.inner_scroll->divider_y, kMainTop - 200.0F);
  EXPECT_EQ(scrolled.inner_scroll->side_panel, (Rect{kRecentsX, kBody.y, 200.0F, 345.0F - kBody.y}));
  EXPECT_EQ(scrolled.inner_scroll->viewport, (Rect{kRecentsX, kBody.y + 36.0F, 200.0F, 345.0F - kBody.y - 36.0F}));
  EXPECT_EQ(scrolled.row_rects[recent_index(page, 0)].y, kBody.y + 36.0F);
  EXPECT_EQ(scrolled.content_height, still.content_height);
  // A card entirely above the body leaves no visible column.
  const PageLayout far = lay_out(page, kBody.width, 2000.0F);
  EXPECT_EQ(far.inner_scroll->side_panel.height, 0.0F);
  EXPECT_EQ(far.inner_scroll->viewport.height, 0.0F);
}

TEST_F(TranslationPageTest, AMissingRowLeavesTheOthersInPlace) {
  // The model always has these rows; without one the rest of the page keeps its layout.
  const SettingsPage full = translate_page(with_many_recents(2));
  const PageLayout reference = lay_out(full);
  for (std::string_view id : {"ux.opt.translate_mode", "ux.opt.tr_src", "tr.swap", "ux.opt.tr_dst", "ux.txt.tr_input",
                              "tr.result", "tr.recent"}) {
    SCOPED_TRACE(id);
    const std::uint64_t missing = index_of(full, id);
    SettingsPage page = full;
    page.rows.erase(page.rows.begin() + static_cast<std::ptrdiff_t>(missing));
    const PageLayout layout = lay_out(page);
    expect_one_entry_per_row(layout, page.rows.size());
    for (std::uint64_t row = 0; row < page.rows.size(); ++row) {
      const std::uint64_t before = row < missing ? row : row + 1;
      EXPECT_EQ(layout.row_rects[row], reference.row_rects[before]) << page.rows[row].id;
      EXPECT_EQ(layout.row_labels[row], reference.row_labels[before]) << page.rows[row].id;
    }
    for (const HitItem& item : layout.items) EXPECT_LT(item.row, page.rows.size());
  }
}

TEST_F(TranslationPageTest, WithoutTheResultRowNothingElseMoves) {
  SettingsPage page = translate_page({});
  const PageLayout reference = lay_out(page);
  const Rect copy = reference.row_rects[index_of(page, "tr.copy")];
  page.rows.erase(page.rows.begin() + static_cast<std::ptrdiff_t>(index_of(page, "tr.result")));
  const PageLayout layout = lay_out(page);
  expect_one_entry_per_row(layout, page.rows.size());
  EXPECT_TRUE(std::ranges::none_of(layout.row_blocks, [](const auto& block) { return block.has_value(); }));
  EXPECT_EQ(layout.row_rects[index_of(page, "tr.copy")], copy);
  EXPECT_EQ(layout.group_rects, reference.group_rects);
}

TEST_F(TranslationPageTest, OnlyThePageOutsideASheetGetsItsOwnLayout) {
  const SettingsPage page = translate_page({});
  EXPECT_TRUE(lay_out(page).inner_scroll);
  PageLayout sheet;
  sheet.body_rect = kBody;
  sheet.sheet_rect = kBody;
  layout_page_content(sheet, page, 0.0F, 1.0F, fonts_);
  EXPECT_FALSE(sheet.inner_scroll);
  expect_one_entry_per_row(sheet, page.rows.size());
}

TEST_F(TranslationPageTest, AtScaleOneAndAHalfEveryConstantIsRoundedOnItsOwn) {
  // px(11.5) = 17 (not 17.25): "Text" is nearest(30 + 17 × 0.55 × 4) = 67 wide. An entry's first
  // baseline is nearest(3 × 1.5) = 5 and px(21) / 2 = 16 below its top, plus 0.3 × 18 for the ink;
  // the second nearest(24 × 1.5) = 36 below.
  const SettingsPage page = translate_page(with_many_recents(1));
  const PageLayout layout = lay_out(page, 1500.0F, 0.0F, 1.5F, 48.0F);
  const std::vector<HitItem> chips = items_of(layout, index_of(page, "ux.opt.translate_mode"));
  ASSERT_EQ(chips.size(), 3U);
  EXPECT_EQ(chips[0].rect.width, 67.0F);
  EXPECT_EQ(chips[0].rect.height, 33.0F);
  const std::uint64_t entry = recent_index(page, 0);
  const Rect rect = layout.row_rects[entry];
  EXPECT_EQ(rect.height, 75.0F);
  const TextLines& lines = layout.row_labels[entry];
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_FLOAT_EQ(lines[0].y - rect.y, 5.0F + 16.0F + 5.4F);
  EXPECT_FLOAT_EQ(lines[1].y - rect.y, 36.0F + 16.0F + 5.4F);
  EXPECT_EQ(lines[0].size, 18.0F);
}

class TranslationScrollTest : public TranslationPageTest {
 protected:
  // Twenty entries of 50 in a 393-pixel viewport: 1000 − 393 = 607 to scroll.
  const SettingsPage page_ = translate_page(with_many_recents(20));
  const PageLayout laid_out_ = lay_out(page_);
  static constexpr float kRange = 607.0F;
};

TEST_F(TranslationScrollTest, OffsetIsClampedToTheRange) {
  ASSERT_TRUE(laid_out_.inner_scroll);
  EXPECT_EQ(laid_out_.inner_scroll->scroll_range, kRange);
  EXPECT_EQ(laid_out_.inner_scroll->scroll_offset, 0.0F);
  struct Case {
    float wanted;
    float offset;
  };
  const Case cases[] = {{-5.0F, 0.0F},
                        {0.0F, 0.0F},
                        {120.5F, 120.5F},
                        {1e9F, kRange},
                        {std::numeric_limits<float>::infinity(), kRange},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0F}};
  const std::uint64_t first = recent_index(page_, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    PageLayout layout = laid_out_;
    clamp_translation_scroll(layout, c.wanted);
    EXPECT_EQ(layout.inner_scroll->scroll_offset, c.offset);
    EXPECT_EQ(layout.row_rects[first].y, kListTop - c.offset);
  }
}

TEST_F(TranslationScrollTest, OnlyTheListMovesAndByExactlyTheDelta) {
  PageLayout layout = laid_out_;
  clamp_translation_scroll(layout, 100.0F);
  clamp_translation_scroll(layout, 130.0F);
  const std::vector<std::uint64_t>& rows = layout.inner_scroll->rows;
  ASSERT_EQ(rows.size(), 20U);
  for (std::uint64_t row = 0; row < page_.rows.size(); ++row) {
    SCOPED_TRACE(page_.rows[row].id);
    const bool scrolls = std::ranges::find(rows, row) != rows.end();
    const float delta = scrolls ? -130.0F : 0.0F;
    Rect rect = laid_out_.row_rects[row];
    rect.y += delta;
    EXPECT_EQ(layout.row_rects[row], rect);
    TextLines lines = laid_out_.row_labels[row];
    for (TextRun& line : lines) line.y += delta;
    EXPECT_EQ(layout.row_labels[row], lines);
  }
  ASSERT_EQ(layout.items.size(), laid_out_.items.size());
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    HitItem item = laid_out_.items[i];
    if (item.kind == HitKind::RowHit) item.rect.y -= 130.0F;
    EXPECT_EQ(layout.items[i], item);
  }
  // The same offset again changes nothing; going back restores the layout exactly.
  const PageLayout moved = layout;
  clamp_translation_scroll(layout, 130.0F);
  EXPECT_EQ(layout, moved);
  clamp_translation_scroll(layout, 0.0F);
  EXPECT_EQ(layout, laid_out_);
}

TEST_F(TranslationScrollTest, AShortListNeverScrolls) {
  PageLayout layout = lay_out(translate_page(with_many_recents(3)));
  ASSERT_TRUE(layout.inner_scroll);
  EXPECT_EQ(layout.inner_scroll->scroll_range, 0.0F);
  const PageLayout before = layout;
  clamp_translation_scroll(layout, 50.0F);
  EXPECT_EQ(layout, before);
  // No recents at all: the list ends where it starts.
  EXPECT_EQ(lay_out(translate_page({})).inner_scroll->scroll_range, 0.0F);
}

TEST_F(TranslationScrollTest, PagesWithoutTheListAreLeftAlone) {
  PageLayout layout = lay_out(make_page("page", "Page", {toggle_row()}));
  ASSERT_FALSE(layout.inner_scroll);
  const PageLayout before = layout;
  clamp_translation_scroll(layout, 40.0F);
  EXPECT_EQ(layout, before);
}

TEST_F(TranslationScrollTest, HitTestingIgnoresAnEntryScrolledAboveTheViewport) {
  // The whole frame of a 1224 × 832 window: its viewport is kBody.
  const std::vector<SettingsPage> pages = {page_};
  PageLayout layout = layout_frame(pages, 0, 1224.0F, 832.0F, 0.0F, 1.0F, fonts_, 0, false);
  ASSERT_EQ(layout.body_rect, kBody);
  const std::uint64_t first = recent_index(page_, 0);
  const std::uint64_t second = recent_index(page_, 1);
  const HitItem* before = hit_test(layout, 900.0F, 160.0F);
  ASSERT_NE(before, nullptr);
  EXPECT_EQ(before->row, first);

  clamp_translation_scroll(layout, 100.0F);
  // The second entry now spans 102 to 152, just above the list: its rect is still over the body
  // and holds the point, but hit testing passes it by.
  ASSERT_TRUE(layout.row_rects[second].contains(900.0F, 150.0F));
  ASSERT_TRUE(layout.body_rect.contains(900.0F, 150.0F));
  EXPECT_EQ(hit_test(layout, 900.0F, 150.0F), nullptr);
  EXPECT_EQ(hit_test(layout, 900.0F, 60.0F), nullptr);
  // The entry 100 pixels further down has moved under the point.
  const HitItem* after = hit_test(layout, 900.0F, 160.0F);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->row, recent_index(page_, 2));
}

}  // namespace
}  // namespace tavn::settings_layout::frame_tests
