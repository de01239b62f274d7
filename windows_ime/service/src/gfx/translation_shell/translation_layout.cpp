// SPDX-License-Identifier: Apache-2.0
#include "gfx/translation_shell/translation_layout.h"

#include <algorithm>
#include <cmath>

#include "gfx/panel_drawing.h"
#include "gfx/text_shaping.h"
#include "gfx/translation_shell/translation_layout_steps.h"
#include "gfx/translation_shell/translation_status_lines.h"

namespace tavn {
namespace {

// Turns the window's strings, flags and dpi into pixel positions. translation_text_layout fixes
// the sizes both modes depend on, lets one mode fill the shared work record, then places the input
// from what that mode left there, and mirrors last. Everything before the mirroring is computed
// left to right. recents_row_heights uses the same clamped scale, so its rows agree with the
// layout.
TranslationScale scale_for(std::uint32_t dpi, FontStore& store) {
  return {static_cast<float>(std::max(dpi, 96U)) / 96.0F, &store};
}

void mirror(TranslationRect& rect, std::int32_t width) {
  // Without this an all-zero region would get x = width and no longer compare equal to an empty
  // one.
  if (rect == TranslationRect{}) return;  // a region the mode does not have stays empty
  rect.x = width - rect.x - rect.w;
}

// The EDIT inside the input frame and the frame's own scroll bar.
void place_input(TranslationLayoutWork& work) {
  const TranslationScale& px = work.px;
  const TranslationRect& box = work.out.input_box;
  const std::int32_t cw = work.content_width;
  // Needs input_box and input_height from the mode. At 96 dpi the AI frame runs from 16 to 504:
  // the EDIT takes 28 to 488 and the scroll bar 494 to 498, with 6 pixels on either side of the
  // bar. The EDIT's height never falls below the margin.
  work.add(TranslationControl::input, {box.x + px.r(12), box.y + px.r(10), cw - px.r(12) - px.r(6) - px.r(4) - px.r(6),
                                       std::max(work.input_height - px.r(20), work.margin)});
  work.out.input_scrollbar = {work.margin + cw - px.r(6) - px.r(4), box.y + px.r(8), px.r(4),
                              std::max(work.input_height - work.margin, px.r(4))};
}

}  // namespace

// Reads the font store through the pointer, so store must be set. With padding 24 and minimum 44,
// a label 30.2 wide gives 55 and one 10 wide gives 44.
std::int32_t TranslationScale::fitted(std::string_view label, float size, std::int32_t padding,
                                      std::int32_t minimum) const {
  const float width = std::ceil(text_advance(*store, label, size, 0) + static_cast<float>(padding));
  return std::max(static_cast<std::int32_t>(width), minimum);
}

TranslationLayout translation_text_layout(const TranslationStrings& strings, std::uint8_t ai_action, std::uint32_t dpi,
                                          const TranslationLayoutFlags& flags, FontStore& store) {
  TranslationLayout out;
  out.strings = strings;
  out.ai_action = ai_action;
  out.ai_mode = flags.ai_mode;
  out.voice_recording = flags.voice_recording;
  out.input_mode = flags.input_mode;
  // work refers to the copy of the strings inside out and writes straight into out, so the strings
  // have to be copied first.
  TranslationLayoutWork work{out, out.strings, flags, scale_for(dpi, store)};
  const TranslationScale& px = work.px;
  out.scale = px.s;

  out.width = flags.ai_mode ? px.r(520) : px.r(680);
  out.height = flags.ai_mode ? px.r(500) : px.r(560);
  work.margin = px.r(16);
  // The translate mode gives up a 200 DIP column and a line of at least one pixel: at 96 dpi 680 -
  // 200 - 1 - 32 leaves 447, while the AI mode has 488.
  work.content_width =
      flags.ai_mode ? out.width - 2 * work.margin : out.width - px.r(200) - std::max(1, px.r(1)) - 2 * work.margin;
  // Wrapping needs the content width, and the mode needs the number of lines to reserve their
  // height. Each line is one margin tall, so two lines take 32 pixels at 96 dpi.
  out.status_lines =
      translation_status_lines(store, strings.status, px.small(), static_cast<float>(work.content_width));
  work.status_height = static_cast<std::int32_t>(out.status_lines.size()) * work.margin;

  const std::int32_t close_x = out.width - px.r(10) - px.r(24);
  work.add(TranslationControl::close,
           {close_x, TranslationScale::half_rounded(px.r(40) - px.r(24)), px.r(24), px.r(24)});
  out.title_bar = {0, 0, out.width, px.r(40)};
  out.title_text = {work.margin, 0, close_x - px.r(8) - work.margin, px.r(40)};
  work.copy_width = px.fitted(strings.copy, px.normal(), px.r(24), px.r(44));

  if (flags.ai_mode) {
    lay_out_ai_mode(work);
  } else {
    lay_out_translate_mode(work);
  }
  // Runs after the mode, which sets the frame, and before the mirroring, which would otherwise
  // miss the input's entry and scroll bar.
  place_input(work);
  out.has_status = !out.status_lines.empty();
  if (flags.rtl) mirror_translation_layout(out);
  return out;
}

void mirror_translation_layout(TranslationLayout& layout) {
  const std::int32_t width = layout.width;
  for (TranslationEntry& entry : layout.entries) entry.x = width - entry.x - entry.w;
  for (TranslationTextBlock& block : layout.text_blocks) {
    block.x = width - block.x - block.w;
    block.align = block.align == TextAlign::start ? TextAlign::end : TextAlign::start;
  }
  // Pointers let the loop change the layout's own rectangles. A region left out of this list would
  // stay on its old side in a right-to-left window.
  for (TranslationRect* rect : {&layout.title_bar, &layout.title_text, &layout.segment_box, &layout.divider,
                                &layout.side_divider, &layout.main_panel, &layout.recents_panel, &layout.recents_title,
                                &layout.input_box, &layout.input_scrollbar, &layout.voice_area, &layout.status_box}) {
    mirror(*rect, width);
  }
  layout.rtl = !layout.rtl;
}

// Gives one height per recent, in the same order. At 96 dpi two texts without traditional
// Mongolian make 16 + 14 + 16 = 46 pixels.
std::vector<float> recents_row_heights(const std::vector<Recent>& recents, std::uint32_t dpi, FontStore& store) {
  const TranslationScale px = scale_for(dpi, store);
  const auto text_height = [&](std::string_view text) {
    if (!holds_traditional_mongolian(text)) return static_cast<float>(px.r(16));
    return tool_panel_text(store, text, 14.0F, 120.0F, px.s).widest;
  };
  std::vector<float> heights;
  heights.reserve(recents.size());
  for (const Recent& recent : recents) {
    heights.push_back(text_height(recent.src) + static_cast<float>(px.r(12) + px.r(2)) + text_height(recent.dst));
  }
  return heights;
}

}  // namespace tavn
