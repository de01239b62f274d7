// SPDX-License-Identifier: Apache-2.0
// A row's interactive items, each drawn by its hit kind and the row's kind and value: switches,
// check boxes, radios, option cards and pills, tabs, sliders, buttons, fields, drop-downs and
// shortcut keys.
#include "paint/row_items_painter.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "gfx/path.h"
#include "layout/text_fitting.h"
#include "model/number_text.h"
#include "model/row_action.h"
#include "paint/candidate_preview_settings.h"
#include "paint/control_shapes.h"
#include "paint/paint_calls.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/custom_rows.h"
#include "paint/skin_cards.h"
#include "paint/window_painter_parts.h"
#include "shortcut/shortcut.h"

namespace tavn::settings_paint {
namespace {

using settings_layout::HitItem;
using settings_layout::HitKind;
using settings_layout::Rect;
using settings_layout::TextRun;
using settings_model::PageRow;
using settings_model::RowKindId;
using settings_model::RowValue;
namespace kinds = settings_model::row_kind;

// paint_row_items gathers the frame, page, row and value into a RowContext and sends each hit item
// to the painter for its hit kind. That painter then looks at the row's kind and value, and
// returns without drawing when the kind is not one it handles. Drawing goes to the shared control
// shapes, mostly after a report to the paint call recorder, so tests see the same boxes and flags.
// The rectangles come from the layout, and the row's value is only read. slider_geometry and
// default_shortcut_text draw nothing and can be called from outside.
constexpr Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};
constexpr Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};

// Holds references and a borrowed value pointer, so it must not outlive the paint_row_items call
// that builds it. The accessors turn a null value into off, no choice or null text, which spares
// the painters that test.
struct RowContext {
  const FrameInputs& frame;
  const PageInputs& page;
  std::size_t index;
  const PageRow& row;
  const RowValue* value;

  bool toggled_on() const { return value != nullptr && value->as_toggle().value_or(false); }
  std::optional<std::size_t> choice() const { return value != nullptr ? value->as_choice() : std::nullopt; }
  const std::string* text_value() const { return value != nullptr ? value->as_text() : nullptr; }
  // Indexed without a check: the layout must have an entry for every row that reaches the
  // painters.
  const std::vector<TextRun>& details() const { return frame.layout.row_details[index]; }
};

float s(const RowContext& row, float dip) { return row.frame.s(dip); }

// A square of the side at the item's start or end edge, centred vertically.
Rect edge_square(const FrameInputs& frame, const Rect& item, float side, bool at_start) {
  // The start is the left edge in left-to-right frames and the right edge in right-to-left ones.
  // For an item at x = 10, 100 wide, a side of 18 at the end gives x = 92 left to right and x = 10
  // right to left.
  const bool left = at_start != frame.rtl();
  return {left ? item.x : item.right() - side, item.y + (item.height - side) / 2, side, side};
}

// The box takes the start edge, leaving the rest of the item for the label that paint_mask_item
// draws after it.
void checkbox(const RowContext& row, const Rect& item, bool checked) {
  const Rect box = edge_square(row.frame, item, s(row, 18), true);
  report_paint_call("draw_checkbox", box, checked);
  draw_checkbox(row.frame.target, box, checked, row.frame.scale, row.frame.colours);
}

// Unlike the check box, the radio mark sits at the item's end edge.
void radio(const RowContext& row, const Rect& item, bool selected) {
  const Rect box = edge_square(row.frame, item, s(row, 16), false);
  report_paint_call("draw_radio", box, selected);
  draw_radio(row.frame.target, box, selected, row.frame.scale, row.frame.colours);
}

void toggle(const RowContext& row, const Rect& box, bool on) {
  report_paint_call("draw_toggle_switch", box, on);
  draw_toggle_switch(row.frame.target, box, on, row.frame.rtl(), row.frame.colours);
}

