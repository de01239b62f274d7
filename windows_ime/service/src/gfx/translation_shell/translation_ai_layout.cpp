// SPDX-License-Identifier: Apache-2.0
// The AI mode: the tab pair, the grid of actions, the input, the run row and the result.
#include <algorithm>

#include "gfx/translation_shell/translation_layout_steps.h"

namespace tavn {

// Places the AI mode from top to bottom, each row's y taken from the row above, so a changed
// height moves all that follows. The caller must have set the margin, content width, copy width
// and status height in work. The controls and text blocks are appended to the layout, and the
// input frame's box and height are left for place_input to read afterwards. Positions are for left
// to right; mirroring comes later.
void lay_out_ai_mode(TranslationLayoutWork& work) {
  TranslationLayout& out = work.out;
  const TranslationScale& px = work.px;
  const TranslationStrings& strings = work.strings;
  const std::int32_t M = work.margin;
  const std::int32_t cw = work.content_width;

  const std::int32_t t1 = px.fitted(strings.tab_translate, px.tab(), px.r(54), px.r(64));
  const std::int32_t t2 = px.fitted(strings.tab_ai, px.tab(), px.r(54), px.r(64));
  const std::int32_t pad = px.r(4);
  out.segment_box = {TranslationScale::half_rounded(out.width - t1 - t2 - 2 * pad), px.r(40) + pad, t1 + t2 + 2 * pad,
                     px.r(32)};
  const std::int32_t tab_y = out.segment_box.y + pad;
  const std::int32_t tab_h = px.r(32) - 2 * pad;
  work.add(TranslationControl::tab_translate, {out.segment_box.x + pad, tab_y, t1, tab_h});
  work.add(TranslationControl::tab_ai, {out.segment_box.x + pad + t1, tab_y, t2, tab_h});

  const std::int32_t y0 = out.segment_box.y + px.r(32) + px.r(10);
  const std::int32_t gap = px.r(6);
  const std::int32_t button_h = px.r(24);
  // Rounding down keeps four buttons and three gaps within the content: at 96 dpi (488 - 18) / 4
  // gives 117, which leaves 2 pixels free at the right.
  const std::int32_t aw = static_cast<std::int32_t>(std::floor(static_cast<float>(cw - 3 * gap) / 4.0F));
  const auto actions = static_cast<std::int32_t>(strings.ai_actions.size());
  for (std::int32_t i = 0; i < actions; ++i) {
    work.add(TranslationControl::ai_action, {M + (i % 4) * (aw + gap), y0 + (i / 4) * (button_h + gap), aw, button_h},
             0, static_cast<std::uint64_t>(i));
  }
  // Rounds up, so a part-filled last row counts in full: 8 actions make 2 rows, 9 would make 3.
  const std::int32_t rows = (actions + 3) / 4;
  const std::int32_t label_y = y0 + (rows - 1) * gap + rows * button_h + px.r(10);
  work.add_text(strings.ai_input_label, {M, label_y, cw, px.r(20)}, TextAlign::start);

  const std::int32_t ib = label_y + px.r(20) + px.r(10);
  const std::int32_t status_part = work.status_height > 0 ? px.r(10) + work.status_height : 0;
  // Everything the result adds except its view: the label and the copy button, with gaps before
  // the label, after it and before the button. It must match the steps at the end, or the copy
  // button leaves the bottom margin.
  const std::int32_t result_part = work.flags.has_result ? px.r(14) + 3 * px.r(10) + px.r(25) : 0;
  const std::int32_t free = out.height - M - ib - px.r(10) - px.r(25) - status_part - result_part;
  const std::int32_t box = std::max(free, px.r(90));
  std::int32_t ih = box;
  std::int32_t rh = 0;
  // The result view gets the odd pixel: 201 splits into 100 and 101. The minimums are applied
  // after the split, so a box of 90 becomes 90 and 80, more than the box itself.
  if (work.flags.has_result) {
    const std::int32_t half = static_cast<std::int32_t>(std::floor(static_cast<float>(box) / 2.0F));
    ih = std::max(px.r(90), half);
    rh = std::max(box - half, px.r(80));
  }
  out.input_box = {M, ib, cw, ih};
  work.input_height = ih;

  const std::int32_t run_y = ib + ih + px.r(10);
  const std::int32_t run_h = px.r(25);
  const std::int32_t run_w = px.fitted(strings.ai_run, px.normal(), px.r(28), px.r(44));
  work.add(TranslationControl::ai_run, {M, run_y, run_w, run_h});
  if (!work.flags.signed_in) {
    work.add(TranslationControl::sign_in,
             {M + run_w + px.r(8), run_y, px.fitted(strings.sign_in, px.normal(), px.r(24), px.r(60)), run_h});
  }
  work.add_text(strings.account_badge, {M, run_y, cw, run_h}, TextAlign::end);

  std::int32_t y = run_y + run_h;
  if (work.status_height > 0) {
    out.status_box = {M, y + px.r(10), cw, work.status_height};
    y = out.status_box.y + work.status_height;
  }
  if (work.flags.has_result) {
    const std::int32_t result_label_y = y + px.r(10);
    work.add_text(strings.ai_result_label, {M, result_label_y, cw, px.r(14)}, TextAlign::start);
    const std::int32_t result_y = result_label_y + px.r(14) + px.r(10);
    work.add(TranslationControl::result, {M, result_y, cw, rh});
    work.add(TranslationControl::copy, {M + cw - work.copy_width, result_y + rh + px.r(10), work.copy_width, px.r(25)});
  }
  out.main_panel = {0, px.r(40), out.width, out.height - px.r(40)};
}

}  // namespace tavn
