// SPDX-License-Identifier: Apache-2.0
// The translate mode: input-mode segments and language selectors on top, the recents panel on
// the right, and down the main panel the input, its buttons, the status and the result.
#include <algorithm>
#include <array>
#include <string_view>

#include "gfx/translation_shell/translation_layout_steps.h"

namespace tavn {
namespace {

// The segments and the language selectors on the row under the title bar.
void lay_out_top_row(TranslationLayoutWork& work) {
  // Fills the row from both ends: the segments grow rightwards from the left margin, then the
  // selectors are set back from the right margin, target first, then swap, then source. The
  // segments must come first because their box decides the room left for the selectors.
  TranslationLayout& out = work.out;
  const TranslationScale& px = work.px;
  const TranslationStrings& strings = work.strings;
  const std::int32_t M = work.margin;

  const std::array<std::string_view, 3> modes{strings.mode_text, strings.mode_voice, strings.mode_image};
  const std::int32_t inset = px.r(2);
  // Starts one inset inside the margin, leaving a rim of the segment box visible around the
  // segments.
  std::int32_t x = M + inset;
  for (std::size_t sub = 0; sub < modes.size(); ++sub) {
    const std::int32_t w = px.fitted(modes[sub], px.normal(), px.r(20), px.r(40));
    work.add(TranslationControl::input_mode, {x, px.r(40) + 2 * inset, w, px.r(24) - 2 * inset},
             static_cast<std::uint8_t>(sub));
    x += w;
  }
  // At scale 1 with a margin of 16 and segments 50, 60 and 70 wide, x ends at 198 and the box
  // spans 16 to 200, 2 beyond the segments on each side. Vertically it spans 42 to 66 around
  // segments from 44 to 64.
  out.segment_box = {M, px.r(40) + inset, x - (M + inset) + 2 * inset, px.r(24)};

  const std::int32_t row_y = px.r(40) + px.r(2);
  // Continuing that example in a window 640 wide, 640 - 16 - 200 - 12 = 412 is left, and each
  // selector may take floor((412 - 22 - 20) / 2) = 185. The lower bound of 120 keeps half
  // positive, at 39, when the window is narrow.
  const std::int32_t room = std::max(out.width - M - (M + out.segment_box.w) - px.r(12), px.r(120));
  const std::int32_t half =
      static_cast<std::int32_t>(std::floor(static_cast<float>(room - px.r(22) - 2 * px.r(10)) / 2.0F));
  // A long language name is held to its half, so it cannot squeeze out the other selector or the
  // swap button.
  const std::int32_t tw = std::min(half, px.fitted(strings.target_label, px.selector(), px.r(28), px.r(48)));
  const std::int32_t sw = std::min(half, px.fitted(strings.source_label, px.selector(), px.r(28), px.r(48)));
  const std::int32_t target_x = out.width - M - tw;
  work.add(TranslationControl::target_language, {target_x, row_y, tw, px.r(24)});
  const std::int32_t swap_x = target_x - px.r(10) - px.r(22);
  work.add(TranslationControl::swap,
           {swap_x, row_y + TranslationScale::half_rounded(px.r(24) - px.r(22)), px.r(22), px.r(22)});
  work.add(TranslationControl::source_language, {swap_x - px.r(10) - sw, row_y, sw, px.r(24)});

  // At least one pixel thick, so it does not vanish at small scales. Its lower edge is where the
  // panels begin.
  out.divider = {0, px.r(24) + row_y + px.r(10), out.width, std::max(px.r(1), 1)};
}

// The recents panel: its header (title, hint, clear buttons) and the list.
void lay_out_recents(TranslationLayoutWork& work, std::int32_t ct) {
  TranslationLayout& out = work.out;
  const TranslationScale& px = work.px;
  const TranslationStrings& strings = work.strings;
  const std::int32_t M = work.margin;

  // The panel has a fixed width and the main panel takes the rest. At scale 1 in a window 640
  // wide, the main panel spans 0 to 439, the divider 439 to 440 and the recents 440 to 640, with
  // neither gap nor overlap.
  out.recents_panel = {out.width - px.r(200), ct, px.r(200), out.height - ct};
  out.side_divider = {out.recents_panel.x - px.r(1), ct, px.r(1), out.height - ct};
  out.main_panel = {0, ct, out.recents_panel.x - px.r(1), out.height - ct};

  const std::int32_t header_y = ct + px.r(10);
  const std::int32_t header_h = px.r(20);
  // The right edge still free in the header. Each button placed moves it left, and the title gets
  // what remains, so the buttons must be placed first.
  std::int32_t limit = out.width - px.r(12);
  if (!strings.clear_recents.empty()) {
    const std::int32_t w = px.fitted(strings.clear_recents, px.small(), M, px.r(30));
    work.add(TranslationControl::clear_recents, {limit - w, header_y, w, header_h});
    limit -= w + px.r(6);
    // Cancelling stands to the left of the clear button and only together with it.
    if (!strings.cancel_clear.empty()) {
      const std::int32_t cancel_w = px.fitted(strings.cancel_clear, px.small(), M, px.r(30));
      work.add(TranslationControl::cancel_clear, {limit - cancel_w, header_y, cancel_w, header_h});
      limit -= cancel_w + px.r(6);
    }
  }
  const std::int32_t title_x = out.recents_panel.x + px.r(12);
  // The title leaves room for a gap and the hint, which is M wide, before limit. With the title at
  // 452, no buttons, limit 628 and M 16, it may take 628 - 6 - 16 - 452 = 154. The minimum of 24
  // wins over that when the buttons leave less.
  const std::int32_t title_w = std::min(px.fitted(strings.recents_title, px.normal(), px.r(2), 0),
                                        std::max(limit - px.r(6) - M - title_x, px.r(24)));
  out.recents_title = {title_x, header_y, title_w, header_h};
  work.add(TranslationControl::recents_hint,
           {title_x + title_w + px.r(6), header_y + TranslationScale::half_rounded(header_h - M), M, M});

  const std::int32_t list_y = header_y + header_h + px.r(10);
  // Reaches down to 8 above the window's lower edge, but keeps a height of at least 24 in a low
  // window.
  work.add(TranslationControl::recents,
           {out.recents_panel.x + px.r(8), list_y, px.r(200) - M, std::max(out.height - px.r(8) - list_y, px.r(24))});
}

// The insert and copy buttons at the bottom of the main panel.
void lay_out_bottom_row(TranslationLayoutWork& work, std::int32_t bottom_y) {
  // Reads work.copy_width and work.content_width, so both must be set before this runs.
  const TranslationScale& px = work.px;
  const std::int32_t right = work.margin + work.content_width;
  const std::int32_t h = px.r(25);
  std::int32_t copy_right = right;
  if (work.flags.has_target_session) {
    // A long insert caption is capped so that the copy button and the gap of 8 still fit beside
    // it. Without a target session there is no insert button and copy moves to the right edge.
    const std::int32_t w = std::min(work.content_width - work.copy_width - px.r(8),
                                    px.fitted(work.strings.insert, px.normal(), px.r(28), px.r(80)));
    work.add(TranslationControl::insert, {right - w, bottom_y, w, h});
    copy_right = right - w - px.r(8);
  }
  work.add(TranslationControl::copy, {copy_right - work.copy_width, bottom_y, work.copy_width, h});
}

// What stands above the input for voice or image input; answers the input's top.
std::int32_t lay_out_input_source(TranslationLayoutWork& work, std::int32_t it) {
  TranslationLayout& out = work.out;
  const TranslationScale& px = work.px;
  const std::int32_t M = work.margin;
  const std::int32_t cw = work.content_width;
  switch (work.flags.input_mode) {
    case TranslationInputMode::text:
      return it;
    case TranslationInputMode::voice:
      out.has_voice_area = true;
      // At scale 1 the area is 102 high and the microphone 28 + 44 + 6 = 78, set 12 down, which
      // leaves 12 below it as well. The input then starts 110 lower than in text mode.
      out.voice_area = {M, it, cw, px.r(102)};
      work.add(TranslationControl::mic, {M + TranslationScale::half_rounded(cw - px.r(96)), it + px.r(12), px.r(96),
                                         px.r(28) + px.r(44) + px.r(6)});
      return it + px.r(102) + px.r(8);
    case TranslationInputMode::image: {
      // Stacks the button (25), a gap (8), the label (14) and a gap (6), so at scale 1 the input
      // starts 53 lower.
      work.add(TranslationControl::screenshot,
               {M, it, px.fitted(work.strings.screenshot, px.normal(), px.r(24), px.r(44)), px.r(25)});
      const std::int32_t label_y = it + px.r(25) + px.r(8);
      work.add_text(work.strings.recognized_label, {M, label_y, cw, px.r(14)}, TextAlign::start);
      return label_y + px.r(14) + px.r(6);
    }
  }
  // Reached only by a value outside the three modes, which is treated like text.
  return it;
}

}  // namespace

// Anchors the top and bottom rows first and then fills the space between them from above, the
// result taking what is left. The work must arrive with its margin, content width, copy width,
// status height and the window's size filled in.
void lay_out_translate_mode(TranslationLayoutWork& work) {
  TranslationLayout& out = work.out;
  const TranslationScale& px = work.px;
  const std::int32_t M = work.margin;
  const std::int32_t cw = work.content_width;

  lay_out_top_row(work);
  // The divider is set by lay_out_top_row, so that call has to come before this line.
  const std::int32_t ct = out.divider.y + out.divider.h;
  lay_out_recents(work, ct);
  const std::int32_t bottom_y = out.height - M - px.r(25);
  lay_out_bottom_row(work, bottom_y);

  const std::int32_t it = lay_out_input_source(work, ct + M);
  // The gap is counted only along with a status, so an empty status takes no space.
  const std::int32_t status_part = work.status_height > 0 ? px.r(8) + work.status_height : 0;
  // Sets aside at least 120 for the result, plus the status, the button row with its gaps and the
  // gap above the bottom row. At scale 1 with bottom_y 379, it 93 and no status, the input gets
  // 379 - 93 - 120 - 43 - 8 = 115. Beyond 160 the extra height goes to the result; below 56 the
  // result gives way instead.
  const std::int32_t ih = std::clamp(
      bottom_y - it - px.r(120) - status_part - (px.r(8) + px.r(25) + px.r(10)) - px.r(8), px.r(56), px.r(160));
  out.input_box = {M, it, cw, ih};
  work.input_height = ih;

  const std::int32_t by = it + ih + px.r(8);
  const std::int32_t button_h = px.r(25);
  // With nothing to clear the button is left out, and the others on the row keep their places.
  if (!work.flags.input_empty) {
    work.add(TranslationControl::clear_input, {M, by + TranslationScale::half_rounded(button_h - px.r(20)),
                                               px.fitted(work.strings.clear, px.small(), M, px.r(30)), px.r(20)});
  }
  const std::int32_t translate_w = px.fitted(work.strings.translate, px.normal(), px.r(24), px.r(44));
  // The row is built back from the right edge: translate first, then the hint, M wide and 8 to its
  // left.
  const std::int32_t translate_x = M + cw - translate_w;
  work.add(TranslationControl::translate, {translate_x, by, translate_w, button_h});
  work.add(TranslationControl::auto_hint,
           {translate_x - px.r(8) - M, by + TranslationScale::half_rounded(button_h - M), M, M});

  // A running top for what follows: a status pushes the result down by its height and a gap,
  // matching status_part above.
  std::int32_t rt = by + button_h + px.r(10);
  if (work.status_height > 0) {
    out.status_box = {M, rt, cw, work.status_height};
    rt += work.status_height + px.r(8);
  }
  // In the example above rt is 251, so the result is 379 - 8 - 251 = 120 high, the amount set
  // aside. It is never made lower than 48.
  work.add(TranslationControl::result, {M, rt, cw, std::max(bottom_y - px.r(8) - rt, px.r(48))});
}

}  // namespace tavn
