// SPDX-License-Identifier: Apache-2.0
// Every line of the hit-kind table on the gallery page, the slider, the shortcut defaults, and
// the row steps around the items: icons, grips, labels, radio-list details, tips, chevrons,
// bodies, option panels and the custom rows.
#include <gtest/gtest.h>

#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "paint/row_items_painter.h"
#include "window_painter_fixture.h"

namespace tavn::settings_paint::window_tests {
namespace {

// Tall enough that every row of the gallery lies in the viewport.
constexpr FrameOptions kTall{.width = 1000, .height = 6000};

// Paints one page that holds a sample of the row kinds and keeps that page, so tests can name rows
// by id. The lookup in row() reads gallery_, which means that paint_gallery() or an assignment
// from make_gallery() has to come first.
class GalleryTest : public WindowPainterTest {
 protected:
  // The gallery is built anew on each call, so values changed by an earlier paint do not carry
  // over.
  PaintedFrame paint_gallery(FrameOptions options = kTall) {
    gallery_ = make_gallery();
    return paint({gallery_.page}, 0, gallery_.values, options);
  }
  std::size_t row(std::string_view id) const { return gallery_.index_of(id); }
  Gallery gallery_;
};

// How the drawn box follows from the hit rectangle. A hit area can be larger than what is painted
// in it: a checkbox takes an 18 px square at the start edge, a radio mark a 16 px square at the
// end edge, both centred vertically.
enum class Box { Item, StartSquare18, EndSquare16, Centred23High };

// The id, kind and sub find one hit item in the layout; the routine and box then find the recorded
// call that must have painted it. State, text and number are what that call was given, and their
// meaning depends on the routine.
struct ItemCase {
  const char* id;
  HitKind kind;
  std::uint64_t sub;
  const char* routine;
  Box box;
  bool state;
  const char* text = nullptr;  // checked when given
  float number = -1;           // checked when not −1
};

// Start and end swap sides with the direction. For an item at x = 100, y = 0, 200 wide and 30
// high, the 18 px square lies at (100, 6), or at (282, 6) from right to left; the 16 px square
// lies at (284, 7), or at (100, 7).
Rect expected_box(const Rect& item, Box rule, bool rtl) {
  switch (rule) {
    case Box::Item:
      return item;
    case Box::StartSquare18:
      return {rtl ? item.right() - 18 : item.x, item.y + (item.height - 18) / 2, 18, 18};
    case Box::EndSquare16:
      return {rtl ? item.x : item.right() - 16, item.y + (item.height - 16) / 2, 16, 16};
    // Only the height changes here and the item's full width is kept, so the direction makes no
    // difference.
    case Box::Centred23High:
      return {item.x, item.y + (item.height - 23) / 2, item.width, 23};
  }
  return item;
}

// One item may appear twice when two routines share its box, as a field's well and its hint do.
// The number is the option's index for the theme, skin and backdrop pickers, and the emphasis for
// a shortcut: 0.45 for one that is switched off, 1 for one that is on.
const ItemCase kItemCases[] = {
    {"toggle.on", HitKind::SwitchHit, 0, "draw_toggle_switch", Box::Item, true},
    {"toggle.disabled", HitKind::SwitchHit, 0, "draw_toggle_switch", Box::Item, false},
    {"tags", HitKind::SwitchHit, 0, "draw_toggle_switch", Box::Item, true},
    {"buttons.row", HitKind::SwitchHit, 1, "draw_toggle_switch", Box::Item, true},
    {"toggle.keys", HitKind::SwitchHit, 0, "draw_checkbox", Box::StartSquare18, true},
    {"radio", HitKind::SwitchHit, 0, "draw_radio", Box::EndSquare16, true},
    {"key.emoji", HitKind::SwitchHit, 0, "draw_checkbox", Box::StartSquare18, false},
    {"key.voice", HitKind::SwitchHit, 0, "draw_checkbox", Box::StartSquare18, true},
    {"app_theme", HitKind::OptionHit, 2, "draw_app_theme_card", Box::Item, true, "Indigo", 2},
    {"app_theme", HitKind::OptionHit, 0, "draw_app_theme_card", Box::Item, false, "Minimal", 0},
    {"skin", HitKind::OptionHit, 3, "paint_candidate_preview", Box::Item, true, "B3", 3},
    {"skin", HitKind::OptionHit, 12, "paint_candidate_preview", Box::Item, false, "B12", 12},
    {"backdrop", HitKind::OptionHit, 10, "draw_backdrop_card", Box::Item, true, "B10", 10},
    {"backdrop", HitKind::OptionHit, 11, "draw_backdrop_card", Box::Item, false, "B11", 11},
    {"segmented", HitKind::OptionHit, 1, "draw_tab_pill", Box::Item, true, "Two"},
    {"segmented", HitKind::OptionHit, 0, "draw_tab_pill", Box::Item, false, "One"},
    {"radio.list", HitKind::OptionHit, 1, "draw_radio", Box::EndSquare16, true},
    {"radio.list", HitKind::OptionHit, 3, "draw_radio", Box::EndSquare16, false},
    {"mask", HitKind::MaskHit, 0, "draw_checkbox", Box::StartSquare18, true},
    {"mask", HitKind::MaskHit, 1, "draw_checkbox", Box::StartSquare18, false},
    {"mask", HitKind::MaskHit, 2, "draw_checkbox", Box::StartSquare18, true},
    {"account.login", HitKind::ButtonHit, 0, "sign_in_button", Box::Item, true},
    {"button", HitKind::ButtonHit, 0, "draw_button_body", Box::Item, false},
    {"pack", HitKind::ChipHit, 0, "draw_toggle_switch", Box::Centred23High, true},
    {"pack", HitKind::ChipHit, 1, "draw_toggle_switch", Box::Centred23High, false},
    {"pack", HitKind::ChipHit, 2, "draw_button", Box::Item, true, "Download", 12},
    {"pack", HitKind::ChipHit, 3, "draw_toggle_switch", Box::Centred23High, false},
    {"pack", HitKind::ChipHit, 4, "draw_button", Box::Item, false, "Remove", 11},
    {"field.button", HitKind::SideButtonHit, 0, "paint_field_button", Box::Item, false},
    {"list.item", HitKind::SideButtonHit, 0, "draw_button", Box::Item, false, "Edit", 11},
    {"list.item", HitKind::SideButtonHit, 1, "draw_button", Box::Item, false, "Delete", 11},
    {"buttons.row", HitKind::SideButtonHit, 0, "draw_button", Box::Item, true, "Add", 12},
    {"buttons.row", HitKind::SideButtonHit, 1, "draw_button", Box::Item, false, "Other", 12},
    {"bar", HitKind::SideButtonHit, 0, "draw_button", Box::Item, false, "Import", 12},
    {"offline.tools", HitKind::SideButtonHit, 0, "draw_button", Box::Item, true, "Choose files", 15},
    {"field", HitKind::FieldHit, 0, "field_well", Box::Item, false},
    {"field", HitKind::FieldHit, 0, "draw_value_text", Box::Item, false, "Type a name", 13},
    {"field.button", HitKind::FieldHit, 0, "field_well", Box::Item, false},
    {"field.button", HitKind::FieldHit, 0, "draw_value_text", Box::Item, false, "Six digits", 13},
    {"area", HitKind::FieldHit, 0, "field_well", Box::Item, false},
    {"area", HitKind::FieldHit, 0, "draw_value_text", Box::Item, true, "Write here", 13},
    {"try.out", HitKind::FieldHit, 0, "field_well", Box::Item, false},
    {"try.out", HitKind::FieldHit, 0, "draw_value_text", Box::Item, false, "Type to try", 13},
    {"dropdown", HitKind::DropdownHit, 0, "draw_select_box", Box::Item, true, "Alpha"},
    {"key.emoji", HitKind::ShortcutHit, 0, "draw_segmented_control", Box::Item, false, "Ctrl+Shift+E", 0.45F},
    {"key.voice", HitKind::ShortcutHit, 0, "draw_segmented_control", Box::Item, false, "Ctrl+Alt+K", 1},
};

TEST_F(GalleryTest, EveryLineOfTheHitKindTableDrawsItsRoutineInItsBox) {
  for (const bool rtl : {false, true}) {
    // The size of kTall is repeated because the direction varies here; a smaller height would
    // leave rows outside the viewport and their items unpainted.
    const PaintedFrame frame = paint_gallery({.width = 1000, .height = 6000, .rtl = rtl});
    for (const ItemCase& c : kItemCases) {
      SCOPED_TRACE(std::string(c.id) + " sub " + std::to_string(c.sub) + " " + c.routine + (rtl ? " rtl" : ""));
      const HitItem* item = frame.item(row(c.id), c.kind, c.sub);
      ASSERT_NE(item, nullptr);
      // Exactly one call is required, so an item that is painted twice fails just as one that is
      // missed. In right-to-left order the box is recomputed from that frame's own item.
      const auto calls = frame.at_box(c.routine, expected_box(item->rect, c.box, rtl));
      ASSERT_EQ(calls.size(), 1U);
      EXPECT_EQ(calls[0].state, c.state);
      if (c.text != nullptr) {
        EXPECT_EQ(calls[0].text, c.text);
      }
      // -1 marks a case with no expected number. It is a literal that is never computed, so
      // comparing floats for equality is reliable here.
      if (c.number != -1) {
        EXPECT_FLOAT_EQ(calls[0].number, c.number);
      }
    }
  }
}

TEST_F(GalleryTest, OptionsBeyondAPickersRangeOrOutsideTheViewportAreNotDrawn) {
  PaintedFrame frame = paint_gallery();
  // The backdrop row offers thirteen options; the twelfth index has no backdrop.
  const HitItem* beyond = frame.item(row("backdrop"), HitKind::OptionHit, 12);
  // The layout does produce a hit item for index 12; it is the painter that must skip it. That
  // leaves 12 backdrop cards, for 0 to 11, against 13 skin previews, for 0 to 12.
  ASSERT_NE(beyond, nullptr);
  EXPECT_TRUE(frame.at_box("draw_backdrop_card", beyond->rect).empty());
  EXPECT_EQ(frame.named("draw_backdrop_card").size(), 12U);
  EXPECT_EQ(frame.named("paint_candidate_preview").size(), 13U);
  // Scrolled so that the pickers' first tiles are above the viewport: those are left out.
  const Rect first = frame.item(row("backdrop"), HitKind::OptionHit, 0)->rect;
  // Both rectangles are copied out of the frame, since the frame is replaced by the next paint and
  // a pointer into its items would no longer hold.
  const Rect last = frame.item(row("skin"), HitKind::OptionHit, 12)->rect;
  frame = paint({gallery_.page}, 0, gallery_.values, {.width = 1000, .height = 6000}, [&](PageLayout& layout) {
    // The hook narrows the viewport after the layout is made, leaving the items where they were.
    // Its top lands on the first backdrop tile's bottom and its bottom on the last skin tile's
    // top, so both tiles merely touch the edge, and touching counts as outside.
    layout.body_rect.y = first.bottom();
    layout.body_rect.height = last.y - first.bottom();
  });
  EXPECT_TRUE(frame.at_box("draw_backdrop_card", first).empty());
  EXPECT_TRUE(frame.at_box("paint_candidate_preview", last).empty());
  // Tiles between the two edges are still painted, which rules out that the checks above pass only
  // because nothing was drawn.
  EXPECT_FALSE(frame.named("draw_backdrop_card").empty());
}

TEST_F(GalleryTest, DropdownsShowTheChosenOptionOrNothingOutsideTheOptions) {
  // The gallery is made by hand because row() is needed before the first paint.
  gallery_ = make_gallery();
  const std::size_t at = row("dropdown");
  struct Case {
    RowValue value;
    std::size_t calls;
    const char* shown;
  };
  // Choice 2 shows its option. Choice 3 is past the options and still draws the box, with empty
  // text. A number or no value at all is not a choice, and then the box itself is left out.
  for (const Case& c : {Case{RowValue::choice(2), 1, kTibetan}, Case{RowValue::choice(3), 1, ""},
                        Case{RowValue::number(1), 0, ""}, Case{RowValue::none(), 0, ""}}) {
    std::vector<RowValue> values = gallery_.values;
    values[at] = c.value;
    const PaintedFrame frame = paint({gallery_.page}, 0, values, kTall);
    const auto calls = frame.named("draw_select_box");
    ASSERT_EQ(calls.size(), c.calls);
    if (c.calls == 1) {
      EXPECT_EQ(calls[0].text, c.shown);
    }
  }
}

TEST_F(GalleryTest, AFieldShowsItsHintOnlyWhileEmpty) {
  gallery_ = make_gallery();
  std::vector<RowValue> values = gallery_.values;
  // Two ways of not being an empty text: one field holds typed text, the other holds no value at
  // all. Neither may show the hint, while the well behind it is painted in both.
  values[row("field")] = RowValue::text("typed");
  values[row("area")] = RowValue::none();
  const PaintedFrame frame = paint({gallery_.page}, 0, values, kTall);
  for (const char* id : {"field", "area"}) {
    const Rect& field = frame.item(row(id), HitKind::FieldHit)->rect;
    EXPECT_EQ(frame.at_box("field_well", field).size(), 1U) << id;
    EXPECT_TRUE(frame.at_box("draw_value_text", field).empty()) << id;
  }
}

TEST_F(WindowPainterTest, TheSignInCodesWellTakesInItsButtonAndItsHintIsLeftToRight) {
  PageRow code = make_row("ux.txt.login_code",
                          kinds::TextFieldButton{"Send", RowAction(RowActionKind::SendSmsCode), true, "send"}, "Code");
  code.hint = "Code";
  const SettingsPage sheet = make_page("login", "Sign in", {code});
  const std::vector<SettingsPage> pages{sheet};
  for (const bool rtl : {false, true}) {
    // The sheet has its own layout function, so the finished layout is handed to paint_layout
    // instead of letting paint build an ordinary page.
    PageLayout layout = settings_layout::layout_login_sheet(sheet, 800, 600, 1, fonts(), rtl);
    const PaintedFrame frame = paint_layout(pages, 0, {RowValue::text("")}, layout, {.width = 800, .height = 600});
    // Pointers into this frame's own item list; they stay valid for the rest of the loop pass
    // because the frame lives as long.
    const Rect* field = nullptr;
    const Rect* button = nullptr;
    for (const HitItem& item : frame.layout.items) {
      if (item.kind == HitKind::FieldHit) field = &item.rect;
      if (item.kind == HitKind::SideButtonHit) button = &item.rect;
    }
    ASSERT_TRUE(field != nullptr && button != nullptr);
    const auto wells = frame.named("field_well");
    ASSERT_EQ(wells.size(), 1U);
    // The button may stand on either side of the field, so the well's edges are the smaller left
    // and the larger right of the two. This holds in both directions without a separate case.
    EXPECT_EQ(wells[0].box.x, std::min(field->x, button->x));
    EXPECT_EQ(wells[0].box.right(), std::max(field->right(), button->right()));
    // The hint stays in the field's own rectangle, not in the widened well, and is given 14 where
    // the gallery's ordinary fields are given 13.
    const auto hint = frame.at_box("draw_value_text", *field);
    ASSERT_EQ(hint.size(), 1U);
    EXPECT_EQ(hint[0].number, 14.0F);
  }
}

TEST(DefaultShortcutText, EachShortcutRowShowsItsActionsDefault) {
  const std::pair<const char*, const char*> cases[] = {
      {"key.toggle_lang", "Ctrl+Space"},   {"key.emoji", "Ctrl+Shift+E"},  {"key.clipboard", "Ctrl+Shift+V"},
      {"key.voice", "Ctrl+Shift+S"},       {"key.ocr", "Ctrl+Shift+D"},    {"key.ai", "Ctrl+Shift+A"},
      {"key.zh_trad", "Ctrl+Shift+F"},     {"key.fullwidth", "Ctrl+Shift+H"}, {"key.punct", "Ctrl+Shift+P"},
      {"key.translate", "Ctrl+Shift+T"},   {"key.phrases", "Ctrl+Shift+U"}, {"key.unknown", ""},
      {"emoji", ""},                       {"key.", ""},
  };
  // The lookup needs the complete id. An unknown action, a name without its "key." prefix and the
  // bare prefix all give an empty text, which the row painter can show as it is.
  for (const auto& [id, expected] : cases) EXPECT_EQ(default_shortcut_text(id), expected) << id;
}

TEST_F(WindowPainterTest, AShortcutSwitchedOffShowsTheDefaultDimmedAndADisabledOneIsDimmed) {
  struct Case {
    const char* id;
    const char* value;
    bool enabled;
    const char* shown;
    float emphasis;
    bool checked;
  };
  // "Off" is a stored value that is never shown: key.toggle_lang with "Off" displays Ctrl+Space at
  // 0.45 and an empty checkbox. Without a default, as for key.unknown, the text is empty. A
  // disabled row keeps its own Alt+E but is dimmed and unchecked too.
  for (const Case& c : {Case{"key.toggle_lang", "Off", true, "Ctrl+Space", 0.45F, false},
                        Case{"key.phrases", "Off", true, "Ctrl+Shift+U", 0.45F, false},
                        Case{"key.unknown", "Off", true, "", 0.45F, false},
                        Case{"key.emoji", "Alt+E", true, "Alt+E", 1.0F, true},
                        Case{"key.emoji", "Alt+E", false, "Alt+E", 0.45F, false}}) {
    // The row stands alone on its page, so the single segmented control and the single checkbox in
    // the frame must be its own.
    PageRow shortcut = make_row(c.id, kinds::Shortcut{}, "Shortcut");
    shortcut.enabled = c.enabled;
    const PaintedFrame frame = paint({make_page("keys", "Keys", {shortcut})}, 0, {RowValue::text(c.value)});
    const auto segments = frame.named("draw_segmented_control");
    ASSERT_EQ(segments.size(), 1U) << c.id;
    EXPECT_EQ(segments[0].text, c.shown) << c.id;
    EXPECT_FLOAT_EQ(segments[0].number, c.emphasis) << c.id;
    const auto boxes = frame.named("draw_checkbox");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].state, c.checked) << c.id;
  }
}

