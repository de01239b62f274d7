// SPDX-License-Identifier: Apache-2.0
#include "window/frame_overlays.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "layout/dip.h"
#include "layout/text_fitting.h"
#include "paint/paint_colors.h"
#include "paint/primitives.h"
#include "paint/text_drawing.h"

namespace tavn::settings_window {
namespace {

using settings_layout::px;
using settings_layout::Rect;

// The close button's red, and the deeper red while it is held; opaque in both themes.
constexpr Color kCloseHover{196.0F / 255.0F, 43.0F / 255.0F, 28.0F / 255.0F, 1.0F};
constexpr Color kClosePressed{200.0F / 255.0F, 60.0F / 255.0F, 49.0F / 255.0F, 1.0F};
constexpr Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};

constexpr std::size_t kCloseIndex = 2;

std::uint32_t button_index(CaptionButton button) {
  switch (button) {
    case CaptionButton::minimize:
      return 0;
    case CaptionButton::maximize:
      return 1;
    case CaptionButton::close:
      return 2;
    case CaptionButton::none:
      break;
  }
  return kNoCaptionButton;
}

Rect grown(const Rect& r, float by) { return {r.x - by, r.y - by, r.width + 2.0F * by, r.height + 2.0F * by}; }

}  // namespace

std::uint32_t caption_state_word(bool maximized, bool inactive, const CaptionButtons& caption) {
  std::uint32_t word = 0;
  if (maximized) word |= kCaptionMaximized;
  if (inactive) word |= kCaptionInactive;
  word |= button_index(caption.hovered()) << 16;
  word |= button_index(caption.pressed()) << 24;
  return word;
}

std::uint32_t caption_state_word(const SettingsWindowState& state) {
  return caption_state_word(state.maximized, state.inactive, state.caption);
}

void paint_caption_buttons(Pixmap& target, const settings_layout::PageLayout& layout, std::uint32_t caption_state,
                           float scale, const ToolWindowColors& colours) {
  constexpr std::array kGlyphs = {settings_paint::CaptionGlyph::Minimize, settings_paint::CaptionGlyph::Maximize,
                                  settings_paint::CaptionGlyph::Close};
  const bool maximized = (caption_state & kCaptionMaximized) != 0;
  const bool inactive = (caption_state & kCaptionInactive) != 0;
  const std::uint32_t hovered = (caption_state >> 16) & 0xFFU;
  const std::uint32_t pressed = (caption_state >> 24) & 0xFFU;
  const Color& glyph = inactive ? settings_paint::secondary_text(colours) : settings_paint::text(colours);
  for (std::size_t i = 0; i < kGlyphs.size(); ++i) {
    const Rect& button = layout.caption_buttons[i];
    // A button held down shows its pressed background only while the pointer is still on it.
    const bool is_hovered = hovered == i;
    const bool is_pressed = is_hovered && pressed == i;
    if (is_hovered) {
      if (i == kCloseIndex) {
        settings_paint::fill_box(target, button, is_pressed ? kClosePressed : kCloseHover);
      } else {
        settings_paint::fill_box(target, button,
                                 is_pressed ? settings_paint::track(colours) : settings_paint::field(colours));
      }
    }
    const Color& colour = i == kCloseIndex && is_hovered ? kWhite : glyph;
    settings_paint::draw_caption_glyph(target, kGlyphs[i], maximized, button, colour, scale);
  }
}

FocusRingOutline focus_ring_outline(std::span<const Rect> navigation_entries, const Rect& focused, float scale) {
  Rect ring = focused;
  float radius = std::min(focused.height / 2.0F, px(8, scale));
  if (std::ranges::find(navigation_entries, focused) != navigation_entries.end()) {
    // The entry's selection pill, which the navigation painter draws inset in the entry.
    const float side = px(10, scale);
    const float top = px(3, scale);
    ring = {focused.x + side, focused.y + top, focused.width - 2.0F * side, focused.height - 2.0F * top};
    radius = px(9, scale);
  }
  const float gap = px(3, scale);
  return {grown(ring, gap), radius + gap, px(2, scale)};
}

void paint_focus_ring(Pixmap& target, std::span<const Rect> navigation_entries, const Rect& focused, float scale,
                      const Color& colour) {
  const FocusRingOutline ring = focus_ring_outline(navigation_entries, focused, scale);
  settings_paint::stroke_rounded_rect(target, ring.box, ring.radius, ring.width, colour);
}

std::optional<RecordingBadge> recording_badge(FontStore& fonts, const settings_layout::PageLayout& layout,
                                              std::uint64_t row, std::string_view text, float scale) {
  const auto key_box = std::ranges::find_if(layout.items, [row](const settings_layout::HitItem& item) {
    return item.kind == settings_layout::HitKind::ShortcutHit && item.row == row;
  });
  if (key_box == layout.items.end()) return std::nullopt;
  const Rect& area = key_box->rect;
  // The layout's rectangles are already scrolled: the viewport is the visible part of the page.
  const Rect& viewport = layout.body_rect;
  if (area.bottom() < viewport.y || area.y > viewport.bottom()) return std::nullopt;

  const float font_size = px(12, scale);
  // text_width itself falls back to the per-character estimate when no font measures the text.
  const float text_width = settings_layout::text_width(fonts, text, font_size, 0);
  const float width = std::min(std::ceil(text_width + 2.0F * px(10, scale)), area.width);
  const float left = layout.rtl ? area.x : area.right() - width;
  const float middle = area.y + area.height / 2.0F;
  return RecordingBadge{{left, area.y, width, area.height},
                        font_size,
                        left + std::round((width - text_width) / 2.0F),
                        settings_paint::centred_baseline(fonts, text, font_size, middle)};
}

void paint_recording_badge(Pixmap& target, FontStore& fonts, const settings_layout::PageLayout& layout,
                           std::uint64_t row, std::string_view text, float scale, const ToolWindowColors& colours) {
  const std::optional<RecordingBadge> badge = recording_badge(fonts, layout, row, text, scale);
  if (!badge) return;
  const float radius = px(6, scale);
  settings_paint::fill_rounded_rect(target, badge->box, radius, settings_paint::card(colours));
  settings_paint::stroke_rounded_rect(target, badge->box, radius, px(1.5F, scale), settings_paint::accent(colours));
  settings_paint::draw_text_at(target, fonts, text, badge->text_x, badge->baseline, badge->font_size,
                               settings_paint::accent(colours));
}

}  // namespace tavn::settings_window