// The text size goes on unscaled, with the scale beside it, while sizes for draw_text_at are
// multiplied first. The flag reported is the emphasis, not whether the button is enabled.
void button(const RowContext& row, const Rect& box, std::string_view label, bool primary, bool enabled,
            float text_size) {
  report_paint_call("draw_button", box, primary, label, text_size);
  draw_button(row.frame.target, row.frame.fonts, box, label, primary, enabled, text_size, row.frame.scale,
              row.frame.colours);
}

// The row's captions centred in the button, each no nearer its left edge than the margin.
void captions(const RowContext& row, const Rect& box, const Color& colour, float margin) {
  for (const TextRun& run : row.details()) {
    const float width = settings_layout::text_width(row.frame.fonts, run.text, run.size, run.weight);
    // In a box 100 wide with margin 8, a text of 60 starts 20 in. A text of 96 would start 2 in
    // and is moved to 8, so a long caption runs over on the right and keeps its beginning. The
    // baseline comes from the layout.
    const float x = box.x + std::max((box.width - width) / 2, margin);
    draw_text_at(row.frame, run.text, x, run.y, run.size, colour, run.weight);
  }
}

void paint_switch_item(const RowContext& row, const Rect& item) {
  switch (settings_model::kind_id(row.row.kind)) {
    case RowKindId::Toggle:
    case RowKindId::TagList:
    case RowKindId::ButtonsRow:
      // A disabled row is drawn as off even while its stored value is on; the value itself is
      // untouched.
      toggle(row, item, row.toggled_on() && row.row.enabled);
      break;
    case RowKindId::ToggleKeys:
      checkbox(row, item, row.toggled_on() && row.row.enabled);
      break;
    case RowKindId::Radio:
      // Here a disabled row still shows its selection, unlike the switches and check boxes around
      // it.
      radio(row, item, row.toggled_on());
      break;
    case RowKindId::Shortcut: {
      const std::string* keys = row.text_value();
      // A shortcut row has no separate flag: the stored word "Off" means unchecked, and other text
      // counts as checked while the row is enabled.
      checkbox(row, item, keys != nullptr && *keys != "Off" && row.row.enabled);
      break;
    }
    default:
      break;
  }
}

// The options a tile picker has pictures for.
std::optional<std::uint64_t> picker_option_limit(std::string_view id) {
  if (id == "app_theme") return 3;
  if (id == "skin") return 12;
  if (id == "backdrop") return 11;
  return std::nullopt;
}

void paint_tab(const RowContext& row, const Rect& item, std::string_view label, bool selected) {
  const FrameInputs& frame = row.frame;
  if (selected) {
    const float radius = s(row, 7);
    // The shadow is the tab's own shape moved down by one scaled unit and drawn first, so the card
    // covers all of it but a thin strip at the bottom.
    fill_rounded_rect(frame.target, {item.x, item.y + s(row, 1), item.width, item.height}, radius,
                      raised_tab_shadow(is_dark(frame.colours)));
    fill_rounded_rect(frame.target, item, radius, card(frame.colours));
  }
  const float size = s(row, 13);
  const std::uint8_t weight = selected ? 2 : 0;
  // Measured with the same weight it is drawn with; the heavier selected label is wider and would
  // otherwise sit off centre.
  const float width = settings_layout::text_width(frame.fonts, label, size, weight);
  draw_text_at(frame, label, item.x + (item.width - width) / 2,
               centred_baseline(frame.fonts, label, size, weight, item.y + item.height / 2), size,
               selected ? text(frame.colours) : secondary_text(frame.colours), weight);
}

