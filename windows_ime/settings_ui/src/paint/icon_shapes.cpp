// SPDX-License-Identifier: Apache-2.0
#include "paint/icon_shapes.h"

namespace tavn::settings_paint {

using settings_model::IconKind;

namespace {

// A segment this short takes the round caps' shape: a disc one stroke across.
void dot(IconPen& pen, float a, float b) {
  pen.move(a, b);
  // The step of 0.01 gives the segment a length and so a direction; in a box of 18 pixels it is a
  // hundredth of a pixel and cannot be seen.
  pen.line(a, b + 0.01F);
}

// Starts with its own move, so it can follow any other part of a shape without being joined to it.
void segment(IconPen& pen, float a0, float b0, float a1, float b1) {
  pen.move(a0, b0);
  pen.line(a1, b1);
}

// The three points stay open: the last is not led back to the first, which suits arrowheads,
// corners and the legs of an A.
void polyline(IconPen& pen, float a0, float b0, float a1, float b1, float a2, float b2) {
  pen.move(a0, b0);
  pen.line(a1, b1);
  pen.line(a2, b2);
}

// The outline starts at the tail, whose tip is at (4.2, 16.0), and runs along the bottom, up the
// right side and back over the top. Its last curve ends on the starting point before the close.
// The bar of the A must meet its legs: at height 8.6 the left leg is at about 7.3, where the bar
// begins.
void text_bubble(IconPen& pen) {
  pen.move(4.6F, 13.2F);
  pen.line(4.2F, 16.0F);
  pen.line(8.0F, 13.2F);
  pen.line(13.4F, 13.2F);
  pen.curve(15.0F, 13.2F, 16.0F, 12.2F, 16.0F, 10.6F);
  pen.line(16.0F, 5.0F);
  pen.curve(16.0F, 3.4F, 15.0F, 2.4F, 13.4F, 2.4F);
  pen.line(4.6F, 2.4F);
  pen.curve(3.0F, 2.4F, 2.0F, 3.4F, 2.0F, 5.0F);
  pen.line(2.0F, 10.6F);
  pen.curve(2.0F, 12.2F, 3.0F, 13.2F, 4.6F, 13.2F);
  pen.close();
  polyline(pen, 6.4F, 10.6F, 9.0F, 4.8F, 11.6F, 10.6F);
  segment(pen, 7.3F, 8.6F, 10.7F, 8.6F);
}

// Four open corners with arms 3.5 long frame three lines of text. The lines are 2.4 apart with the
// middle one at 9, the centre of the grid, and the last is shorter.
void scan_text(IconPen& pen) {
  polyline(pen, 2.5F, 6.0F, 2.5F, 2.5F, 6.0F, 2.5F);
  polyline(pen, 12.0F, 2.5F, 15.5F, 2.5F, 15.5F, 6.0F);
  polyline(pen, 15.5F, 12.0F, 15.5F, 15.5F, 12.0F, 15.5F);
  polyline(pen, 6.0F, 15.5F, 2.5F, 15.5F, 2.5F, 12.0F);
  segment(pen, 6.0F, 6.6F, 12.0F, 6.6F);
  segment(pen, 6.0F, 9.0F, 12.0F, 9.0F);
  segment(pen, 6.0F, 11.4F, 10.0F, 11.4F);
}

// Two closed outlines, the inner one from 10.2 to 15.0 within the outer one from 1.8 to 16.2. The
// path is stroked and not filled, so the inner flame shows as a line of its own.
void flame(IconPen& pen) {
  pen.move(9.0F, 1.8F);
  pen.curve(9.8F, 5.2F, 14.2F, 7.2F, 14.0F, 11.2F);
  pen.curve(13.8F, 14.2F, 11.6F, 16.2F, 9.0F, 16.2F);
  pen.curve(6.4F, 16.2F, 4.2F, 14.2F, 4.0F, 11.4F);
  pen.curve(3.9F, 9.2F, 5.0F, 7.6F, 6.2F, 6.4F);
  pen.curve(6.4F, 8.0F, 7.0F, 9.0F, 7.9F, 9.3F);
  pen.curve(7.5F, 6.6F, 7.9F, 3.8F, 9.0F, 1.8F);
  pen.close();
  pen.move(9.0F, 10.2F);
  pen.curve(10.4F, 11.2F, 11.1F, 12.3F, 11.0F, 13.3F);
  pen.curve(10.9F, 14.4F, 10.0F, 15.0F, 9.0F, 15.0F);
  pen.curve(8.0F, 15.0F, 7.1F, 14.4F, 7.0F, 13.3F);
  pen.curve(6.9F, 12.3F, 7.6F, 11.2F, 9.0F, 10.2F);
  pen.close();
}

void ai_letters(IconPen& pen) {
  polyline(pen, 1.8F, 14.6F, 6.0F, 3.4F, 10.2F, 14.6F);
  segment(pen, 3.3F, 10.6F, 8.7F, 10.6F);
  segment(pen, 13.6F, 3.0F, 13.6F, 15.0F);
  segment(pen, 11.8F, 3.0F, 15.4F, 3.0F);
  segment(pen, 11.8F, 15.0F, 15.4F, 15.0F);
}

// The body spans 1.5 to 16.5 across, even about the grid's centre at 9, and the three dots and the
// long bar keep to that centre.
void keyboard(IconPen& pen) {
  icon_round_rect(pen, 1.5F, 4.5F, 15.0F, 9.5F, 1.8F);
  dot(pen, 5.0F, 8.0F);
  dot(pen, 9.0F, 8.0F);
  dot(pen, 13.0F, 8.0F);
  segment(pen, 6.0F, 11.0F, 12.0F, 11.0F);
}

void globe(IconPen& pen) {
  pen.arc_circle(9.0F, 9.0F, 6.8F);
  // The meridian comes back to its start but stays open.
  pen.move(9.0F, 2.2F);
  // The ends at 2.2 and 15.8 lie on the circle, 9 ± 6.8. A curve reaches only three quarters of
  // the way to such a pair of control points, so with 5.2 and 12.8 the halves bulge to about 6.15
  // and 11.85.
  pen.curve(5.2F, 5.4F, 5.2F, 12.6F, 9.0F, 15.8F);
  pen.curve(12.8F, 12.6F, 12.8F, 5.4F, 9.0F, 2.2F);
  segment(pen, 2.2F, 9.0F, 15.8F, 9.0F);
}

void sun(IconPen& pen) {
  // Rays from radius 5.2 to 7.2 about the centre; the diagonals at 9 ± r·√½.
  constexpr float kNear = 3.676955F;  // 5.2·√½
  constexpr float kFar = 5.091169F;   // 7.2·√½
  pen.arc_circle(9.0F, 9.0F, 3.3F);
  // The straight rays use the radii directly: 9 + 5.2 is 14.2 and 9 + 7.2 is 16.2. The disc's
  // radius of 3.3 leaves a gap of 1.9 before each ray.
  segment(pen, 14.2F, 9.0F, 16.2F, 9.0F);
  segment(pen, 9.0F + kNear, 9.0F + kNear, 9.0F + kFar, 9.0F + kFar);
  segment(pen, 9.0F, 14.2F, 9.0F, 16.2F);
  segment(pen, 9.0F - kNear, 9.0F + kNear, 9.0F - kFar, 9.0F + kFar);
  segment(pen, 3.8F, 9.0F, 1.8F, 9.0F);
  segment(pen, 9.0F - kNear, 9.0F - kNear, 9.0F - kFar, 9.0F - kFar);
  segment(pen, 9.0F, 3.8F, 9.0F, 1.8F);
  segment(pen, 9.0F + kNear, 9.0F - kNear, 9.0F + kFar, 9.0F - kFar);
}

// The outline maps onto itself when turned half round about (9, 9): (10.2, 1.8) answers to (7.8,
// 16.2) and (4.6, 10.2) to (13.4, 7.8). Moving one point means moving its partner too.
void bolt(IconPen& pen) {
  pen.move(10.2F, 1.8F);
  pen.line(4.6F, 10.2F);
  pen.line(8.8F, 10.2F);
  pen.line(7.8F, 16.2F);
  pen.line(13.4F, 7.8F);
  pen.line(9.2F, 7.8F);
  pen.close();
}

// The corner radius of 2.4 is half the width of 4.8, which gives the body fully round ends. The
// cradle below is left open at the top, and its lowest point at 13.6 is where the stem starts.
void microphone(IconPen& pen) {
  icon_round_rect(pen, 6.6F, 1.8F, 4.8F, 9.0F, 2.4F);
  pen.move(4.2F, 8.6F);
  pen.curve(4.2F, 12.2F, 6.4F, 13.6F, 9.0F, 13.6F);
  pen.curve(11.6F, 13.6F, 13.8F, 12.2F, 13.8F, 8.6F);
  segment(pen, 9.0F, 13.6F, 9.0F, 16.4F);
  segment(pen, 6.2F, 16.4F, 11.8F, 16.4F);
}

// Both outlines are stroked, so the board's top edge at 3.6 runs on across the clip, which reaches
// from 1.8 to 5.0.
void clipboard(IconPen& pen) {
  icon_round_rect(pen, 3.4F, 3.6F, 11.2F, 12.8F, 1.6F);
  icon_round_rect(pen, 6.4F, 1.8F, 5.2F, 3.2F, 1.0F);
  segment(pen, 6.2F, 9.4F, 11.8F, 9.4F);
  segment(pen, 6.2F, 12.4F, 9.8F, 12.4F);
}

// A flat base from 5.2 to 13.2, then the humps from right to left. The last curve returns to the
// first point, so the close adds no visible line.
void cloud(IconPen& pen) {
  pen.move(5.2F, 14.2F);
  pen.line(13.2F, 14.2F);
  pen.curve(15.4F, 14.2F, 16.6F, 12.4F, 16.2F, 10.8F);
  pen.curve(15.8F, 9.0F, 14.0F, 8.2F, 12.6F, 8.8F);
  pen.curve(12.2F, 6.2F, 10.2F, 4.6F, 8.2F, 5.0F);
  pen.curve(6.2F, 5.4F, 5.0F, 7.2F, 5.4F, 9.0F);
  pen.curve(3.4F, 9.0F, 1.8F, 10.6F, 2.2F, 12.4F);
  pen.curve(2.5F, 13.5F, 3.8F, 14.2F, 5.2F, 14.2F);
  pen.close();
}

// The head ends at 9.4 and the shoulders peak at 10.8, which keeps the two strokes apart. The
// shoulders are open at the bottom.
void person(IconPen& pen) {
  pen.arc_circle(9.0F, 6.2F, 3.2F);
  pen.move(2.8F, 16.2F);
  pen.curve(2.8F, 12.2F, 5.6F, 10.8F, 9.0F, 10.8F);
  pen.curve(12.4F, 10.8F, 15.2F, 12.2F, 15.2F, 16.2F);
}

void info(IconPen& pen) {
  pen.arc_circle(9.0F, 9.0F, 6.8F);
  segment(pen, 9.0F, 8.0F, 9.0F, 12.8F);
  // y grows downwards, so 5.4 puts the dot above the stem, which starts at 8.0.
  dot(pen, 9.0F, 5.4F);
}

// The four tips lie 7.2 from the centre. The control points sit close to the centre and pull the
// sides inwards; moved outwards they would round the star off.
void sparkle(IconPen& pen) {
  pen.move(9.0F, 1.8F);
  pen.curve(9.6F, 6.4F, 11.0F, 8.2F, 16.2F, 9.0F);
  pen.curve(11.0F, 9.8F, 9.6F, 11.6F, 9.0F, 16.2F);
  pen.curve(8.4F, 11.6F, 7.0F, 9.8F, 1.8F, 9.0F);
  pen.curve(7.0F, 8.2F, 8.4F, 6.4F, 9.0F, 1.8F);
  pen.close();
}

// The lower arrow is the upper one turned half round about (9, 9), so (13.4, 6.0) becomes (4.6,
// 12.0). A change to one needs the same change to the other.
void swap_arrows(IconPen& pen) {
  segment(pen, 2.2F, 6.0F, 13.4F, 6.0F);
  polyline(pen, 10.6F, 3.2F, 13.4F, 6.0F, 10.6F, 8.8F);
  segment(pen, 15.8F, 12.0F, 4.6F, 12.0F);
  polyline(pen, 7.4F, 9.2F, 4.6F, 12.0F, 7.4F, 14.8F);
}

void chip(IconPen& pen) {
  icon_round_rect(pen, 5.0F, 5.0F, 8.0F, 8.0F, 1.6F);
  // Two pins on each side, 2.8 long.
  segment(pen, 7.0F, 5.0F, 7.0F, 2.2F);
  segment(pen, 7.0F, 13.0F, 7.0F, 15.8F);
  segment(pen, 5.0F, 7.0F, 2.2F, 7.0F);
  segment(pen, 13.0F, 7.0F, 15.8F, 7.0F);
  segment(pen, 11.0F, 5.0F, 11.0F, 2.2F);
  segment(pen, 11.0F, 13.0F, 11.0F, 15.8F);
  segment(pen, 5.0F, 11.0F, 2.2F, 11.0F);
  segment(pen, 13.0F, 11.0F, 15.8F, 11.0F);
}

void cloud_download(IconPen& pen) {
  // The cloud is left open at the bottom, where the arrow passes.
  pen.move(5.2F, 11.6F);
  pen.curve(3.4F, 11.6F, 2.4F, 10.2F, 2.4F, 8.9F);
  pen.curve(2.4F, 7.5F, 3.5F, 6.4F, 5.0F, 6.3F);
  pen.curve(5.4F, 4.3F, 7.1F, 3.0F, 9.1F, 3.0F);
  pen.curve(11.4F, 3.0F, 13.3F, 4.7F, 13.6F, 6.9F);
  pen.curve(14.9F, 7.2F, 15.8F, 8.3F, 15.8F, 9.6F);
  pen.curve(15.8F, 10.9F, 14.8F, 11.6F, 13.4F, 11.6F);
  // The shaft starts inside the cloud at 8.4 and leaves through the gap in its base, between 5.2
  // and 13.4 at height 11.6. Closing the outline would draw a line across it.
  segment(pen, 9.0F, 8.4F, 9.0F, 15.4F);
  polyline(pen, 6.6F, 13.0F, 9.0F, 15.4F, 11.4F, 13.0F);
}

}  // namespace

// Only adds the outline to the pen; placing, scaling and stroking are left to the caller. With no
// default case, a compiler that checks enum switches can report a kind that has no shape, and a
// value outside the list adds nothing.
void add_icon_shape(IconPen& pen, IconKind kind) {
  switch (kind) {
    case IconKind::TextBubble: return text_bubble(pen);
    case IconKind::ScanText: return scan_text(pen);
    case IconKind::Flame: return flame(pen);
    case IconKind::AiLetters: return ai_letters(pen);
    case IconKind::Keyboard: return keyboard(pen);
    case IconKind::Globe: return globe(pen);
    case IconKind::Sun: return sun(pen);
    case IconKind::Bolt: return bolt(pen);
    case IconKind::Microphone: return microphone(pen);
    case IconKind::Clipboard: return clipboard(pen);
    case IconKind::Cloud: return cloud(pen);
    case IconKind::Person: return person(pen);
    case IconKind::Info: return info(pen);
    case IconKind::Sparkle: return sparkle(pen);
    case IconKind::SwapArrows: return swap_arrows(pen);
    case IconKind::Chip: return chip(pen);
    case IconKind::CloudDownload: return cloud_download(pen);
  }
}

}  // namespace tavn::settings_paint