// The slider of the gallery's volume row at 0..100.
struct SliderCase {
  const char* name;
  std::int64_t value;
  std::int64_t min;
  std::int64_t max;
  bool rtl;
  // Measured from the left in both directions, so a quarter of the range is 0.25 from left to
  // right and 0.75 from right to left.
  float knob_fraction;  // of the track from its left end
};

TEST(SliderGeometry, TheFillRunsFromTheStartEdgeAndTheKnobSitsAtItsEnd) {
  const Rect item{100, 50, 180, 22};
  // The value 25 of 0 to 100 puts the knob at 100 + 0.25 × 180 = 145, or at 235 from right to
  // left. Values past either end are held to that end: -3 from right to left stays at the right
  // edge, 280. An empty or reversed range has no usable span, and the knob goes to the start edge.
  for (const SliderCase& c : {SliderCase{"quarter", 25, 0, 100, false, 0.25F},
                              SliderCase{"quarter_rtl", 25, 0, 100, true, 0.75F},
                              SliderCase{"empty_range", 7, 5, 5, false, 0.0F},
                              SliderCase{"empty_range_rtl", 7, 5, 5, true, 1.0F},
                              SliderCase{"reversed_range", 7, 9, 5, false, 0.0F},
                              SliderCase{"above", 150, 0, 100, false, 1.0F},
                              SliderCase{"below", -3, 0, 100, true, 1.0F}}) {
    const SliderGeometry g = slider_geometry(item, c.value, c.min, c.max, c.rtl, 1.0F);
    EXPECT_FLOAT_EQ(g.knob_x, item.x + c.knob_fraction * item.width) << c.name;
    EXPECT_FLOAT_EQ(g.knob_y, item.y + item.height / 2) << c.name;
    // The 4 px track is centred in the item's 22 px height: 50 + (22 - 4) / 2 = 59.
    EXPECT_EQ(g.track, (Rect{100, 59, 180, 4})) << c.name;
    // The fill lies between the start edge and the knob.
    const float start = c.rtl ? item.right() : item.x;
    // The left and right ends of the fill are checked separately. For the first case the left end
    // is 100 and the right end 145, so its width is 45; from right to left it runs from the knob
    // at 235 to 280.
    EXPECT_FLOAT_EQ(std::min(g.fill.x, g.fill.right()), std::min(start, g.knob_x)) << c.name;
    EXPECT_FLOAT_EQ(g.fill.x + g.fill.width, c.rtl ? item.right() : g.knob_x) << c.name;
  }
  // Sizes are multiplied by the scale: the knob's 16 px become 32 at 2, and the track's 4 px
  // become 6 at 1.5.
  EXPECT_EQ(slider_geometry(item, 1, 0, 2, false, 2.0F).knob_diameter, 32.0F);
  EXPECT_EQ(slider_geometry(item, 1, 0, 2, false, 1.5F).track.height, 6.0F);
}