void paint_option_item(const RowContext& row, const HitItem& item) {
  const FrameInputs& frame = row.frame;
  // An absent choice compares unequal to every index, so a row without a choice shows nothing
  // selected.
  const bool selected = row.choice() == item.sub;
  if (const auto* segmented = std::get_if<kinds::Segmented>(&row.row.kind)) {
    const std::string_view id = row.row.id;
    const auto limit = picker_option_limit(id);
    // The limit is the highest index drawn, not a count: for "backdrop", 11 passes and 12 does
    // not. The index must also lie within the options, which the label lookup below relies on. As
    // no limit exceeds 12, the later casts to eight bits lose nothing.
    if (limit && (item.sub > *limit || item.sub >= segmented->options.size())) return;
    if (!limit && item.sub >= segmented->options.size()) return;
    const std::string& label = segmented->options[item.sub];
    if (id == "app_theme") {
      report_paint_call("draw_app_theme_card", item.rect, selected, label, static_cast<float>(item.sub));
      draw_app_theme_card(frame.target, frame.fonts, item.rect, static_cast<std::uint8_t>(item.sub), label, selected,
                          frame.scale, frame.colours);
    } else if (id == "skin") {
      // Each card gets the palette of its own skin, not of the chosen one, resolved for the theme
      // mode in the page's current values. The palette's background is also what the report
      // carries as colour.
      const ThemeColors skin =
          skin_palette_for_mode(current_theme_mode(row.page.rows, row.page.values), static_cast<std::uint8_t>(item.sub));
      report_paint_call("paint_candidate_preview", item.rect, selected, label, static_cast<float>(item.sub), skin.bg);
      paint_candidate_preview(frame.target, frame.fonts, {item.rect, skin, label, selected, frame.rtl()}, frame.scale,
                              frame.colours, current_ui_string_tables());
    } else if (id == "backdrop") {
      report_paint_call("draw_backdrop_card", item.rect, selected, label, static_cast<float>(item.sub));
      draw_backdrop_card(frame.target, frame.fonts, item.rect, static_cast<std::uint8_t>(item.sub), label, selected,
                         frame.scale, frame.colours);
    } else {
      // Other segmented rows are plain pills, and these are the only options here that receive the
      // row's enabled flag.
      report_paint_call("draw_tab_pill", item.rect, selected, label);
      draw_tab_pill(frame.target, frame.fonts, item.rect, label, selected, row.row.enabled, frame.scale,
                    frame.colours);
    }
    return;
  }
  if (const auto* tabs = std::get_if<kinds::Tabs>(&row.row.kind)) {
    if (item.sub < tabs->tabs.size()) paint_tab(row, item.rect, tabs->tabs[item.sub], selected);
    return;
  }
  if (settings_model::kind_id(row.row.kind) == RowKindId::RadioList) radio(row, item.rect, selected);
}

void paint_mask_item(const RowContext& row, const HitItem& item) {
  const auto* mask = std::get_if<kinds::MaskChecks>(&row.row.kind);
  if (mask == nullptr) return;
  // A missing value or one that is not a number counts as 0, with every box unchecked.
  const std::int64_t bits = row.value != nullptr ? row.value->as_number().value_or(0) : 0;
  // The value 5 is binary 101, so items 0 and 2 are checked. The bound comes first because
  // shifting a 64-bit number by 64 or more is undefined, and the unsigned cast makes a negative
  // value shift in zeros.
  const bool checked = item.sub < 64 && ((static_cast<std::uint64_t>(bits) >> item.sub) & 1U) != 0;
  checkbox(row, item.rect, checked);
  // The check box is already drawn here; an index without an option only goes without its label.
  if (item.sub >= mask->options.size()) return;
  const FrameInputs& frame = row.frame;
  const std::string& option = mask->options[item.sub];
  const float size = s(row, 12);
  // The first term must equal the side used in checkbox, and the second is the gap before the
  // label.
  const float indent = s(row, 18) + s(row, 8);
  // Right to left, the label ends where the indent begins: at scale 1, an item ending at 200 with
  // a text 50 wide gives 200 - 26 - 50 = 124.
  const float x = frame.rtl()
                      ? item.rect.right() - indent - settings_layout::text_width(frame.fonts, option, size, 0)
                      : item.rect.x + indent;
  draw_text_at(frame, option, x,
               centred_baseline(frame.fonts, option, size, 0, item.rect.y + item.rect.height / 2), size,
               text(frame.colours), 0);
}

std::string slider_text(std::int64_t number, std::string_view suffix) {
  return settings_model::format_i64(number) + std::string(suffix);
}

