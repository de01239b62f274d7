// SPDX-License-Identifier: Apache-2.0
#include "gfx/candidate_cell.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "gfx/bubble_outline.h"
#include "gfx/candidate_skins.h"
#include "gfx/candidate_surface.h"
#include "gfx/fill_path_gradient.h"
#include "gfx/paint.h"
#include "gfx/picture_size.h"
#include "gfx/rounded_rect.h"

namespace tavn {
namespace {

// Paints the background of one cell, straight onto the target for a plain skin or through a canvas
// of its own for a bubble. The bubble route moves the cell into canvas coordinates, settles the
// colours and sizes that depend on its state in one BubbleLook, paints from back to front and then
// draws the canvas onto the target once. The body's outline and the band mask made from it are
// shared by the rim stroke, the sheen and the ornament, so both must exist before those layers. A
// layer that cannot be made is dropped, along with those that depend on it.
constexpr Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr Color kTransparent{0.0F, 0.0F, 0.0F, 0.0F};
constexpr std::uint32_t kWhiteRgb = 0xFFFFFF;
constexpr std::uint32_t kBlackRgb = 0x000000;

// std::clamp hands a NaN back unchanged, so it is turned into 0 first; infinities clamp to 0 or 1.
float unit(float v) { return std::isnan(v) ? 0.0F : std::clamp(v, 0.0F, 1.0F); }

// Packs to 0x00RRGGBB, the form mix_toward works on. Alpha is dropped here.
std::uint32_t rgb_of(const Color& c) {
  return (std::uint32_t{color_byte(c.r)} << 16) | (std::uint32_t{color_byte(c.g)} << 8) | std::uint32_t{color_byte(c.b)};
}

// 0x336699 gives 51/255, 102/255 and 153/255, that is 0.2, 0.4 and 0.6, with alpha 1.
Color opaque_color(std::uint32_t rgb) {
  const auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xFFU) / 255.0F; };
  return {channel(16), channel(8), channel(0), 1.0F};
}

// `from` moved t of the way to `to`, opaque, with the palettes' own arithmetic. A channel outside
// 0..1 (a palette put together by hand) is clamped, channel by channel, rather than taken as a
// fault: painting a cell never stops the program.
Color moved_toward(const Color& from, std::uint32_t to, float t) { return opaque_color(mix_toward(rgb_of(from), to, t)); }
// Both colours lose their alpha on the way through rgb_of, so a translucent one mixes as if it
// were opaque.
Color moved_toward(const Color& from, const Color& to, float t) { return moved_toward(from, rgb_of(to), t); }

Paint solid(Color colour) { return Paint{colour, BlendMode::SourceOver, true}; }

void paint_plain_cell(Pixmap& target, const PixelRect& cell, const ThemeColors& theme, float s,
                      std::uint8_t radius_byte, bool selected, bool hovered) {
  if (!selected && !hovered) return;
  // The inset is taken off on all four sides: an inset of 2 at scale 1.5 starts the highlight 3
  // pixels in and makes it 6 pixels narrower and lower than the cell.
  const float inset = skin_spec().surface.selection.inset * s;
  const float x = cell.x + inset;
  const float y = cell.y + inset;
  const float w = cell.w - 2.0F * inset;
  const float h = cell.h - 2.0F * inset;
  const float radius = static_cast<float>(radius_byte) * s;
  const std::optional<Path> highlight = rounded_rect_path(x, y, w, h, radius);
  if (selected) {
    if (highlight) {
      const std::array<GradientStop, 2> shades = {{{0.0F, theme.selection_top}, {1.0F, theme.selection_bottom}}};
      // The gradient runs over the highlight's own height, so its end colours fall on the
      // highlight's edges, not on the cell's. Without a gradient the flat accent still marks the
      // selection.
      if (auto gradient = vertical_gradient(y, y + h, shades)) {
        fill_path(target, *highlight, Paint{std::move(*gradient), BlendMode::SourceOver, true});
      } else {
        fill_path(target, *highlight, solid(theme.accent));
      }
    }
    // The highlight line is one pixel wide, so centring it half a pixel in keeps it within the
    // fill's edge. The radius shrinks by the same half pixel to keep the two corners concentric.
    paint_inner_highlight(target, PixelRect{x + 0.5F, y + 0.5F, w - 1.0F, h - 1.0F}, std::max(0.0F, radius - 0.5F),
                          theme.selection_highlight);
    return;
  }
  if (highlight) fill_path(target, *highlight, solid(at_alpha(theme.accent, unit(theme.hover))));
}

