// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the settings window draws over a painted page that the page painter knows nothing about:
// the keyboard focus ring, the caption buttons with their hover and pressed backgrounds, and the
// badge on a shortcut row that is recording a new shortcut. Device pixels of the client area.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gfx/font_store.h"
#include "gfx/pixmap.h"
#include "gfx/theme_palette.h"
#include "layout/page_layout.h"
#include "window/caption_buttons.h"
#include "window/window_state.h"

namespace tavn::settings_window {

// The caption state word: bit 0 maximised, bit 8 inactive, bits 16-23 the hovered button and bits
// 24-31 the pressed one (0 minimise, 1 maximise or restore, 2 close, 255 none).
inline constexpr std::uint32_t kCaptionMaximized = 1U << 0;
inline constexpr std::uint32_t kCaptionInactive = 1U << 8;
inline constexpr std::uint32_t kNoCaptionButton = 255;
std::uint32_t caption_state_word(bool maximized, bool inactive, const CaptionButtons& caption);
std::uint32_t caption_state_word(const SettingsWindowState& state);

// The three buttons in the layout's caption rectangles: the hovered one filled, then every glyph.
void paint_caption_buttons(Pixmap& target, const settings_layout::PageLayout& layout, std::uint32_t caption_state,
                           float scale, const ToolWindowColors& colours);

struct FocusRingOutline {
  settings_layout::Rect box;  // the stroke lies inside it
  float radius = 0.0F;
  float width = 0.0F;
  friend bool operator==(const FocusRingOutline&, const FocusRingOutline&) = default;
};

// Around a navigation entry (the focused rectangle equal to one) the ring follows the entry's
// selection pill; around anything else, the rectangle itself.
FocusRingOutline focus_ring_outline(std::span<const settings_layout::Rect> navigation_entries,
                                    const settings_layout::Rect& focused, float scale);
void paint_focus_ring(Pixmap& target, std::span<const settings_layout::Rect> navigation_entries,
                      const settings_layout::Rect& focused, float scale, const Color& colour);

struct RecordingBadge {
  settings_layout::Rect box;
  float font_size = 0.0F;
  float text_x = 0.0F;  // the text's left end
  float baseline = 0.0F;
  friend bool operator==(const RecordingBadge&, const RecordingBadge&) = default;
};

// The badge at the end of the row's key box (its start on a right-to-left page); none when the
// row has no key box or the box lies wholly outside the page viewport.
std::optional<RecordingBadge> recording_badge(FontStore& fonts, const settings_layout::PageLayout& layout,
                                              std::uint64_t row, std::string_view text, float scale);
void paint_recording_badge(Pixmap& target, FontStore& fonts, const settings_layout::PageLayout& layout,
                           std::uint64_t row, std::string_view text, float scale, const ToolWindowColors& colours);

}  // namespace tavn::settings_window