// A square box whose radius is half its side. The corners are the quadratic ones of
// rounded_box_path, so the outline is close to a circle but not exact.
void disc(const FrameInputs& frame, float cx, float cy, float diameter, const Color& colour) {
  fill_rounded_rect(frame.target, {cx - diameter / 2, cy - diameter / 2, diameter, diameter}, diameter / 2, colour);
}

void paint_slider(const RowContext& row, const Rect& item) {
  const auto* slider = std::get_if<kinds::Slider>(&row.row.kind);
  const auto number = row.value != nullptr ? row.value->as_number() : std::nullopt;
  // Without a number there is no position for the knob, so the whole slider is left out, track
  // included.
  if (slider == nullptr || !number) return;
  const FrameInputs& frame = row.frame;
  const bool enabled = row.row.enabled;
  const SliderGeometry g = slider_geometry(item, *number, slider->min, slider->max, frame.rtl(), frame.scale);
  const float radius = g.track.height / 2;
  fill_rounded_rect(frame.target, g.track, radius, enabled ? track(frame.colours) : muted_track(frame.colours));
  fill_rounded_rect(frame.target, g.fill, radius, enabled ? accent(frame.colours) : muted_text(frame.colours));
  const float d = g.knob_diameter;
  // Ties the shadows to the knob's size. At scale 1 the diameter is 16 and k about 0.84, so the
  // shadows are about 17.2 and 16.5 wide and lie about 0.67 lower than the knob.
  const float k = d / 19;
  const float shadow_y = g.knob_y + 0.8F * k;
  // Painted from the widest and faintest inwards, then the white knob on top, which leaves only a
  // soft rim of shadow visible.
  disc(frame, g.knob_x, shadow_y, d + 1.4F * k, at_alpha(kBlack, 0.07F));
  disc(frame, g.knob_x, shadow_y, d + 0.6F * k, at_alpha(kBlack, 0.13F));
  disc(frame, g.knob_x, g.knob_y, d, kWhite);
  // A faint outline drawn last keeps the white knob's edge visible on a light background.
  PathBuilder ring;
  add_oval(ring, g.knob_x - d / 2, g.knob_y - d / 2, d, d);
  if (auto path = std::move(ring).finish()) {
    report_paint_call("stroke_path_round", {g.knob_x - d / 2, g.knob_y - d / 2, d, d}, false, {}, 0.5F * frame.scale);
    stroke_path_round(frame.target, *path, at_alpha(kBlack, 0.08F), 0.5F * frame.scale);
  }
  const float size = s(row, 11);
  // Reserves the wider of the texts for the two ends of the range, so the reserved column does not
  // change while the value does: with 0 to 100, the room for "100" is kept even at 5.
  const float box_width = std::ceil(
      std::max(settings_layout::text_width(frame.fonts, slider_text(slider->min, slider->suffix), size, 0),
               settings_layout::text_width(frame.fonts, slider_text(slider->max, slider->suffix), size, 0)));
  // The track spans the whole item, so the value lies outside the item's rectangle, after the
  // track's end in reading direction, and needs free room there.
  const float box_x = frame.rtl() ? g.track.x - s(row, 8) - box_width : g.track.right() + s(row, 8);
  const std::string label = slider_text(*number, slider->suffix);
  // The label is aligned to the column's edge away from the track: the right one left to right,
  // the left one right to left.
  const float x = frame.rtl() ? box_x : box_x + box_width - settings_layout::text_width(frame.fonts, label, size, 0);
  draw_text_at(frame, label, x, centred_baseline(frame.fonts, label, size, 0, item.y + item.height / 2), size,
               secondary_text(frame.colours), 0);
}