TEST_F(GalleryTest, TheSliderIsFilledFromTheStartEdgeAndItsValueEndsTheBoxAfterTheTrack) {
  for (const bool rtl : {false, true}) {
    const PaintedFrame frame = paint_gallery({.width = 1000, .height = 6000, .rtl = rtl});
    const Rect item = frame.item(row("volume"), HitKind::SliderHit)->rect;
    const float y = item.y + item.height / 2;
    // The gallery's value is 40 of 100. The filled sample is taken at 0.2 of the track from the
    // start edge, halfway to the knob, and the empty one at 0.2 from the far end.
    const float filled = rtl ? item.right() - 0.2F * item.width : item.x + 0.2F * item.width;
    const float empty = rtl ? item.x + 0.2F * item.width : item.right() - 0.2F * item.width;
    EXPECT_EQ(frame.at(filled, y), premultiplied(accent(frame.colours))) << rtl;
    EXPECT_EQ(frame.at(empty, y), premultiplied(track(frame.colours))) << rtl;
    const float knob = rtl ? item.right() - 0.4F * item.width : item.x + 0.4F * item.width;
    EXPECT_EQ(frame.at(knob, y), (Rgba8{255, 255, 255, 255})) << rtl;
    const auto rings = frame.named("stroke_path_round");
    ASSERT_EQ(rings.size(), 1U);
    EXPECT_FLOAT_EQ(rings[0].box.x + rings[0].box.width / 2, knob);
    EXPECT_FLOAT_EQ(rings[0].box.width, 16.0F);
    // "100%" is the widest of the range: 4 × 0.7 × 11, rounded up to 31; "40%" is 23.1 wide.
    const PaintCall* value = frame.text("40%");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->number, 11.0F);
    EXPECT_EQ(value->colour, secondary_text(frame.colours));
    // The space after the track is sized for the widest value, and the number is set against its
    // outer edge. From left to right "40%" therefore starts 31 - 23.1 = 7.9 px into that space;
    // from right to left it starts at the space's left edge.
    EXPECT_FLOAT_EQ(value->box.x, rtl ? item.x - 8 - 31 : item.right() + 8 + 31 - 3 * 0.7F * 11) << rtl;
  }
}