// The body rectangle of a bubble in canvas pixels.
struct Body {
  float x = 0.0F;
  float y = 0.0F;
  float w = 0.0F;
  float h = 0.0F;
  float right() const { return x + w; }
  float bottom() const { return y + h; }
  // Rect takes edges, unlike PixelRect, which takes a width and a height.
  Rect rect() const { return {x, y, right(), bottom()}; }
  // Nothing is clamped: shrinking by more than half a side leaves a negative size for the outline
  // code to deal with.
  Body shrunk(float by) const { return {x + by, y + by, w - 2.0F * by, h - 2.0F * by}; }
};

std::optional<Path> outline_of(const Body& body, const BubbleSpec& bubble, float s) {
  return bubble_outline(body.x, body.y, body.w, body.h, bubble, s);
}

// The outline of the body shrunk by `by` pixels on every side, its corner radius reduced as much
// (never below 0).
std::optional<Path> inner_outline(const Body& body, float by, const BubbleSpec& bubble, float s) {
  BubbleSpec smaller = bubble;
  // `by` is in pixels and the radius in DIPs, hence the division: radius 8 shrunk by 3 pixels at
  // scale 1.5 becomes 8 - 2 = 6.
  if (by > 0.0F) smaller.radius = std::max(0.0F, bubble.radius - by / s);
  return outline_of(body.shrunk(by), smaller, s);
}

// What the layers of one bubble share, filled in by paint_bubble_cell. The theme and the spec are
// held by reference, so a look must not outlive the call that made it.
struct BubbleLook {
  const ThemeColors& theme;
  const BubbleSpec& bubble;
  float s = 1.0F;
  bool selected = false;
  bool hovered = false;
  Color gloss;
  Color rim;
  float tail = 0.0F;      // the tail's height, as the outline takes it
  float hairline = 1.0F;  // never thinner than a pixel
};

void paint_back_sheet(Pixmap& canvas, const Body& body, const BubbleLook& look) {
  const float s = look.s;
  // Shifted 2 DIPs right and down at the body's full width, so it shows past the body painted over
  // it later. The tail's height is taken off to end the sheet near the body proper rather than the
  // tail's tip.
  const auto sheet = rounded_rect_path(body.x + 2.0F * s, body.y + 2.0F * s, body.w, body.h - look.tail, 4.0F * s);
  if (!sheet) return;
  fill_path(canvas, *sheet, solid(moved_toward(look.theme.border, look.theme.accent, look.selected ? 0.5F : 0.22F)));
  stroke_path(canvas, *sheet, at_alpha(look.theme.dark ? kWhite : look.theme.accent, 0.36F), look.hairline);
}

void paint_body_fill(Pixmap& canvas, const Body& body, const Path& outline, const BubbleLook& look) {
  const ThemeColors& theme = look.theme;
  std::array<GradientStop, 3> stops;
  if (look.selected) {
    stops = {{{0.0F, theme.selection_top}, {0.5F, theme.accent}, {1.0F, theme.selection_bottom}}};
  } else {
    // In the resting look resting_opacity is the share of the mix towards white or black, not an
    // alpha: the result is opaque. A hovered cell takes hover_fill as it stands for its top
    // colour.
    const Color q = look.hovered ? theme.hover_fill
                                 : moved_toward(theme.bg, theme.dark ? kBlackRgb : kWhiteRgb,
                                                unit(look.bubble.resting_opacity));
    stops = {{{0.0F, q}, {0.5F, moved_toward(q, theme.border, 0.08F)}, {1.0F, moved_toward(q, theme.border, 0.16F)}}};
  }
  fill_path_gradient(canvas, outline, body.rect(), stops);
}

// The band just inside the bubble's edge that the rim light and the ornament keep to: the
// outline's coverage less that of the outline shrunk by d.
std::optional<Mask> rim_band(const Pixmap& canvas, const Body& body, const Path& outline, const BubbleLook& look) {
  auto band = Mask::create(canvas.width(), canvas.height());
  auto inner_cover = Mask::create(canvas.width(), canvas.height());
  if (!band || !inner_cover) return std::nullopt;
  fill_mask(*band, outline, true);
  const float edge = look.bubble.edge_inset * look.s;
  // The band takes at most a fifth of either side, so at least 60% of the width and height stays
  // inside it. An edge of 4 pixels on a 30 × 15 body gives min(4, 6, 3) = 3.
  const float d = std::max(0.0F, std::min({edge, 0.2F * body.w, 0.2F * body.h}));
  if (const auto inner = inner_outline(body, d, look.bubble, look.s)) fill_mask(*inner_cover, *inner, true);
  std::span<std::uint8_t> out = band->bytes();
  std::span<const std::uint8_t> cut = inner_cover->bytes();
  // Both masks have the canvas's size, so one index serves both. The comparison stops the byte
  // from wrapping: 200 less 60 is 140, but 60 less 200 must give 0, not 116.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = out[i] > cut[i] ? static_cast<std::uint8_t>(out[i] - cut[i]) : 0;
  return band;
}