void paint_button_item(const RowContext& row, const Rect& item) {
  const FrameInputs& frame = row.frame;
  const auto* kind = std::get_if<kinds::Button>(&row.row.kind);
  // The row that the layout names as its close row draws no button here.
  if (kind == nullptr || frame.layout.close_row == row.index) return;
  const bool enabled = row.row.enabled;
  // The sign-in button has its own accent fill and gives its captions no minimum margin, so it
  // does not go through draw_button_body.
  if (row.row.id == "account.login") {
    report_paint_call("sign_in_button", item, enabled);
    fill_rounded_rect(frame.target, item, s(row, 8), enabled ? accent(frame.colours) : track(frame.colours));
    captions(row, item, enabled ? on_accent(frame.colours) : secondary_text(frame.colours), 0.0F);
    return;
  }
  const bool primary = settings_model::is_emphasized(kind->action);
  report_paint_call("draw_button_body", item, primary);
  // The body is drawn first and returns the colour its captions need. The captions come from the
  // layout's text runs, so a button may carry more than one.
  const Color label = draw_button_body(frame.target, item, primary, enabled, frame.scale, frame.colours);
  captions(row, item, label, s(row, 8));
}

void paint_pack_item(const RowContext& row, const HitItem& item) {
  const auto* pack = std::get_if<kinds::WordPack>(&row.row.kind);
  if (pack == nullptr || item.sub >= pack->buttons.size()) return;
  const settings_model::PackButton& element = pack->buttons[item.sub];
  const Rect& r = item.rect;
  // The op decides the control: 2 is an emphasized button, 0, 1 and 3 are switches, and higher
  // ones are plain buttons. A switch shows on only for op 0 while the element is enabled.
  if (element.op == 2) {
    button(row, r, element.label, true, element.enabled, 12);
  } else if (element.op > 1 && element.op != 3) {
    button(row, r, element.label, false, element.enabled, 11);
  } else {
    const float height = s(row, 23);
    // The switch keeps its own height and is centred in the hit rectangle: at scale 1, a rectangle
    // 31 high puts it 4 below the top.
    toggle(row, {r.x, r.y + (r.height - height) / 2, r.width, height}, element.op == 0 && element.enabled);
  }
}

// Returns a pointer into the row's own kind, valid only as long as the row is unchanged, or null
// for kinds without such a list.
const std::vector<settings_model::RowButton>* row_buttons(const PageRow& row) {
  if (const auto* list = std::get_if<kinds::ListItem>(&row.kind)) return &list->buttons;
  if (const auto* buttons = std::get_if<kinds::ButtonsRow>(&row.kind)) return &buttons->buttons;
  if (const auto* bar = std::get_if<kinds::ButtonBar>(&row.kind)) return &bar->buttons;
  return nullptr;
}

void paint_side_button_item(const RowContext& row, const HitItem& item) {
  const FrameInputs& frame = row.frame;
  // This kind keeps no button list, so it must be handled before row_buttons, which would return
  // null for it and leave the button undrawn.
  if (settings_model::kind_id(row.row.kind) == RowKindId::TextFieldButton) {
    report_paint_call("paint_field_button", item.rect);
    paint_field_button(frame.target, row.row, row.index, item.rect, frame.layout, frame.scale, frame.colours,
                       frame.fonts);
    return;
  }
  const auto* buttons = row_buttons(row.row);
  if (buttons == nullptr || item.sub >= buttons->size()) return;
  const settings_model::RowButton& b = (*buttons)[item.sub];
  if (settings_model::kind_id(row.row.kind) == RowKindId::ListItem) {
    // A list item's button depends on its own enabled flag alone and is never emphasized; in the
    // other kinds, a disabled row disables its buttons as well.
    button(row, item.rect, b.label, false, b.enabled, 11);
    return;
  }
  const float size = row.row.id == "offline.tools" ? 15.0F : 12.0F;
  button(row, item.rect, b.label, settings_model::is_emphasized(b.action), b.enabled && row.row.enabled, size);
}

