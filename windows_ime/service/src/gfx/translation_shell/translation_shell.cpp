// SPDX-License-Identifier: Apache-2.0
// The translation window as one picture: the surface, then every placed element painted into a
// picture of its own size and laid over it, the native input and result boxes drawn as they
// would show.
#include "gfx/translation_shell/translation_shell.h"

#include <algorithm>
#include <cmath>

#include "gfx/bidi_lines.h"
#include "gfx/paint.h"
#include "gfx/picture_size.h"
#include "gfx/rect_fill.h"
#include "gfx/text_block.h"
#include "gfx/text_draw.h"
#include "gfx/text_pane.h"
#include "gfx/text_shaping.h"
#include "gfx/word_wrap.h"

namespace tavn {
namespace {

// Draws the window from two inputs: the layout says where each element goes and holds its labels,
// the snapshot says what the input, result and recents contain and what is hovered, focused or
// disabled. The element painters work in coordinates of their own picture, starting at 0, and only
// the final loop knows window positions. The text width is measured with the same size and weight
// for wrapping, right alignment and drawing, so the three must change together.
bool drops_line_end(char c) { return c == '\n' || c == '\r'; }

// Shows the text from its first line, without scrolling. At 96 dpi the baselines lie at 14, 34, 54
// and so on, since the first is one font size below the top.
void paint_input(Pixmap& target, const TranslationLayout& layout, const ShellSnapshot& snapshot,
                 const ToolWindowColors& colors, FontStore& fonts) {
  const float s = layout.scale;
  const float size = 14.0F * s;
  const auto width = static_cast<float>(target.width());
  fill_rect_path(target, 0, 0, width, static_cast<float>(target.height()), colors.hovered);
  const float pitch = std::round(20.0F * s);
  const std::vector<InputLine> lines = input_lines(snapshot.input_text, width, size, fonts);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float baseline = static_cast<float>(i) * pitch + size;
    // Stops at the first line whose top lies below the picture; a line only partly inside is still
    // drawn.
    if (baseline - size > static_cast<float>(target.height())) break;
    const float x = lines[i].rtl ? width - text_advance(fonts, lines[i].text, size, 0) : 0.0F;
    draw_text_line(target, fonts, lines[i].text, std::round(x), std::round(baseline), size, colors.text,
                   BaseDirection::Automatic, 0);
  }
}

void paint_result(Pixmap& target, const TranslationLayout& layout, const ShellSnapshot& snapshot,
                  const ToolWindowColors& colors, FontStore& fonts) {
  const auto width = static_cast<float>(target.width());
  const auto height = static_cast<float>(target.height());
  TextPaneState pane;
  pane.placeholder = layout.strings.result_placeholder;
  if (!snapshot.result_text.empty()) {
    pane.layout = layout_text_block(snapshot.result_text, snapshot.result_vertical, width, height, layout.scale, fonts);
    // The scroll range is what overflows the pane: a block 260 high in a pane of 100 can scroll by
    // 160, and one that fits by 0. Without a result the pane has no layout and both ranges keep
    // their defaults.
    pane.max_scroll_x = std::max(pane.layout->width - width, 0.0F);
    pane.max_scroll_y = std::max(pane.layout->height - height, 0.0F);
  }
  pane.focused = snapshot.focused && snapshot.focused->kind == TranslationControl::result;
  paint_text_pane(target, pane, layout.scale, colors.surface, colors, fonts);
}

void paint_recents(Pixmap& target, const TranslationLayout& layout, const ShellSnapshot& snapshot,
                   const ToolWindowColors& colors, FontStore& fonts) {
  // Recovers the dpi from the layout's scale, 1.25 giving 120, so that the row heights are
  // measured at the scale the rows are painted with.
  const auto dpi = static_cast<std::uint32_t>(std::lround(layout.scale * 96.0F));
  const std::vector<float> heights = recents_row_heights(snapshot.recents, dpi, fonts);
  RecentsRowsState rows;
  rows.selected = snapshot.recents_selected;
  rows.rtl = layout.rtl;
  paint_recents_rows(target, snapshot.recents, heights, rows, layout.scale, colors, fonts);
}

// Sub and index are compared only for the kinds that use them to tell several buttons apart.
// Hovering AI action 2 must not light the other actions, while for the remaining kinds the kind
// alone decides.
bool same_hovered(const TranslationElement& hovered, const TranslationEntry& entry) {
  if (hovered.kind != entry.kind) return false;
  if (entry.kind == TranslationControl::input_mode) return hovered.sub == entry.sub;
  if (entry.kind == TranslationControl::ai_action) return hovered.index == entry.index;
  return true;
}

// Drops the position and keeps the identity, which is what the focus and the disabled list are
// matched by.
TranslationElement element_of(const TranslationEntry& entry) { return {entry.kind, entry.sub, entry.index}; }

void paint_control(Pixmap& target, const TranslationLayout& layout, const TranslationEntry& entry,
                   const ShellSnapshot& snapshot, const ToolWindowColors& colors, FontStore& fonts) {
  const std::uint64_t ordinal = entry_ordinal(entry);
  const std::optional<TranslationControlStyle> style = translation_control_style(entry.kind, ordinal, layout);
  if (!style) return;
  std::uint32_t state = 0;
  if (snapshot.hovered && same_hovered(*snapshot.hovered, entry)) state |= kToolButtonHot;
  // With nothing focused the optional is empty and compares unequal to every element, so no
  // separate test is needed.
  if (snapshot.focused == element_of(entry)) state |= kToolButtonFocusCue;
  if (std::find(snapshot.disabled.begin(), snapshot.disabled.end(), element_of(entry)) != snapshot.disabled.end()) {
    state |= kToolButtonDisabled;
  }
  draw_tool_icon(target, style->style, style->selected, translation_control_label(layout.strings, entry.kind, ordinal),
                 state, layout.scale, control_base_colour(style->base, colors), colors, fonts, layout.rtl);
}

}  // namespace