TEST_F(WindowPainterTest, ASliderWithAnEmptyRangeHasNoFillAndItsKnobAtTheStart) {
  const PageRow slider = make_row("volume", kinds::Slider{"", 10, 10, 1}, "Volume");
  const PaintedFrame frame = paint({make_page("p", "P", {slider})}, 0, {RowValue::number(10)});
  const Rect item = frame.item(0, HitKind::SliderHit)->rect;
  const float y = item.y + item.height / 2;
  // The knob is centred on the start edge with a radius of 8, so 1 px in is still white knob,
  // while 20 px in is clear of it and shows the bare track.
  EXPECT_EQ(frame.at(item.x + 1, y), (Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(frame.at(item.x + 20, y), premultiplied(track(frame.colours)));
  // Half of the 16 px ring hangs out over the item's start: its left side is 8 px before the item.
  EXPECT_EQ(frame.named("stroke_path_round").at(0).box.x, item.x - 8);
}

TEST_F(WindowPainterTest, ADisabledSliderUsesTheMutedTrackAndFill) {
  PageRow slider = make_row("volume", kinds::Slider{"", 0, 10, 1}, "Volume");
  slider.enabled = false;
  // The value 5 of 0 to 10 puts the knob in the middle, so a sample 20 px from the left falls on
  // the fill and one 20 px from the right on the bare track.
  const PaintedFrame frame = paint({make_page("p", "P", {slider})}, 0, {RowValue::number(5)});
  const Rect item = frame.item(0, HitKind::SliderHit)->rect;
  const float y = item.y + item.height / 2;
  EXPECT_EQ(frame.at(item.x + 20, y), premultiplied(muted_text(frame.colours)));
  EXPECT_EQ(frame.at(item.right() - 20, y), premultiplied(muted_track(frame.colours)));
}

TEST_F(GalleryTest, TheSelectedTabIsRaisedOnTheCardWithBoldPrimaryText) {
  const PaintedFrame frame = paint_gallery();
  const Rect first = frame.item(row("tabs"), HitKind::OptionHit, 0)->rect;
  const Rect second = frame.item(row("tabs"), HitKind::OptionHit, 1)->rect;
  // The middle of a tab is compared exactly with its background, which works only as long as the
  // label leaves no ink at that pixel.
  EXPECT_EQ(frame.at(second.x + second.width / 2, second.y + second.height / 2),
            premultiplied(card(frame.colours)));
  EXPECT_EQ(frame.at(first.x + first.width / 2, first.y + first.height / 2), premultiplied(field(frame.colours)));
  const PaintCall* selected = frame.text("Second");
  const PaintCall* other = frame.text("First");
  ASSERT_TRUE(selected != nullptr && other != nullptr);
  EXPECT_TRUE(selected->state);
  EXPECT_FALSE(other->state);
  EXPECT_EQ(selected->colour, text(frame.colours));
  EXPECT_EQ(other->colour, secondary_text(frame.colours));
  EXPECT_EQ(selected->number, 13.0F);
  // Centred: "First" is 5 × 0.7 × 13 wide without fonts.
  EXPECT_FLOAT_EQ(other->box.x, first.x + (first.width - 5 * 0.7F * 13) / 2);
}

TEST_F(GalleryTest, RadioListDetailsFollowTheirLabelAndStandVerticalInMongolian) {
  for (const bool rtl : {false, true}) {
    const PaintedFrame frame = paint_gallery({.width = 1000, .height = 6000, .rtl = rtl});
    const std::size_t at = row("radio.list");
    const auto& labels = frame.layout.row_labels[at];
    const Rect english = frame.item(at, HitKind::OptionHit, 0)->rect;
    // The option's name and its detail are both "English"; only the size, 13 for the name and 14
    // for the detail, tells the two calls apart.
    const auto details = [&] {
      std::vector<PaintCall> found;
      for (const PaintCall& call : frame.calls) {
        if (call.routine == "text" && call.text == "English" && call.number == 14.0F) found.push_back(call);
      }
      return found;
    }();
    ASSERT_EQ(details.size(), 1U);
    const float name_width = 7 * 0.7F * 13;
    const float detail_width = 7 * 0.7F * 14;
    // A gap of 8 separates name and detail. From left to right the detail starts after the 63.7 px
    // name; from right to left it ends 8 px before the name's left edge, so its own 68.6 px width
    // is subtracted as well.
    EXPECT_FLOAT_EQ(details[0].box.x, rtl ? labels[0].x - 8 - detail_width : labels[0].x + name_width + 8) << rtl;
    // The y of a text call is not the top of the text: it lies 0.3 of the size, here 4.2 px, below
    // the option's middle.
    EXPECT_FLOAT_EQ(details[0].box.y, english.y + english.height / 2 + 0.3F * 14);
    EXPECT_EQ(details[0].colour, secondary_text(frame.colours));

    const Rect mongolian = frame.item(at, HitKind::OptionHit, 1)->rect;
    const auto vertical = frame.named("draw_vertical_text");
    ASSERT_EQ(vertical.size(), 1U);
    const Rect& box = vertical[0].box;
    // Six letters at 14 px without fonts: 84, kept to 58.
    EXPECT_EQ(box.width, 18.0F);
    EXPECT_EQ(box.height, 58.0F);
    // Half of the 58 px height goes above the option's middle, and the result is rounded to a
    // whole pixel, which is why the same rounding is applied here.
    EXPECT_EQ(box.y, std::round(mongolian.y + mongolian.height / 2 - 29));
    const float label_width = 9 * 0.7F * 13;
    EXPECT_FLOAT_EQ(box.x, rtl ? labels[1].x - 8 - 18 : labels[1].x + label_width + 8) << rtl;
    EXPECT_EQ(vertical[0].colour, text(frame.colours));
    // A line above every option but the first.
    const Rgba8 line = premultiplied(divider(frame.colours));
    // The line occupies the pixel row directly above an option. The first option's upper edge is
    // checked as well, as a line there would separate it from nothing.
    EXPECT_EQ(frame.at(mongolian.x + 100, mongolian.y - 1), line);
    EXPECT_NE(frame.at(english.x + 100, english.y - 1), line);
  }
}

TEST_F(GalleryTest, RowStepsDrawIconsGripsLabelsTipsAndChevronsInTheirPlaces) {
  for (const bool rtl : {false, true}) {
    const PaintedFrame frame = paint_gallery({.width = 1000, .height = 6000, .rtl = rtl});
    const auto at = [&](std::string_view id) { return frame.layout.row_rects[row(id)]; };
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    // The row icon: 16 px centred in the 22 px slot at the start; the try-out box's 14 px in the accent.
    const Rect on = at("toggle.on");
    // The slot is 22 px wide at the start edge, so a 16 px icon has (22 - 16) / 2 = 3 px on either
    // side. The slot moves to the right end of the row from right to left; the inset stays the
    // same.
    const float slot = rtl ? on.right() - 22 : on.x;
    const auto icon = frame.at_box("paint_icon", {slot + 3, on.y + on.height / 2 - 8, 16, 16});
    ASSERT_EQ(icon.size(), 1U);
    EXPECT_EQ(icon[0].colour, text(frame.colours));
    // The try-out icon is recognised by its width of 14, which must stay unique among the
    // gallery's icons for the count below to hold.
    std::vector<PaintCall> try_icon;
    for (const PaintCall& call : frame.named("paint_icon")) {
      if (call.box.width == 14.0F) try_icon.push_back(call);
    }
    ASSERT_EQ(try_icon.size(), 1U);
    EXPECT_EQ(try_icon[0].colour, accent(frame.colours));
    EXPECT_EQ(try_icon[0].box.x, rtl ? at("try.out").right() - 14 : at("try.out").x);
    // The grip: dots 2 px either side of the slot's middle, 4 px apart.
    const Rect moving = at("toggle.moving");
    const float middle_x = rtl ? moving.right() - 11 : moving.x + 11;
    const float middle_y = moving.y + moving.height / 2;
    const Rgba8 dot = premultiplied(secondary_text(frame.colours));
    for (const float dx : {-2.0F, 2.0F}) {
      for (const float dy : {-4.0F, 0.0F, 4.0F}) {
        // The dots are small and their pixels may be covered only in part, hence the wide
        // tolerance of 40. Half a pixel is subtracted to sample the pixel up and left of each
        // dot's centre.
        EXPECT_TRUE(near_pixel(frame.at(middle_x + dx - 0.5F, middle_y + dy - 0.5F), dot, 40)) << dx << "," << dy;
      }
    }
    // Halfway between two dots, and between the two columns, the card must show through unchanged;
    // dots that ran together would fail here.
    EXPECT_EQ(frame.at(middle_x, middle_y - 2), premultiplied(card(frame.colours)));
    // The tip mark in its rectangle.
    const auto& tip = frame.layout.tip_icons[row("toggle.moving")];
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(frame.at_box("draw_shape", *tip).size(), 1U);
    // Labels: disabled rows and muted runs in the secondary colour.
    EXPECT_EQ(frame.text("Disabled switch")->colour, secondary_text(frame.colours));
    EXPECT_EQ(frame.text("With a secondary line")->colour, secondary_text(frame.colours));
    EXPECT_EQ(frame.text("Switch that is on")->colour, text(frame.colours));
    // Chevrons: the open expander's points down 5 px in; the feedback row's points on, 4 px in.
    std::vector<PaintCall> chevrons = frame.named("draw_chevron");
    ASSERT_EQ(chevrons.size(), 2U);
    const Rect expander = at("expander");
    const Rect feedback = at("feedback");
    // Calls are recorded in the order of painting, so after the swap index 0 is the expander and
    // index 1 the feedback row. Both x positions are measured from opposite ends of the row: the
    // expander's from the start edge, the feedback row's from the end edge, and each changes sides
    // with the direction.
    std::swap(chevrons[0], chevrons[1]);  // the feedback row comes first
    EXPECT_EQ(chevrons[0].box.x, rtl ? expander.right() - 5 : expander.x + 5);
    EXPECT_TRUE(chevrons[0].state);
    EXPECT_EQ(chevrons[1].box.x, rtl ? feedback.x + 4 : feedback.right() - 4);
    EXPECT_EQ(chevrons[1].box.y, feedback.y + feedback.height / 2);
    EXPECT_FALSE(chevrons[1].state);
  }
}

TEST_F(GalleryTest, BodiesPanelsAndCustomRowsAreHandedTheRowsTheyPaint) {
  const PaintedFrame frame = paint_gallery();
  std::vector<std::size_t> bodies;
  for (const PaintCall& call : frame.named("paint_row_kind_body")) {
    // A recorded call carries no row number, so the row is found by an exact match of its
    // rectangle.
    for (std::size_t i = 0; i < frame.layout.row_rects.size(); ++i) {
      if (frame.layout.row_rects[i] == call.box) bodies.push_back(i);
    }
  }
  // Comparing vectors fixes the order of the calls as well as the rows: a row kind that gains or
  // loses a body, or is painted out of turn, changes this list.
  EXPECT_EQ(bodies, (std::vector<std::size_t>{row("caps"), row("toggle.keys"), row("notice"), row("tags"),
                                              row("progress"), row("block")}));
  EXPECT_EQ(frame.at_box("paint_keyboard_preview", frame.layout.row_rects[row("keyboard")]).size(), 1U);
  EXPECT_EQ(frame.at_box("paint_candidate_preview_row", frame.layout.row_rects[row("preview")]).size(), 1U);
  const auto custom = frame.named("paint_custom_row");
  ASSERT_EQ(custom.size(), 1U);
  EXPECT_EQ(custom[0].text, "offline.tools");
  // The segmented row's track is an option panel in the field colour, behind its pills.
  for (const settings_layout::RowPanel& panel : frame.layout.panels) {
    if (panel.row != row("segmented")) continue;
    // The sample lies 1 px inside the panel's left end, at half its height, where the panel shows
    // beside its first pill.
    EXPECT_EQ(frame.at(panel.rect.x + 1, panel.rect.y + panel.rect.height / 2), premultiplied(field(frame.colours)));
  }
}

TEST_F(WindowPainterTest, TheSignInButtonIsAnAccentFillOrTheTrackWhenDisabled) {
  for (const bool enabled : {true, false}) {
    PageRow login = make_row("account.login", kinds::Button{RowAction(RowActionKind::SignIn)}, "Sign in");
    login.enabled = enabled;
    const PaintedFrame frame = paint({make_page("p", "P", {login})}, 0, {});
    const Rect button = frame.item(0, HitKind::ButtonHit)->rect;
    // 4 px in from the corner is past the edge of the button and away from the caption, so the
    // sample shows the plain fill.
    EXPECT_EQ(frame.at(button.x + 4, button.y + 4),
              premultiplied(enabled ? accent(frame.colours) : track(frame.colours)));
    const PaintCall* caption = frame.text("Sign in");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->colour, enabled ? on_accent(frame.colours) : secondary_text(frame.colours));
    // The caption is measured at the size it was painted with, so this check of the centring holds
    // whatever size the button uses.
    const float width = settings_layout::text_width(fonts(), "Sign in", caption->number, 2);
    EXPECT_FLOAT_EQ(caption->box.x, button.x + (button.width - width) / 2);
  }
}

TEST_F(WindowPainterTest, AButtonsCaptionIsCentredButKeepsEightFromTheLeftEdge) {
  PageRow button = make_row("b", kinds::Button{RowAction(RowActionKind::ResetDefaults)}, "Reset");
  const std::vector<SettingsPage> pages{make_page("p", "P", {button})};
  PaintedFrame frame = paint(pages, 0, {});
  const Rect box = frame.item(0, HitKind::ButtonHit)->rect;
  const PaintCall* caption = frame.text("Reset");
  ASSERT_NE(caption, nullptr);
  // "Reset" is 5 × 0.7 × 12 = 42 px wide without fonts, and the remaining width is split evenly.
  EXPECT_FLOAT_EQ(caption->box.x, box.x + (box.width - 5 * 0.7F * 12) / 2);
  // A caption wider than its button starts 8 px in.
  frame = paint(pages, 0, {}, {}, [](PageLayout& layout) { layout.row_details[0][0].text = std::string(40, 'W'); });
  const PaintCall* wide = frame.text(std::string(40, 'W'));
  ASSERT_NE(wide, nullptr);
  // The caption was replaced after the layout, so the button is still as wide as "Reset" made it.
  // Forty letters take 336 px; centring them would start the text left of the button, and the 8 px
  // minimum takes over.
  EXPECT_FLOAT_EQ(wide->box.x, box.x + 8);
}

}  // namespace
}  // namespace tavn::settings_paint::window_tests