// The sign-in code's well takes in the button beside the field.
Rect well_box(const RowContext& row, const Rect& field_rect, std::span<const HitItem* const> items) {
  if (row.row.id != "ux.txt.login_code") return field_rect;
  Rect well = field_rect;
  for (const HitItem* item : items) {
    if (item->kind != HitKind::SideButtonHit) continue;
    const float left = std::min(well.x, item->rect.x);
    const float top = std::min(well.y, item->rect.y);
    const float right = std::max(well.right(), item->rect.right());
    const float bottom = std::max(well.bottom(), item->rect.bottom());
    // The smallest box around both rectangles: a field from 0 to 200 and a button from 208 to 280
    // give a well from 0 to 280, gap included.
    well = {left, top, right - left, bottom - top};
  }
  return well;
}

void paint_field_item(const RowContext& row, const Rect& item, std::span<const HitItem* const> items) {
  const FrameInputs& frame = row.frame;
  const RowKindId kind = settings_model::kind_id(row.row.kind);
  const bool text_field = kind == RowKindId::TextField || kind == RowKindId::TextFieldButton;
  if (!text_field && kind != RowKindId::TextArea && kind != RowKindId::TryOut) return;
  const Rect well = text_field ? well_box(row, item, items) : item;
  report_paint_call("field_well", well);
  // The sign-in code's well also covers its button's area, so the field has to come before the
  // button in the items, or the fill would paint over the button.
  fill_rounded_rect(frame.target, well, s(row, 8), field(frame.colours));
  const std::string* value = row.text_value();
  // Only the hint of an empty field is painted here. A field that holds text gets just its well,
  // and so does a row without a text value.
  if (value == nullptr || !value->empty()) return;
  const bool sign_in = row.row.id == "ux.txt.login_phone" || row.row.id == "ux.txt.login_code";
  const float size = sign_in ? 14.0F : 13.0F;
  const bool top_aligned = kind == RowKindId::TextArea;
  // The two sign-in fields stay left to right even in a right-to-left frame.
  const bool rtl = sign_in ? false : frame.rtl();
  report_paint_call("draw_value_text", item, top_aligned, row.row.hint, size);
  // The hint is placed in the item, not in the well, so that it stays clear of a button the well
  // takes in.
  draw_value_text(frame.target, frame.fonts, item, row.row.hint, size, top_aligned, rtl, frame.scale, frame.colours);
}

void paint_dropdown_item(const RowContext& row, const Rect& item) {
  const auto* dropdown = std::get_if<kinds::Dropdown>(&row.row.kind);
  const auto chosen = row.choice();
  if (dropdown == nullptr || !chosen) return;
  // An index past the options still draws the box, with no text in it; only a missing choice
  // leaves the box out.
  const std::string_view shown = *chosen < dropdown->options.size() ? std::string_view(dropdown->options[*chosen])
                                                                    : std::string_view();
  report_paint_call("draw_select_box", item, row.row.enabled, shown);
  draw_select_box(row.frame.target, row.frame.fonts, item, shown, row.row.enabled, row.frame.scale, row.frame.rtl(),
                  row.frame.colours);
}

void paint_shortcut_item(const RowContext& row, const Rect& item) {
  const std::string* keys = row.text_value();
  if (settings_model::kind_id(row.row.kind) != RowKindId::Shortcut || keys == nullptr) return;
  std::string shown = *keys;
  float emphasis = row.row.enabled ? 1.0F : 0.45F;
  if (shown == "Off") {
    // A switched-off shortcut shows the row's default keys instead of the word "Off", as faint as
    // a disabled row, so the user sees which keys belong to it.
    shown = default_shortcut_text(row.row.id);
    emphasis = 0.45F;
  }
  report_paint_call("draw_segmented_control", item, false, shown, emphasis);
  draw_segmented_control(row.frame.target, row.frame.fonts, {shown}, item, row.frame.rtl(), emphasis,
                         row.frame.scale, row.frame.colours);
}

bool outside_band(const FrameInputs& frame, const Rect& rect) {
  const Rect& body = frame.layout.body_rect;
  // Touching an edge counts as outside: with a body from 100 to 500, an item from 60 to 100 is
  // skipped and one from 60 to 101 is drawn whole. The negated form also counts NaN as outside.
  return !(rect.bottom() > body.y) || !(rect.y < body.bottom());
}

}  // namespace