std::optional<Path> line_path(Point from, Point to) {
  PathBuilder path;
  path.move_to(from.x, from.y);
  path.line_to(to.x, to.y);
  return std::move(path).finish();
}

// Takes the optional as the path builders return it, so a path that could not be made costs only
// its own stroke.
void stroke_if(Pixmap& canvas, const std::optional<Path>& path, Color colour, float width, const Mask& band) {
  if (path) stroke_path(canvas, *path, colour, width, &band);
}

void paint_cloud_ornament(Pixmap& canvas, const Body& body, const Path& outline, const BubbleLook& look,
                          const Mask& band) {
  const float s = look.s;
  // Two pixels at every scale: the soft halo stays a halo on large screens too.
  stroke_path(canvas, outline, at_alpha(kWhite, look.theme.dark ? 0.24F : 0.72F), 2.0F, &band);
  // The line is 3 DIPs thick and centred 2.5 above the lowest edge, so it covers 1 to 4 DIPs above
  // it. At scale 2 that is 2 to 8 pixels.
  const float y = body.bottom() - 2.5F * s;
  stroke_if(canvas, line_path({body.x, y}, {body.right(), y}), look.rim, 3.0F * s, band);
}

void paint_glass_ornament(Pixmap& canvas, const Body& body, const Path& outline, const BubbleLook& look,
                          const Mask& band) {
  const float s = look.s;
  stroke_path(canvas, outline, at_alpha(kWhite, look.theme.dark ? 0.6F : 0.95F), 3.2F * s, &band);
  stroke_if(canvas, inner_outline(body, 1.8F * s, look.bubble, s), look.rim, 0.75F * s, band);
  // A slanted streak of light across the glass, leaning to the left as it goes down.
  const float a = body.x + 0.18F * body.w;
  // The lean follows the height, so the foot of the streak can fall outside the body: at 40 × 30
  // it starts 7.2 - 11.4 = -4.2 from the left edge. The band mask cuts that off and leaves the
  // streak only where it crosses the rim.
  const float lean = 0.38F * body.h;
  PathBuilder streak;
  streak.move_to(a, body.y);
  streak.line_to(a + 3.0F * s, body.y);
  streak.line_to(a + 3.0F * s - lean, body.bottom());
  streak.line_to(a - lean, body.bottom());
  streak.close();
  if (const auto path = std::move(streak).finish()) fill_path(canvas, *path, solid(look.gloss), FillRule::NonZero, {}, &band);
  const float corner = look.bubble.ornament_size * s;
  stroke_if(canvas, line_path({body.right() - corner, body.y + 0.65F * s}, {body.right() - 0.65F * s, body.y + corner}),
            look.gloss, look.hairline, band);
}

void paint_paper_ornament(Pixmap& canvas, const Body& body, const BubbleLook& look, const Mask& band) {
  const float s = look.s;
  const ThemeColors& theme = look.theme;
  // The folded corner under the cut one.
  const float f = std::min({look.bubble.ornament_size * s, 0.18F * body.w, 0.2F * body.h});
  PathBuilder fold;
  // A triangle with its right angle at the inner point (right - f, y + f); closing it draws the
  // long side across the cut corner.
  fold.move_to(body.right() - f, body.y);
  fold.line_to(body.right() - f, body.y + f);
  fold.line_to(body.right(), body.y + f);
  fold.close();
  if (const auto path = std::move(fold).finish()) {
    const Color paper = at_alpha(look.selected ? theme.accent_text : kWhite, theme.dark ? 0.17F : 0.42F);
    fill_path(canvas, *path, solid(paper), FillRule::NonZero, {}, &band);
    stroke_path(canvas, *path, look.rim, 0.65F * s, &band);
  }
  // Stitches above the tail, one dash every 8 DIPs between the corners.
  const float y = body.bottom() - look.tail - 1.2F * s;
  const float first = body.x + look.bubble.radius * s;
  const float end = body.right() - look.bubble.radius * s;
  const float step = 8.0F * s;
  // With a zero or negative step u would never reach `end`, and the loop below has no other way
  // out.
  if (!(step > 0.0F) || !std::isfinite(step)) return;
  PathBuilder stitches;
  // Counted rather than summed, so that a step lost in a large coordinate cannot stall the walk.
  for (std::uint64_t n = 0;; ++n) {
    const float u = first + static_cast<float>(n) * step;
    // A dash is kept only if its whole 4 DIPs fit. From 10 to 50 at scale 1 they start at 10, 18,
    // 26, 34 and 42; the next would need 54. Written as a negation, the test also stops on NaN.
    if (!(u + 4.0F * s < end)) break;
    stitches.move_to(u, y);
    stitches.line_to(u + 4.0F * s, y - 0.25F * s);
  }
  if (const auto path = std::move(stitches).finish()) stroke_path(canvas, *path, look.rim, 0.5F * s, &band);
}

