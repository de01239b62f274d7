// SPDX-License-Identifier: Apache-2.0
#include "gfx/status_bar_painter.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gfx/backdrop_catalog.h"
#include "gfx/backdrop_images.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"
#include "gfx/status_bar_icons.h"
#include "gfx/status_bar_layout.h"
#include "gfx/text_draw.h"
#include "gfx/text_shaping.h"
#include "ime_core/base/poison_lock.h"

namespace tavn {
namespace {

// Paints the status bar into a new pixmap in a fixed order: the surface, the handle's dots, then
// each item over them. Positions come from the layout, which is computed first and whose items are
// handed to the caller after painting, so hit-testing uses the boxes that were drawn. Rendered
// backdrops are kept in a single process-wide entry behind a mutex. This enum indexes the colour
// array, so its order must match both StatusBarColors and the list built in `status_bar_colors`.
enum Colour : std::size_t { kBackground, kBorder, kForeground, kPillFill, kPillText, kHandle, kHoverFill, kPressedFill };

// Fill of the square that replaces the microphone during recording, for light and dark bars.
// Channels are fractions of 255: 0.72549 is 185.
constexpr Color kRecordingLight{0.72549F, 0.172549F, 0.2F, 1.0F};
constexpr Color kRecordingDark{1.0F, 0.45098F, 0.470588F, 1.0F};

// Nearby bar widths share one rendering of their backdrop.
struct BackdropEntry {
  Backdrop backdrop = Backdrop::None;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  SharedPixmap picture;
};

// Holds one rendering, so two bars that differ in backdrop, rounded width or height replace each
// other's picture on every paint.
PoisonMutex<BackdropEntry>& backdrop_entry() {
  static PoisonMutex<BackdropEntry> entry;
  return entry;
}

// The rendering may be wider than the bar, so its width travels with it for centring.
struct BarBackdrop {
  SharedPixmap picture;
  std::uint32_t render_width = 0;
};

// Returns nothing for a backdrop the catalogue lacks, a lock that can't be taken or a failed
// rendering; the caller then paints a plain background.
std::optional<BarBackdrop> bar_backdrop(Backdrop backdrop, float s, PictureSize picture) {
  const BackdropItem* item = find_backdrop(backdrop_catalog(), backdrop);
  if (item == nullptr) return std::nullopt;
  // Bars up to 720 units wide share one width. Wider ones round up to a multiple of 160 units: at
  // scale 1, a bar of 730 pixels uses 800 and one of 801 uses 960. The step is kept at 1 or more
  // because it is a divisor.
  std::uint32_t width = saturating_side(std::round(720.0F * s));
  if (picture.width > width) {
    const std::uint32_t step = std::max(saturating_side(std::round(160.0F * s)), 1U);
    width = (picture.width + step - 1) / step * step;
  }
  auto entry = backdrop_entry().lock();
  if (!entry) return std::nullopt;
  BackdropEntry& cached = **entry;
  // The focus and strip values are not part of the key because they come from the catalogue item
  // that the backdrop selects.
  if (!(cached.picture && cached.backdrop == backdrop && cached.width == width && cached.height == picture.height)) {
    SharedPixmap rendered = render_vector_backdrop(backdrop, width, picture.height, item->focus_x, item->strip_y);
    // Returning before the assignment leaves the earlier entry in place when rendering fails.
    if (!rendered) return std::nullopt;
    cached = {backdrop, width, picture.height, std::move(rendered)};
  }
  return BarBackdrop{cached.picture, width};
}

void paint_surface(Pixmap& target, const StatusBarInput& input, const StatusBarLayout& layout) {
  const StatusBarSpec& bar = backdrop_catalog().status_bar;
  const float w = layout.width;
  const float h = layout.metrics.height;
  const float radius = bar.corner_radius * layout.metrics.s;
  const Color background = input.colors[kBackground];
  const std::optional<Path> clip = rounded_rect_path(0, 0, w, h, radius);
  std::optional<BarBackdrop> backdrop;
  // The backdrop needs the rounded outline as its clip, so without a clip path the bar falls
  // through to the plain fill.
  if (clip) backdrop = bar_backdrop(input.backdrop, layout.metrics.s, layout.picture);
  std::optional<Mask> mask;
  if (backdrop) mask = Mask::create(target.width(), target.height());
  if (backdrop && mask) {
    fill_mask(*mask, *clip, true);
    // Centres the wider rendering: a 720 pixel backdrop behind a 500 pixel bar is shifted left by
    // 110. The rendered width is never rounded below the bar's, which keeps this unsigned
    // subtraction from wrapping.
    const auto offset = static_cast<int>((backdrop->render_width - layout.picture.width) / 2);
    draw_pixmap(target, -offset, 0, *backdrop->picture, 1.0F, BlendMode::SourceOver, FilterQuality::Nearest, {},
                &*mask);
    float tint = input.dark ? bar.tint_dark : bar.tint_light;
    // A tint that is not finite becomes 0 before it is used as alpha, since clamp would pass a NaN
    // through.
    tint = std::isfinite(tint) ? std::clamp(tint, 0.0F, 1.0F) : 0.0F;
    fill_rounded_rect_quad(target, 0, 0, w, h, radius, at_alpha(background, tint));
    if (!input.dark && bar.highlight > 0.0F) {
      // The highlight starts at y = 1, below the one pixel border, and is at least one pixel thick
      // at small scales.
      const float line = std::max(std::round(layout.metrics.s), 1.0F);
      fill_rect(target, {0, 1, w, 1 + line}, Paint{Color{1, 1, 1, std::min(bar.highlight, 1.0F)}}, {}, &*mask);
    }
  } else {
    fill_rounded_rect_quad(target, 0, 0, w, h, radius, background);
  }
  // Inset by half a pixel so the one pixel stroke covers whole pixels instead of straddling two
  // rows or columns.
  if (const auto border = rounded_rect_path(0.5F, 0.5F, w - 1, h - 1, radius)) {
    stroke_path(target, *border, Paint{input.colors[kBorder]}, Stroke{1.0F, 4.0F, LineCap::Butt, LineJoin::Miter});
  }
}

void paint_handle(Pixmap& target, const StatusBarInput& input, const StatusBarLayout& layout) {
  const float s = layout.metrics.s;
  const float cx = (layout.handle_left + layout.handle_right) / 2.0F;
  const float middle = layout.metrics.height / 2.0F;
  // Three rows of two dots around the handle's centre. Each dot is a square of side 2s with corner
  // radius s, which makes it a circle.
  for (const float dy : {-5.0F * s, 0.0F, 5.0F * s}) {
    for (const float dx : {-2.5F * s, 2.5F * s}) {
      fill_rounded_rect_quad(target, cx + dx - s, middle + dy - s, 2.0F * s, 2.0F * s, s, input.colors[kHandle]);
    }
  }
}

void paint_item(Pixmap& target, FontStore& store, const StatusBarInput& input, const StatusBarLayout& layout,
                const StatusItem& item) {
  const float s = layout.metrics.s;
  const float t = layout.metrics.text_size;
  const float h = layout.metrics.height;
  const auto kind = static_cast<std::uint8_t>(item.kind);
  // While the voice result is being finished, the button gets no hover or pressed fill, and its
  // icon and caption take the handle's colour.
  const bool finishing_voice = item.kind == StatusItemKind::Voice && input.voice == StatusBarVoice::Finishing;
  const bool pressed = kind == input.pressed_kind;
  const bool hovered = input.hover_kind != kNoStatusItem && kind == input.hover_kind;
  if ((pressed || hovered) && !finishing_voice) {
    // Pressed wins when the item is both pressed and hovered.
    fill_rounded_rect_quad(target, item.x + 1, item.y + 3.0F * s, item.width - 2, item.height - 6.0F * s, 6.0F * s,
                           input.colors[pressed ? kPressedFill : kHoverFill]);
  }
  const Color foreground = input.colors[kForeground];
  if (item.kind == StatusItemKind::Label) {
    const StatusBarLabel label = status_bar_label(input);
    // Language, size and weight must equal those used in the layout, or the label may outgrow its
    // box.
    const float w = shaped_text_width(store, label.chain, label.text, t, false, 2);
    draw_text_run(target, store, label.chain, label.text, item.x + (item.width - w) / 2.0F, 0.66F * h, t, foreground,
                  false, 2);
    return;
  }
  if (item.kind == StatusItemKind::Punctuation) {
    const std::string_view text = input.chinese_punct ? "，。" : ",.";
    // Measures the pair shown now, whereas the layout reserved room for the Chinese pair, so
    // either pair is centred in the same box.
    const float q = shaped_text_width(store, Language::Zh, text, 1.1F * t, false, 0);
    const StatusBarSpec& bar = backdrop_catalog().status_bar;
    Color colour = foreground;
    if (input.chinese_punct) {
      fill_rounded_rect_quad(target, item.x + 5.0F * s, item.y + (item.height - bar.punct_pill_height * s) / 2.0F,
                             item.width - 10.0F * s, bar.punct_pill_height * s, 6.0F * s, input.colors[kPillFill]);
      colour = input.colors[kPillText];
    }
    draw_text_run(target, store, Language::Zh, text, item.x + (item.width - q) / 2.0F, 0.56F * h, 1.1F * t, colour,
                  false, 0);
    return;
  }
  const float a = std::round(20.0F * s);
  // Icons are drawn on a grid of 18 units, so the rounded 20 unit side is divided by 18.
  const float unit = a / 18.0F;
  // Relies on the enum's numbering: Voice and the kinds after it have captions. A new kind without
  // a caption must be numbered below 5.
  const bool captioned = kind >= 5;
  const float ix = captioned ? item.x + 10.0F * s : item.x + (item.width - a) / 2.0F;
  const float iy = item.y + (item.height - a) / 2.0F;
  const Color icon = finishing_voice ? input.colors[kHandle] : foreground;
  if (item.kind == StatusItemKind::Voice && input.voice == StatusBarVoice::Recording) {
    fill_rounded_rect_quad(target, ix + 0.2F * a, iy + 0.2F * a, 0.6F * a, 0.6F * a, 2.0F * s,
                           input.dark ? kRecordingDark : kRecordingLight);
  } else {
    // The bar's background is passed as the second colour, for the parts of an icon that must
    // stand out from its foreground.
    draw_status_icon(target, kind, ix, iy, unit, s, {icon, input.colors[kBackground]});
  }
  if (!captioned) return;
  const std::string caption = status_caption(input, item.kind);
  const Language language = caption_language(caption);
  draw_text_run(target, store, language, caption, ix + a + 4.0F * s, 0.6F * h, t, icon, written_right_to_left(language), 1);
}

}  // namespace

std::optional<StatusBarPaint> paint_status_bar(const StatusBarInput& input, FontStore& store, bool collapsed,
                                               bool mirrored) {
  std::optional<StatusBarLayout> layout = lay_out_status_bar(input, store, collapsed, mirrored);
  if (!layout) return std::nullopt;
  std::optional<Pixmap> picture = Pixmap::create(layout->picture.width, layout->picture.height);
  if (!picture) return std::nullopt;
  paint_surface(*picture, input, *layout);
  paint_handle(*picture, input, *layout);
  // The items must be painted before the next statement moves them out of the layout.
  for (const StatusItem& item : layout->items) paint_item(*picture, store, input, *layout, item);
  StatusBarPaint paint{std::move(*picture), std::move(layout->items), layout->handle_left, 0.0F, layout->handle_right,
                       layout->metrics.height, layout->picture.width, layout->picture.height};
  return paint;
}

StatusBarColors status_bar_colors(const ToolWindowColors& tool) {
  return {tool.surface_alt, tool.border, tool.text, tool.accent, tool.accent_text, tool.text_muted, tool.hovered,
          tool.pressed};
}

}  // namespace tavn
