// SPDX-License-Identifier: Apache-2.0
// The general row: a label and a muted sub text on the left, after an optional lead (grip, icon,
// indent), the control at the right end of the card or its elements on lines below the texts.
#include <algorithm>
#include <cmath>

#include "layout/dip.h"
#include "layout/general_row_parts.h"
#include "layout/text_fitting.h"
#include "layout/text_run_placement.h"

namespace tavn::settings_layout {
namespace {

namespace kinds = settings_model::row_kind;
using settings_model::PageRow;
using settings_model::RowKindId;

// Each run starts at x 0 with a baseline counted from the block's top. The block's height is
// needed to work out the row's height, so layout_general_row moves the runs onto the card only
// afterwards.
struct RowTexts {
  TextLines lines;  // label lines, then sub lines; relative to the block's top
  float height = 0.0F;
};

// Where this answers false, layout_texts gives back an empty block of height 0, and the control
// alone decides how tall the row is.
bool has_left_texts(const PageRow& row, const RowTraits& traits) {
  if (traits.wide_button) return false;
  // A plain button row's caption is on its button.
  return traits.kind != RowKindId::Button || !row.tip.empty() || !row.sub.empty();
}

// The control must be measured before this runs: its width decides how much room the texts have to
// wrap in.
RowTexts layout_texts(FontStore& fonts, const PageRow& row, const RowTraits& traits, const RowControl& control,
                      float inner_width, float scale) {
  RowTexts texts;
  if (!has_left_texts(row, traits)) return texts;
  // A control with width 0 has nothing on the row's line, so the texts get its room and the 12 DIP
  // gap as well.
  const float control_room = control.width > 0.0F ? control.width + px(12, scale) : 0.0F;
  // At scale 1, an inner width of 300 with a lead of 22 and a control 100 wide leaves 300 - 22 -
  // 112 = 166. The floor of 40 DIP keeps a column to wrap in beside a very wide control.
  const float column = std::max(inner_width - traits.lead - control_room, px(40, scale));
  const float label_size = px(traits.summary ? 14.0F : 13.0F, scale);
  const std::uint8_t weight = traits.summary ? 2 : traits.kind == RowKindId::Expander ? 1 : 0;
  // The tip icon follows the last label line, and which line that is isn't known before wrapping,
  // so every label line gives up the tip's room. The sub text keeps the whole column.
  const std::vector<std::string> label =
      wrap_words(fonts, row.label, std::max(column - traits.tip_space, 1.0F), label_size, weight);
  const std::vector<std::string> sub = wrap_words_regular(fonts, row.sub, column, px(11, scale));

  // The pitch grows with the label size, so a summary's 14 DIP label gets 14/13 of the usual line
  // distance.
  const float label_pitch = nearest(px(15.5F, scale) * label_size / px(13, scale));
  const float sub_pitch = px(14.5F, scale);
  const float gap = px(traits.kind == RowKindId::Expander ? 6.0F : 3.0F, scale);
  const float label_height = static_cast<float>(label.size()) * label_pitch;
  for (std::size_t i = 0; i < label.size(); ++i) {
    const float baseline = nearest(0.8F * label_pitch) + static_cast<float>(i) * label_pitch;
    texts.lines.push_back(TextRun{label[i], 0.0F, baseline, label_size, 0, weight});
  }
  // Without a label the sub text starts at the block's top, with no gap above it.
  const float sub_top = label_height + (label.empty() ? 0.0F : gap);
  for (std::size_t j = 0; j < sub.size(); ++j) {
    const float baseline = sub_top + nearest(0.8F * sub_pitch) + static_cast<float>(j) * sub_pitch;
    // The 1 marks the run as muted. place_tip_icon relies on it to pass over the sub lines and
    // find the label's last line.
    texts.lines.push_back(TextRun{sub[j], 0.0F, baseline, px(11, scale), 1, 0});
  }
  // The gap counts only between two texts that are both there; a label alone must not make the row
  // taller.
  const float both_gap = !label.empty() && !sub.empty() ? gap : 0.0F;
  texts.height = label_height + both_gap + static_cast<float>(sub.size()) * sub_pitch;
  return texts;
}

// A row with a sub text gets a smaller inset than one with a label only. An expander keeps its own
// inset with or without a sub text.
float vertical_inset(const PageRow& row, const RowTraits& traits, float scale) {
  if (traits.kind == RowKindId::Expander) return px(11, scale);
  return px(row.sub.empty() ? 13.0F : 10.0F, scale);
}

// Normally the taller of texts and control counts: texts of 31, a control of 25 and an inset of 10
// give 31 + 20 = 51. For mask checks and text areas the control's height is left out, and 40 DIP
// is the least.
float line_height(const RowTraits& traits, const RowControl& control, float text_height, float inset, float scale) {
  float height = 0.0F;
  if (traits.wide_button) {
    height = control.height + 2.0F * inset;
  } else if (traits.kind == RowKindId::MaskChecks || traits.kind == RowKindId::TextArea) {
    height = std::max(text_height + 2.0F * inset, px(40, scale));
  } else {
    height = std::max(text_height, control.height) + 2.0F * inset;
  }
  return traits.summary ? std::max(height, px(76, scale)) : height;
}

// The value of a value-text row, right-aligned at the card's right edge.
TextRun value_run(FontStore& fonts, const kinds::ValueText& kind, const RowControl& control, float right,
                  float centre_y, float scale) {
  const float size = px(11, scale);
  // The value is shortened to the measured control width first, and x is taken from the shortened
  // text, so it still ends exactly at the right edge.
  std::string value = ellipsize_text(fonts, kind.value, control.width, size, 0);
  const float x = right - text_width(fonts, value, size, 0);
  // The baseline of 0 is provisional; ink_centre_lines works on a list of lines and moves it to
  // the row's centre.
  TextLines line{TextRun{std::move(value), x, 0.0F, size, 1, 0}};
  ink_centre_lines(fonts, line, centre_y);
  return std::move(line.front());
}

// For these kinds the row's recorded rect reaches down over the elements placed under its line;
// for the others it ends with the line itself.
bool extends_to_content(RowKindId kind) {
  return kind == RowKindId::Segmented || kind == RowKindId::MaskChecks || kind == RowKindId::WordPack ||
         kind == RowKindId::ListItem || kind == RowKindId::ButtonsRow;
}

}  // namespace

// Answers the y below everything the row placed. The order is fixed by what each step needs: the
// traits, then the control, then the texts beside it, then the height from both, and only then
// positions.
float layout_general_row(PageLayout& layout, const PageRow& row, const RowFrame& frame, FontStore& fonts) {
  const float scale = frame.scale;
  const RowTraits traits = row_traits(row, frame.inner_width, scale);
  RowControl control = measure_row_control(fonts, row, traits, frame.inner_width, scale);
  RowTexts texts = layout_texts(fonts, row, traits, control, frame.inner_width, scale);

  const float inset = vertical_inset(row, traits, scale);
  PlacedRow placed;
  placed.height = line_height(traits, control, texts.height, inset, scale);
  placed.centre_y = frame.y + placed.height / 2.0F;
  placed.control_box = Rect{frame.inner_right() - control.width, placed.centre_y - control.height / 2.0F,
                            control.width, control.height};

  // Several lines beside no control stand from the top inset; otherwise their ink centres on the row.
  const bool from_top =
      traits.kind == RowKindId::Expander || (control.height == 0.0F && texts.lines.size() > 1);
  if (from_top) {
    // Spare height is split evenly above and below the texts. With a height of 76, an inset of 13
    // and texts of 30, the spare is 76 - 26 - 30 = 20, so the block starts 13 + 10 = 23 below the
    // row's top.
    const float top = frame.y + inset + std::max(placed.height - 2.0F * inset - texts.height, 0.0F) / 2.0F;
    move_lines(texts.lines, frame.inner_x + traits.lead, top);
  } else {
    move_lines(texts.lines, frame.inner_x + traits.lead, 0.0F);
    ink_centre_lines(fonts, texts.lines, placed.centre_y);
  }

  RowEntries entries;
  // This needs the lines at their final place, and has to come before the value run is added: in a
  // row without a label line the icon could otherwise end up after the value.
  if (traits.tip_space > 0.0F) entries.tip_icon = place_tip_icon(fonts, texts.lines, scale);
  if (const auto* value = std::get_if<kinds::ValueText>(&row.kind)) {
    texts.lines.push_back(value_run(fonts, *value, control, frame.inner_right(), placed.centre_y, scale));
  }
  const Rect row_rect{frame.inner_x, frame.y, frame.inner_width, placed.height};
  // hit_test searches the items from the last one back, so the order of adding is the priority:
  // the grip wins over the row, and the control's items, added later, win over both.
  if (row.action.has_value()) layout.items.push_back(HitItem{HitKind::RowHit, frame.index, 0, row_rect});
  if (row.reorder.has_value()) {
    layout.items.push_back(
        HitItem{HitKind::GripHit, frame.index, 0, Rect{frame.inner_x, frame.y, px(22, scale), placed.height}});
  }

  // The texts and the control are read here, so their runs may be moved into the entries only
  // after this call.
  ControlResult result = place_row_control(layout, fonts, row, traits, control, frame, placed, texts.lines);
  entries.rect = row_rect;
  // The rect never gets shorter than the row's own line. The row's hit item added above keeps the
  // line's height and doesn't grow with it.
  if (extends_to_content(traits.kind)) entries.rect.height = std::max(placed.height, result.bottom - frame.y);
  ink_centre_lines(fonts, control.captions, placed.centre_y);
  entries.labels = std::move(texts.lines);
  entries.block = std::move(result.block);
  entries.details = std::move(control.captions);
  append_row_entries(layout, std::move(entries));
  return result.bottom;
}

}  // namespace tavn::settings_layout
