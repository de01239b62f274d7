// SPDX-License-Identifier: Apache-2.0
// The batch OCR window's owner-drawn buttons and labels, each into a picture of its size.
#include <algorithm>
#include <string>

#include "gfx/paint.h"
#include "gfx/panel_drawing.h"
#include "gfx/path.h"
#include "gfx/rect_fill.h"
#include "gfx/text_shaping.h"
#include "gfx/tool_labels.h"
#include "gfx/tool_window/tool_button.h"
#include "gfx/tool_window/tool_canvas.h"
#include "gfx/tool_window/tool_roles.h"
#include "ui/batch_ocr/batch_ocr_controls.h"
#include "ui/batch_ocr/batch_ocr_painting.h"

namespace tavn {
namespace {

// Paints one control of the batch OCR window into a picture of exactly its size, chosen by the
// control's id. paint_batch_ocr_control first has canvas_for turn the picture, state flags, scale
// and colours into one set of measures and roles that the small painters share. Most buttons are
// drawn whole by draw_tool_icon; those with a line icon get an empty face from it and their icon
// on top, so the face has to come first. The language button, the labels and the disabled start
// button build their own background instead. Lengths are written in base units and multiplied by s
// to give pixels.
struct ControlCanvas {
  // A reference to the caller's picture, so a canvas must not outlive the paint call it was made
  // for.
  Pixmap& target;
  float width;
  float height;
  float cx;
  float cy;
  float s;
  bool enabled;
  // Hot and pressed are both false on a disabled control, whatever its state flags say; the focus
  // cue is kept.
  bool hot;
  bool pressed;
  bool focus_cue;
  ToolRoles roles;
  Color icon;  // line icons and the choose button's caption
};

ControlCanvas canvas_for(Pixmap& target, std::uint32_t state, float s, const ToolWindowColors& colors) {
  const auto width = static_cast<float>(target.width());
  const auto height = static_cast<float>(target.height());
  // Compared as a number, not tested as a bit: a state at or above kToolButtonDisabled counts as
  // disabled, whatever lower flags come with it.
  const bool enabled = state < kToolButtonDisabled;
  const ToolRoles roles = tool_roles(colors);
  return {target,
          width,
          height,
          width / 2.0F,
          height / 2.0F,
          s,
          enabled,
          enabled && (state & kToolButtonHot) != 0,
          enabled && (state & kToolButtonPressed) != 0,
          (state & kToolButtonFocusCue) != 0,
          roles,
          enabled ? roles.text : roles.text_muted};
}

// Takes the path over; the builder is not to be used afterwards.
void stroke_icon(const ControlCanvas& c, PathBuilder&& path) {
  stroke_round_path(c.target, std::move(path), c.icon, 1.3F * c.s);
}

// A plus, then the caption to its right, the two centred together.
void paint_choose_files(const ControlCanvas& c, std::string_view caption, FontStore& fonts) {
  const float s = c.s;
  // The 45 units kept free are 10 for the plus, 11 for the gap and 12 at each side, so a long
  // caption is held to the room left.
  const float caption_width = std::min(text_advance(fonts, caption, 12.0F * s, 0), c.width - 45.0F * s);
  // The 21 units are the plus and its gap. At scale 1, a 120 wide button with a 48 wide caption
  // gives x0 = (120 − 48 − 21) / 2 = 25.5; the caption starts at 46.5 and ends at 94.5, leaving
  // 25.5 on the right as well.
  const float x0 = (c.width - caption_width - 21.0F * s) / 2.0F;
  PathBuilder plus;
  plus.move_to(x0, c.cy);
  plus.line_to(x0 + 10.0F * s, c.cy);
  plus.move_to(x0 + 5.0F * s, c.cy - 5.0F * s);
  plus.line_to(x0 + 5.0F * s, c.cy + 5.0F * s);
  stroke_icon(c, std::move(plus));
  paint_status_line(c.target, fonts, caption, {x0 + 21.0F * s, 0.0F, caption_width + 1.0F, c.height}, 12.0F * s, c.icon,
                    false, 0.0F);
}

// An arrow up (direction −1) or down (+1) through the centre.
void paint_move_arrow(const ControlCanvas& c, float direction) {
  const float s = c.s;
  // Y grows downwards, so −1 puts the tip above the centre. With cy 16 at scale 1, an up arrow has
  // its tip at 10.5, the ends of its head at 14.5 and the foot of its shaft at 21.5.
  const float tip = c.cy + direction * 5.5F * s;
  const float base = c.cy + direction * 1.5F * s;
  PathBuilder arrow;
  arrow.move_to(c.cx, c.cy - direction * 5.5F * s);
  arrow.line_to(c.cx, tip);
  arrow.move_to(c.cx - 4.0F * s, base);
  arrow.line_to(c.cx, tip);
  arrow.line_to(c.cx + 4.0F * s, base);
  stroke_icon(c, std::move(arrow));
}

// A minus in a circle: radius 6, with a bar 6 long through the centre.
void paint_remove_sign(const ControlCanvas& c) {
  const float s = c.s;
  PathBuilder sign;
  add_oval(sign, c.cx - 6.0F * s, c.cy - 6.0F * s, 12.0F * s, 12.0F * s);
  sign.move_to(c.cx - 3.0F * s, c.cy);
  sign.line_to(c.cx + 3.0F * s, c.cy);
  stroke_icon(c, std::move(sign));
}

void paint_language(const ControlCanvas& c, std::string_view caption, FontStore& fonts) {
  const float s = c.s;
  // At rest this button has no face of its own, so the window colour is laid down first; it also
  // shows in the corners outside the rounded hover fill.
  fill_rect_path(c.target, 0, 0, c.width, c.height, c.roles.window);
  const PixelBox whole{0, 0, c.width, c.height};
  // Pressed wins over hot when both are set.
  if (c.pressed || c.hot) fill_tool_round_rect(c.target, whole, 6.0F * s, c.pressed ? c.roles.track : c.roles.panel);
  if (c.focus_cue) {
    // The ring never gets thinner than one pixel, which matters at scales below two thirds.
    stroke_rounded_rect(c.target, 0, 0, c.width, c.height, 6.0F * s, c.roles.accent, std::max(1.5F * s, 1.0F));
  }
  const float size = 12.5F * s;
  const std::string fitted = layout_label(fonts, caption, size, c.width - 33.0F * s);
  const float caption_width = text_advance(fonts, fitted, size, 0);
  // Caption and chevrons are centred as one group, with 11 units for the chevrons. A caption
  // within width − 33 already gives an x of at least 11 units; the floor of 8 counts only if the
  // fitted text still comes out wider.
  const float x = std::max((c.width - 11.0F * s - caption_width) / 2.0F, 8.0F * s);
  paint_status_line(c.target, fonts, fitted, {x, 0, c.width - x, c.height}, size, c.icon, false, 0.0F);

  const float xc = x + caption_width + 8.0F * s;
  PathBuilder chevrons;
  // The same three points mirrored about the centre line: side −1 points up, +1 down. With cy 16
  // at scale 1, the upper one runs from 14.5 to its tip at 12.6, the lower from 17.5 to 19.4.
  for (const float side : {-1.0F, 1.0F}) {
    chevrons.move_to(xc - 2.4F * s, c.cy + side * 1.5F * s);
    chevrons.line_to(xc, c.cy + side * 3.4F * s);
    chevrons.line_to(xc + 2.4F * s, c.cy + side * 1.5F * s);
  }
  stroke_round_path(c.target, std::move(chevrons), c.roles.text_muted, 1.2F * s);
}

// The counts and the message line: plain text on the window colour.
void paint_label(const ControlCanvas& c, std::string_view caption, float align, FontStore& fonts) {
  // Labels use the plain text colour and not c.icon, so they do not fade when disabled.
  fill_rect_path(c.target, 0, 0, c.width, c.height, c.roles.window);
  paint_status_line(c.target, fonts, caption, {0, 0, c.width, c.height}, 12.0F * c.s, c.roles.text, false, align);
}

// Disabled, the start button keeps its enabled look, faded to 45 % over the window colour, so the
// main action still reads as the main action.
void paint_start(const ControlCanvas& c, std::string_view caption, std::uint32_t state, const Color& surface,
                 const ToolWindowColors& colors, FontStore& fonts) {
  if (c.enabled) {
    draw_tool_icon(c.target, ToolButtonStyle::Primary, false, caption, state, c.s, surface, colors, fonts, false);
    return;
  }
  // The button is drawn whole on a picture of its own, so that face and caption fade together as
  // one image. If that picture cannot be made, the target stays as it was.
  std::optional<Pixmap> look = Pixmap::create(c.target.width(), c.target.height());
  if (!look) return;
  // Only the focus flag is passed on. Dropping the disabled flag is what gives the enabled look.
  draw_tool_icon(*look, ToolButtonStyle::Primary, false, caption, state & kToolButtonFocusCue, c.s, surface, colors,
                 fonts, false);
  fill_rect_path(c.target, 0, 0, c.width, c.height, c.roles.window);
  // At 45 %, an opaque button channel of 200 over a window channel of 40 gives 0.45 × 200 + 0.55 ×
  // 40 = 112.
  draw_pixmap(c.target, 0, 0, *look, 0.45F);
}

}  // namespace

void paint_batch_ocr_control(Pixmap& target, std::uint64_t id, std::string_view caption, std::uint32_t state,
                             bool result_tab_shown, bool overlay_open, float s, const ToolWindowColors& colors,
                             FontStore& fonts) {
  const ControlCanvas c = canvas_for(target, state, s, colors);
  const bool tab = id == kBatchPreviewTabId || id == kBatchResultTabId;
  // The colour the button lies on: the panel for the tabs and, while a card is open, for every
  // button; otherwise the window.
  const Color surface = overlay_open || tab ? c.roles.panel : c.roles.window;
  const auto button = [&](ToolButtonStyle style, bool value, std::string_view text) {
    draw_tool_icon(target, style, value, text, state, s, surface, colors, fonts, false);
  };
  switch (id) {
    case kBatchCloseId:
      button(ToolButtonStyle::Close, false, caption);
      return;
    case kBatchChooseFilesId:
      button(ToolButtonStyle::Standard, false, {});
      paint_choose_files(c, caption, fonts);
      return;
    case kBatchLanguageId:
      paint_language(c, caption, fonts);
      return;
    case kBatchMoveUpId:
    case kBatchMoveDownId:
      button(ToolButtonStyle::Standard, false, {});
      paint_move_arrow(c, id == kBatchMoveUpId ? -1.0F : 1.0F);
      return;
    case kBatchRemoveId:
      button(ToolButtonStyle::Standard, false, {});
      paint_remove_sign(c);
      return;
    case kBatchStartId:
      paint_start(c, caption, state, surface, colors, fonts);
      return;
    case kBatchPreviewTabId:
      // The two tabs get opposite values, so exactly one is drawn as chosen.
      button(ToolButtonStyle::Tab, !result_tab_shown, caption);
      return;
    case kBatchResultTabId:
      button(ToolButtonStyle::Tab, result_tab_shown, caption);
      return;
    case kBatchChooseImagesId:
    case kBatchOverlayOkId:
      button(ToolButtonStyle::Primary, false, caption);
      return;
    case kBatchProgressCountId:
      paint_label(c, caption, 1.0F, fonts);
      return;
    case kBatchMessageLineId:
      paint_label(c, caption, 0.0F, fonts);
      return;
    default:
      // Copy all, export, prepare offline and the card's cancel button are drawn here, as is any
      // id without a case.
      button(ToolButtonStyle::Standard, false, caption);
      return;
  }
}

}  // namespace tavn