// Relies on wrap_words leaving the line feed at the end of a line, as that is the sign that a
// paragraph ends. All wrapped lines of one paragraph share its direction, so they align to the
// same side.
std::vector<InputLine> input_lines(std::string_view text, float width, float size, FontStore& fonts) {
  const std::vector<std::string> wrapped =
      wrap_words(text, width, [&](std::string_view line) { return text_advance(fonts, line, size, 0); });
  std::vector<InputLine> lines;
  lines.reserve(wrapped.size());
  std::size_t paragraph_start = 0;
  std::string paragraph;
  // Sets the direction of the lines added since the last paragraph ended, then starts a new range.
  // It has to wait for the whole paragraph, because the text that decides the direction may only
  // come on a later wrapped line.
  const auto close_paragraph = [&] {
    const bool rtl = first_paragraph_rtl(paragraph);
    for (std::size_t i = paragraph_start; i < lines.size(); ++i) lines[i].rtl = rtl;
    paragraph_start = lines.size();
    paragraph.clear();
  };
  for (const std::string& line : wrapped) {
    // Tested before the line end is stripped, after which a wrapped line and a paragraph's last
    // line look alike.
    const bool ends_paragraph = line.ends_with('\n');
    std::string_view shown = line;
    while (!shown.empty() && drops_line_end(shown.back())) shown.remove_suffix(1);
    paragraph += shown;
    lines.push_back({std::string(shown), false});
    if (ends_paragraph) close_paragraph();
  }
  // Closes a last paragraph that has no line feed. For "ab\ncd" this sets the direction of "cd";
  // after a final line feed with no line behind it the range is empty and nothing changes.
  close_paragraph();
  return lines;
}

std::optional<Pixmap> paint_translation_shell_layout(const TranslationLayout& layout, const ShellSnapshot& snapshot,
                                                     const ToolWindowColors& colors, FontStore& fonts) {
  // Rejects sizes below 1 before the casts, where -1 would turn into 4294967295.
  if (layout.width <= 0 || layout.height <= 0) return std::nullopt;
  std::optional<Pixmap> window =
      Pixmap::create(static_cast<std::uint32_t>(layout.width), static_cast<std::uint32_t>(layout.height));
  if (!window) return std::nullopt;
  SurfacePaintState surface;
  // The input's focus goes to the surface painter, since paint_input draws only the background and
  // the text.
  surface.input_focused = snapshot.focused && snapshot.focused->kind == TranslationControl::input;
  surface.status_is_error = snapshot.status_is_error;
  paint_translation_surface(*window, layout, surface, colors, fonts);

  for (const TranslationEntry& entry : layout.entries) {
    const std::optional<PictureSize> size =
        picture_size_at_least_one(static_cast<float>(entry.w), static_cast<float>(entry.h));
    // An element whose picture cannot be made is skipped and the others are still painted; only a
    // failure of the window's own picture returns nothing.
    if (!size) continue;
    std::optional<Pixmap> element = Pixmap::create(size->width, size->height);
    if (!element) continue;
    switch (entry.kind) {
      case TranslationControl::input: paint_input(*element, layout, snapshot, colors, fonts); break;
      case TranslationControl::result: paint_result(*element, layout, snapshot, colors, fonts); break;
      case TranslationControl::recents: paint_recents(*element, layout, snapshot, colors, fonts); break;
      default: paint_control(*element, layout, entry, snapshot, colors, fonts); break;
    }
    // The entries are already mirrored for right to left, so x is used as it is. Where two entries
    // overlap, the later one lies on top.
    draw_pixmap(*window, entry.x, entry.y, *element);
  }
  return window;
}

// The flags and the contents in the snapshot have to agree: in AI mode, result_text is not drawn
// when flags.has_result is false, because the layout then has no result entry.
std::optional<Pixmap> paint_translation_shell(const TranslationStrings& strings, const ShellSnapshot& snapshot,
                                              const ToolWindowColors& colors, FontStore& fonts) {
  const TranslationLayout layout =
      translation_text_layout(strings, snapshot.ai_action, snapshot.dpi, snapshot.flags, fonts);
  return paint_translation_shell_layout(layout, snapshot, colors, fonts);
}

}  // namespace tavn