void paint_bubble(Pixmap& canvas, const Body& body, const BubbleLook& look) {
  const BubbleStyle style = look.bubble.style;
  if (style == BubbleStyle::Paper) paint_back_sheet(canvas, body, look);
  const auto outline = outline_of(body, look.bubble, look.s);
  if (!outline) return;
  paint_body_fill(canvas, body, *outline, look);
  const auto band = rim_band(canvas, body, *outline, look);
  if (!band) return;
  const ThemeColors& theme = look.theme;
  // The stroke is centred on the outline, and the band holds no coverage outside it, so only the
  // inner half of the line shows.
  stroke_path(canvas, *outline, at_alpha(look.selected ? theme.accent : theme.border, 0.95F), look.hairline, &*band);
  const Body sheen_body = body.shrunk(0.65F * look.s);
  if (const auto sheen = outline_of(sheen_body, look.bubble, look.s)) {
    const std::array<GradientStop, 4> stops = {{{0.0F, look.gloss},
                                                {0.34F, at_alpha(kWhite, 0.13F)},
                                                {0.75F, kTransparent},
                                                {1.0F, at_alpha(theme.accent, 0.18F)}}};
    fill_path_gradient(canvas, *sheen, sheen_body.rect(), stops, &*band);
  }
  switch (style) {
    case BubbleStyle::Cloud:
      paint_cloud_ornament(canvas, body, *outline, look, *band);
      break;
    case BubbleStyle::Glass:
      paint_glass_ornament(canvas, body, *outline, look, *band);
      break;
    case BubbleStyle::Paper:
      paint_paper_ornament(canvas, body, look, *band);
      break;
  }
}

// Whether v, already whole, can be a pixel offset.
bool fits_int(float v) { return v >= -2147483648.0F && v < 2147483648.0F; }

void paint_bubble_cell(Pixmap& target, const PixelRect& cell, const ThemeColors& theme, const BubbleSpec& bubble,
                       float s, bool selected, bool hovered) {
  const float edge = bubble.edge_inset * s;
  const float body_w = cell.w - 2.0F * edge;
  const float body_h = cell.h - 2.0F * edge;
  // Negated so that a NaN size is refused as well as a size of 0 or less.
  if (!(body_w > 0.0F) || !(body_h > 0.0F)) return;
  // The cell's own pixels: the masks are only as large as the cell and nothing beyond it changes.
  const float origin_x = std::floor(cell.x);
  const float origin_y = std::floor(cell.y);
  // Converting a float outside int's range is undefined, so this has to come before the casts in
  // draw_pixmap's arguments. NaN fails both comparisons and is refused too.
  if (!fits_int(origin_x) || !fits_int(origin_y)) return;
  // Measured from the floored origin, so partly covered pixels count: x 10.4 and width 20 give an
  // origin of 10 and ceil(20.4) = 21 columns.
  const auto size = picture_size_at_least_one(std::ceil(cell.x + cell.w - origin_x), std::ceil(cell.y + cell.h - origin_y));
  if (!size) return;
  auto canvas = Pixmap::create(size->width, size->height);
  if (!canvas) return;
  BubbleLook look{theme, bubble, s, selected, hovered && !selected, {}, {}, 0.0F, std::max(s, 1.0F)};
  look.gloss = at_alpha(kWhite, selected ? 0.65F : (theme.dark ? 0.32F : 0.92F));
  look.rim = at_alpha(selected ? theme.accent_text : theme.accent, 0.34F);
  // Only whole pixels were taken off, so the body keeps the cell's fraction of a pixel and lands
  // exactly where the cell is once the canvas is drawn at the whole origin.
  const Body body{cell.x + edge - origin_x, cell.y + edge - origin_y, body_w, body_h};
  // Capped at a sixth of the body: a tail of 6 DIPs at scale 1.5 is 9 pixels, but a body 36 high
  // allows 6. The back sheet and the stitches are placed by this value, so it has to agree with
  // the outline's own tail.
  look.tail = std::min(bubble.tail_height * s, body.h / 6.0F);
  paint_bubble(*canvas, body, look);
  draw_pixmap(target, static_cast<int>(origin_x), static_cast<int>(origin_y), *canvas);
}

}  // namespace

// radius_byte matters only to a plain cell; a bubble takes its corner radius from its spec.
void paint_candidate_cell(Pixmap& target, const PixelRect& cell, const ThemeColors& theme, float s,
                          std::uint8_t radius_byte, bool selected, bool hovered) {
  if (theme.bubble) {
    paint_bubble_cell(target, cell, theme, *theme.bubble, s, selected, hovered);
  } else {
    paint_plain_cell(target, cell, theme, s, radius_byte, selected, hovered);
  }
}

}  // namespace tavn
