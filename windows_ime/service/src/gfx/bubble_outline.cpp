// SPDX-License-Identifier: Apache-2.0
#include "gfx/bubble_outline.h"

#include <algorithm>

namespace tavn {
namespace {

// Builds a speech bubble, body and tail together, as one closed path in pixels. bubble_outline
// measures the cell once into a BodyBox and hands it to one of two builders: the cloud for its own
// style, the card for every other. Each builder scales its DIP sizes by s and caps them against
// the box, so features shrink in a small cell.
struct BodyBox {
  float x0 = 0.0F;
  float y0 = 0.0F;
  float x1 = 0.0F;
  float w = 0.0F;
  float h = 0.0F;
  float tail = 0.0F;      // height of the tail
  float bottom = 0.0F;    // where the body ends and the tail begins
  float tail_tip = 0.0F;  // the rectangle's bottom
};

std::optional<Path> card_outline(const BodyBox& b, const BubbleSpec& bubble, float s) {
  // At most half the shorter side of the body without its tail: 18 px asked for on a 60 × 30 body
  // gives 15.
  const float r = std::min(bubble.radius * s, std::min(b.w, b.h - b.tail) / 2.0F);
  const float tail_w = std::min(bubble.tail_width * s, b.w / 4.0F);
  const float tail_x = std::min(b.x0 + std::max(r, bubble.tail_width * s), b.x1 - r);
  // With the cut at most a fifth of the width and the radius at most half, the top edge keeps at
  // least 0.3 of its length; the right edge keeps a sixth of the body's height.
  const float cut = std::min({bubble.ornament_size * s, b.w / 5.0F, (b.h - b.tail) / 3.0F});
  PathBuilder path;
  path.move_to(b.x0 + r, b.bottom);
  path.line_to(tail_x, b.bottom);
  // The tip lies left of the tail's root, so the tail leans left; the next curve returns to the
  // bottom edge at the tail's right end.
  path.quad_to(tail_x + 0.1F * tail_w, b.tail_tip, tail_x - 0.2F * tail_w, b.tail_tip);
  path.quad_to(tail_x + 0.62F * tail_w, b.tail_tip - 0.2F * b.tail, tail_x + tail_w, b.bottom);
  path.line_to(b.x1 - r, b.bottom);
  path.quad_to(b.x1, b.bottom, b.x1, b.bottom - r);
  path.line_to(b.x1, b.y0 + cut);
  path.line_to(b.x1 - cut, b.y0);  // the top right corner is cut diagonally
  path.line_to(b.x0 + r, b.y0);
  path.quad_to(b.x0, b.y0, b.x0, b.y0 + r);
  path.line_to(b.x0, b.bottom - r);
  path.quad_to(b.x0, b.bottom, b.x0 + r, b.bottom);
  path.close();
  return std::move(path).finish();
}

// Offsets are fractions of the capped cw and ch but hang from all four box edges. An ornament size
// of 16 at scale 1 caps cw at 140, so in a 300 px cell the lobes keep that size and the curves
// between them stretch.
std::optional<Path> cloud_outline(const BodyBox& b, const BubbleSpec& bubble, float s) {
  const float cw = std::min(b.w, bubble.ornament_size * 8.75F * s);
  const float ch = std::min(b.h - b.tail, bubble.ornament_size * 4.0F * s);
  const float x0 = b.x0;
  const float x1 = b.x1;
  const float y0 = b.y0;
  const float yb = b.bottom;
  const Point start{x0 + 0.29F * cw, yb - 0.025F * ch};
  PathBuilder path;
  path.move_to(start.x, start.y);
  path.cubic_to(x0 + 0.38F * cw, yb + 0.02F * ch, x1 - 0.38F * cw, yb + 0.02F * ch, x1 - 0.2F * cw, yb - 0.04F * ch);
  path.cubic_to(x1 + 0.05F * cw, yb - 0.01F * ch, x1 + 0.04F * cw, y0 + 0.4F * ch, x1 - 0.1F * cw, y0 + 0.27F * ch);
  path.cubic_to(x1 - 0.1F * cw, y0, x1 - 0.39F * cw, y0 - 0.08F * ch, x0 + 0.48F * cw, y0 + 0.09F * ch);
  path.cubic_to(x0 + 0.35F * cw, y0 - 0.08F * ch, x0 + 0.17F * cw, y0 + 0.02F * ch, x0 + 0.16F * cw, y0 + 0.18F * ch);
  path.cubic_to(x0, y0 + 0.1F * ch, x0, yb - 0.04F * ch, x0 + 0.18F * cw, yb - 0.04F * ch);
  // The tail, down to the tip and back to where the outline began.
  path.quad_to(x0 + 0.19F * cw, b.tail_tip, x0 + 0.16F * cw, b.tail_tip);
  path.quad_to(x0 + 0.24F * cw, b.tail_tip, start.x, start.y);
  path.close();
  return std::move(path).finish();
}

}  // namespace

std::optional<Path> bubble_outline(float x, float y, float w, float h, const BubbleSpec& bubble, float s) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!(w > 0.0F) || !(h > 0.0F)) return std::nullopt;
  BodyBox box;
  box.x0 = x;
  box.y0 = y;
  box.x1 = x + w;
  box.w = w;
  box.h = h;
  // A 48 px cell asking for a 10 px tail gets 8, which leaves 40 for the body.
  box.tail = std::min(bubble.tail_height * s, h / 6.0F);
  box.bottom = y + h - box.tail;
  box.tail_tip = y + h;
  if (bubble.style == BubbleStyle::Cloud) return cloud_outline(box, bubble, s);
  return card_outline(box, bubble, s);
}

}  // namespace tavn
