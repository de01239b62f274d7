// SPDX-License-Identifier: Apache-2.0
#pragma once
// Painting the translation and AI window without a window: its surface (background, panels,
// title, input box and scroll bar, captions, status lines, border), the recents rows, the style
// each control kind is drawn in, and the whole window as one picture with what its native
// controls would show. The live paint handlers (ui/translation_paint.h) call the same pieces, so
// the window and its picture cannot disagree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_labels.h"
#include "gfx/tool_window/tool_button.h"
#include "gfx/translation_shell/translation_layout.h"
#include "gfx/translation_shell/translation_records.h"

namespace tavn {

// Status text of an error: amber, darker on a light surface.
inline constexpr Color kTranslationErrorLight{180.0F / 255.0F, 83.0F / 255.0F, 9.0F / 255.0F, 1.0F};
inline constexpr Color kTranslationErrorDark{245.0F / 255.0F, 166.0F / 255.0F, 35.0F / 255.0F, 1.0F};
inline constexpr Color kRecentsHoverLight{0.0F, 0.0F, 0.0F, 0.045F};
inline constexpr Color kRecentsHoverDark{1.0F, 1.0F, 1.0F, 0.06F};
inline constexpr float kTranslationThumbAlpha = 0.45F;
inline constexpr float kTranslationDraggedThumbAlpha = 0.75F;

inline const Color& translation_error_colour(const ToolWindowColors& colors) {
  return colors.theme.dark ? kTranslationErrorDark : kTranslationErrorLight;
}
inline const Color& recents_hover_fill(const ToolWindowColors& colors) {
  return colors.theme.dark ? kRecentsHoverDark : kRecentsHoverLight;
}
inline Color translation_thumb_colour(const ToolWindowColors& colors, bool dragged) {
  return at_alpha(colors.text_muted, dragged ? kTranslationDraggedThumbAlpha : kTranslationThumbAlpha);
}

// What the surface shows of the window's state beyond its layout.
struct SurfacePaintState {
  float input_first_line = 0.0F;  // the input's first visible line
  float input_range = 0.0F;       // lines the input scrolls over
  float input_visible = 0.0F;     // lines it shows at once
  bool input_focused = false;
  bool input_thumb_dragged = false;
  bool status_is_error = false;
};

// The input's scroll thumb inside layout.input_scrollbar; none while the input scrolls by half a
// line or less or shows no whole line.
std::optional<PixelBox> input_scroll_thumb(const TranslationLayout& layout, const SurfacePaintState& state);

// Paints the whole target (the window's client picture) from the layout.
void paint_translation_surface(Pixmap& target, const TranslationLayout& layout, const SurfacePaintState& state,
                               const ToolWindowColors& colors, FontStore& fonts);

// The colour family a control's background is painted over.
enum class ControlBase : std::uint8_t { surface, hover, panel };

struct TranslationControlStyle {
  ToolButtonStyle style = ToolButtonStyle::Standard;
  bool selected = false;
  ControlBase base = ControlBase::surface;
  friend bool operator==(const TranslationControlStyle&, const TranslationControlStyle&) = default;
};

// The style, selected state and base of a control by its kind; ordinal is the input-mode
// segment's or the AI action's number. The tab, segment, action and recording states are the
// layout's. None for the input, result and recents kinds, which are no buttons.
std::optional<TranslationControlStyle> translation_control_style(TranslationControl kind, std::uint64_t ordinal,
                                                                 const TranslationLayout& layout);
const Color& control_base_colour(ControlBase base, const ToolWindowColors& colors);

// A control's caption from the window's texts, as the window gives it to the control.
std::string_view translation_control_label(const TranslationStrings& strings, TranslationControl kind,
                                           std::uint64_t ordinal);

// The number that tells apart controls of one kind: the segment's sub-index, else the index.
inline std::uint64_t entry_ordinal(const TranslationEntry& entry) {
  return entry.kind == TranslationControl::input_mode ? entry.sub : entry.index;
}

// The first line of text that is not blank (lines end at line feeds, a carriage return before one
// is dropped), trimmed of white space; empty when there is none.
std::string_view first_filled_line(std::string_view text);

// Where the recents rows go in a list of width × height pixels scrolled by scroll.
struct RecentsListGeometry {
  std::vector<float> row_tops;  // content coordinates
  float gap = 0.0F;
  float content_height = 0.0F;
  float content_width = 0.0F;          // narrower by two gaps while the scroll bar shows
  float excess = 0.0F;                 // how far the rows scroll: content height - height, at least 0
  std::optional<PixelBox> track;       // the scroll bar, shown when the rows overflow by more than half a pixel
  std::optional<PixelBox> thumb;       // its thumb inside the track
};
RecentsListGeometry recents_list_geometry(std::span<const float> heights, float width, float height, float scroll,
                                          float s);

struct RecentsRowsState {
  float scroll = 0.0F;
  std::optional<std::size_t> selected;
  std::optional<std::size_t> hovered;
  bool focused = false;  // the list holds the keyboard focus: the selected row gets its ring
  bool thumb_dragged = false;
  bool rtl = false;
};

// Fills the whole target with `panel` and paints the visible rows; heights are the rows' heights
// (recents_row_heights). Rows outside the list are skipped before any text is shaped.
void paint_recents_rows(Pixmap& target, std::span<const Recent> recents, std::span<const float> heights,
                        const RecentsRowsState& state, float s, const ToolWindowColors& colors, FontStore& fonts);

// The input's text cut into drawn lines for a box width wide at size: lines wrap after white
// space, the tsheg and CJK characters and end at line feeds; each tells whether its paragraph
// reads right to left. The line feed itself is not part of a line.
struct InputLine {
  std::string text;
  bool rtl = false;
  friend bool operator==(const InputLine&, const InputLine&) = default;
};
std::vector<InputLine> input_lines(std::string_view text, float width, float size, FontStore& fonts);

// One placed element, named as the layout names its entries.
struct TranslationElement {
  TranslationControl kind = TranslationControl::close;
  std::uint8_t sub = 0;
  std::uint64_t index = 0;
  friend bool operator==(const TranslationElement&, const TranslationElement&) = default;
};

// What the whole-window picture shows beyond the layout.
struct ShellSnapshot {
  std::uint32_t dpi = 96;
  std::uint8_t ai_action = 0;
  TranslationLayoutFlags flags;
  std::optional<std::size_t> recents_selected;
  std::string input_text;
  std::string result_text;
  bool result_vertical = false;  // the result is traditional Mongolian, laid out in columns
  std::vector<Recent> recents;
  std::vector<TranslationElement> disabled;
  std::optional<TranslationElement> focused;
  std::optional<TranslationElement> hovered;
  bool status_is_error = false;
};

// The window laid out for the strings, then painted whole; none when the layout has no size or is
// wider than a picture holds.
std::optional<Pixmap> paint_translation_shell(const TranslationStrings& strings, const ShellSnapshot& snapshot,
                                              const ToolWindowColors& colors, FontStore& fonts);
// The same over a layout made already.
std::optional<Pixmap> paint_translation_shell_layout(const TranslationLayout& layout, const ShellSnapshot& snapshot,
                                                     const ToolWindowColors& colors, FontStore& fonts);

}  // namespace tavn