// Places the track, the filled part and the knob's centre for a value. The filled length is the
// value's share of the range times the item's width: 30 in a range of 20 to 60 is 0.25, so in an
// item 200 wide the fill is 50 long, measured from the right edge when right to left.
SliderGeometry slider_geometry(const Rect& item, std::int64_t value, std::int64_t minimum, std::int64_t maximum,
                               bool rtl, float scale) {
  const float thickness = settings_layout::px(4, scale);
  double fraction = 0.0;
  // An empty or reversed range keeps the fraction at 0, which avoids a division by zero and puts
  // the knob at the start.
  if (maximum > minimum) {
    // Each number becomes a double before the subtraction, as the difference of two 64-bit
    // integers can overflow. The clamp holds a value outside the range at the nearer end.
    fraction = std::clamp((static_cast<double>(value) - static_cast<double>(minimum)) /
                              (static_cast<double>(maximum) - static_cast<double>(minimum)),
                          0.0, 1.0);
  }
  SliderGeometry g;
  g.track = {item.x, item.y + (item.height - thickness) / 2, item.width, thickness};
  const float length = static_cast<float>(fraction) * item.width;
  g.fill = {rtl ? item.right() - length : item.x, g.track.y, length, thickness};
  // The centre can reach either end of the track, so half the knob then extends beyond the item.
  g.knob_x = rtl ? item.right() - length : item.x + length;
  g.knob_y = g.track.y + thickness / 2;
  g.knob_diameter = settings_layout::px(16, scale);
  return g;
}

// Finds a row's default keys by the action named after the "key." prefix. The action's position in
// kShortcutActions serves as the index for default_shortcut, so the two must keep the same order.
// Another prefix or an unknown action gives an empty text.
std::string default_shortcut_text(std::string_view row_id) {
  constexpr std::string_view kPrefix = "key.";
  if (!row_id.starts_with(kPrefix)) return {};
  const std::string_view action = row_id.substr(kPrefix.size());
  const auto found = std::find(kShortcutActions.begin(), kShortcutActions.end(), action);
  if (found == kShortcutActions.end()) return {};
  return shortcut_text(default_shortcut(static_cast<std::size_t>(found - kShortcutActions.begin())));
}

// Paints one row's items in the order given, so later items cover earlier ones. The row index must
// be valid, as it is used without a check.
void paint_row_items(const FrameInputs& frame, const PageInputs& page, std::size_t row_index,
                     std::span<const HitItem* const> items) {
  const PageRow& row = page.rows[row_index];
  const RowContext context{frame, page, row_index, row, page.value(row_index)};
  const bool clipped_picker = row.id == "backdrop" || row.id == "skin";
  for (const HitItem* item : items) {
    // Cards of these two pickers that lie wholly outside the body band are skipped before any
    // report, so a recorder does not see them either. Items of other rows are not tested.
    if (clipped_picker && outside_band(frame, item->rect)) continue;
    switch (item->kind) {
      case HitKind::SwitchHit:
        paint_switch_item(context, item->rect);
        break;
      case HitKind::OptionHit:
        paint_option_item(context, *item);
        break;
      case HitKind::MaskHit:
        paint_mask_item(context, *item);
        break;
      case HitKind::SliderHit:
        paint_slider(context, item->rect);
        break;
      case HitKind::ButtonHit:
        paint_button_item(context, item->rect);
        break;
      case HitKind::ChipHit:
        paint_pack_item(context, *item);
        break;
      case HitKind::SideButtonHit:
        paint_side_button_item(context, *item);
        break;
      case HitKind::FieldHit:
        // The field painter gets the whole list because the sign-in code's well depends on the
        // button beside it.
        paint_field_item(context, item->rect, items);
        break;
      case HitKind::DropdownHit:
        paint_dropdown_item(context, item->rect);
        break;
      case HitKind::ShortcutHit:
        paint_shortcut_item(context, item->rect);
        break;
      default:
        break;
    }
  }
}

}  // namespace tavn::settings_paint
