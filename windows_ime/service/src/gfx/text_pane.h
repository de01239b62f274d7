// SPDX-License-Identifier: Apache-2.0
#pragma once
// The scrolling text panes of the translation and batch OCR windows: the laid-out text with its
// selection, the placeholder of an empty pane, the focus border and the scroll thumbs, painted
// into the pane's own picture. The window builds the state afresh for every paint.
#include <cstdint>
#include <optional>
#include <string>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/text_block.h"
#include "gfx/theme_palette.h"
#include "gfx/tool_labels.h"

namespace tavn {

inline constexpr std::uint8_t kDraggingHorizontalThumb = 0;
inline constexpr std::uint8_t kDraggingVerticalThumb = 1;
inline constexpr std::uint8_t kDraggingNoThumb = 2;

struct TextPaneState {
  std::string placeholder;                // shown while the pane has no visible text
  std::optional<TextBlockLayout> layout;  // in content coordinates
  float scroll_x = 0.0F;                  // content pixels hidden at the left and top
  float scroll_y = 0.0F;
  float max_scroll_x = 0.0F;  // content size minus viewport size
  float max_scroll_y = 0.0F;
  std::uint8_t dragging_thumb = kDraggingNoThumb;
  bool focused = false;
  bool select_all = false;
};

// A scrollbar's track or thumb: from start for length along its axis, at cross for thickness
// across it, in the pane's pixels.
struct ScrollSpan {
  float start = 0.0F;
  float cross = 0.0F;
  float thickness = 0.0F;
  float length = 0.0F;
  friend bool operator==(const ScrollSpan&, const ScrollSpan&) = default;
};

struct PaneScrollbar {
  ScrollSpan track;
  ScrollSpan thumb;
  friend bool operator==(const PaneScrollbar&, const PaneScrollbar&) = default;
};

// An axis has a bar only while the pane is at least a pixel long on it and can scroll by more
// than half a pixel.
struct PaneScrollbars {
  std::optional<PaneScrollbar> vertical;
  std::optional<PaneScrollbar> horizontal;
  friend bool operator==(const PaneScrollbars&, const PaneScrollbars&) = default;
};

// The bars of a pane of width × height at scale s: what the painter draws, the window hit-tests
// and a thumb drag follows.
PaneScrollbars text_pane_scrollbars(const TextPaneState& pane, float width, float height, float s);

// A press on a bar: the axis it took (kDraggingVerticalThumb or kDraggingHorizontalThumb) and the
// point of the thumb it holds, from the thumb's start.
struct ThumbGrab {
  std::uint8_t axis = kDraggingNoThumb;
  float grab = 0.0F;
  friend bool operator==(const ThumbGrab&, const ThumbGrab&) = default;
};

// The bar a press at (x, y) lands on, the vertical one first: inside its track along the axis and
// within slop of its thickness across it. On the thumb the press holds the thumb where it is;
// elsewhere on the track it holds the thumb's middle, so the thumb jumps under the pointer.
// along_slop widens the track past its ends as well.
std::optional<ThumbGrab> grab_scroll_thumb(const PaneScrollbars& bars, float x, float y, float slop,
                                           float along_slop = 0.0F);

// The scroll, within [0, range], that puts the grabbed point of the thumb under the pointer.
float dragged_scroll(const PaneScrollbar& bar, float pointer, float grab, float range);

struct ScrollThumbs {
  std::optional<PixelBox> vertical;
  std::optional<PixelBox> horizontal;
  friend bool operator==(const ScrollThumbs&, const ScrollThumbs&) = default;
};

// The thumbs of text_pane_scrollbars as boxes.
ScrollThumbs text_pane_thumbs(const TextPaneState& pane, float width, float height, float s);

// The layout's lines shifted by (dx, dy): horizontal lines on a baseline 0.9 × font size below
// their top, traditional Mongolian columns top to bottom with the letters' tops to the right.
// Lines entirely above the target or starting below it are not drawn.
void draw_text_block(Pixmap& target, FontStore& store, const TextBlockLayout& layout, float dx, float dy,
                     const Color& colour);

// Paints the whole target, which is the pane's picture. s: the window's dpi (at least 96) ÷ 96;
// clear: the window background behind the rounded corners.
void paint_text_pane(Pixmap& target, const TextPaneState& pane, float s, const Color& clear,
                     const ToolWindowColors& colors, FontStore& store);

}  // namespace tavn
