#include "ui/status_bar_fade.h"

#include <algorithm>
#include <cmath>

#include "gfx/backdrop_catalog.h"
#include "gfx/paint.h"
#include "gfx/rounded_rect.h"

namespace tavn {
namespace {

bool handle_valid(const StatusBarPaint& frame) {
  return frame.handle_right > frame.handle_left && frame.handle_bottom > frame.handle_top;
}

}  // namespace

ExpansionTarget expansion_target(bool active, bool expanded_target, std::optional<std::uint64_t> linger_deadline,
                                 std::uint64_t now) {
  if (active) return {true, std::nullopt, 1.0F};
  if (!expanded_target) return {false, linger_deadline, 0.0F};
  const std::uint64_t deadline = linger_deadline.value_or(now + kStatusBarLingerMs);
  if (now < deadline) return {true, deadline, 1.0F};
  return {false, std::nullopt, 0.0F};
}

float eased_anim_value(float from, float target, std::uint64_t elapsed) {
  const float t = std::min(1.0F, static_cast<float>(elapsed) / static_cast<float>(kStatusBarAnimationMs));
  if (t >= 1.0F) return target;
  const float rest = 1.0F - t;
  return from + (target - from) * (1.0F - rest * rest * rest);
}

bool animation_done(std::uint64_t elapsed) { return elapsed >= kStatusBarAnimationMs; }

std::optional<std::uint32_t> status_bar_timer_period(bool animating, bool linger_pending) {
  if (animating) return kAnimatingTimerMs;
  if (linger_pending) return kLingeringTimerMs;
  return std::nullopt;
}

bool next_anchored_right(bool anchored_right, BarEdge edge, float pos_x, float collapsed_width, float expanded_width,
                         const StatusBarArea& area) {
  if (edge == BarEdge::Right) return true;
  if (edge == BarEdge::Left) return false;
  if (anchored_right && pos_x + collapsed_width - expanded_width >= area.left) return true;
  return pos_x + expanded_width > area.right();
}

std::optional<StatusBarPaint> cross_fade_status_bar(const StatusBarPaint& collapsed, const StatusBarPaint& expanded,
                                                    float anim_value, bool anchored_right, std::uint32_t dpi) {
  const float t = std::isfinite(anim_value) ? std::clamp(anim_value, 0.0F, 1.0F) : 0.0F;
  const auto collapsed_width = static_cast<float>(collapsed.width);
  const auto expanded_width = static_cast<float>(expanded.width);
  const float exact = collapsed_width + (expanded_width - collapsed_width) * t;
  const auto width = static_cast<std::uint32_t>(std::max(1.0F, std::round(exact)));
  const std::uint32_t height = expanded.height;
  std::optional<Pixmap> layers = Pixmap::create(width, height);
  std::optional<Pixmap> clipped = Pixmap::create(width, height);
  std::optional<Mask> shape = Mask::create(width, height);
  if (!layers || !clipped || !shape) return std::nullopt;
  const auto at = [&](const StatusBarPaint& frame) {
    return anchored_right ? static_cast<int>(width) - static_cast<int>(frame.width) : 0;
  };
  draw_pixmap(*layers, at(expanded), 0, expanded.picture, t);
  draw_pixmap(*layers, at(collapsed), 0, collapsed.picture, 1.0F - t);
  const float radius = backdrop_catalog().status_bar.corner_radius * static_cast<float>(std::max(dpi, 48U)) / 96.0F;
  if (const auto outline =
          rounded_rect_path(0.0F, 0.0F, static_cast<float>(width), static_cast<float>(height), radius)) {
    fill_mask(*shape, *outline, true);
  }
  draw_pixmap(*clipped, 0, 0, *layers, 1.0F, BlendMode::Source, FilterQuality::Nearest, {}, &*shape);

  StatusBarPaint frame{std::move(*clipped), expanded.items, 0.0F, 0.0F, 0.0F, 0.0F, width, height};
  const float shift = anchored_right ? static_cast<float>(width) - expanded_width : 0.0F;
  for (StatusItem& item : frame.items) item.x += shift;
  if (handle_valid(expanded)) {
    frame.handle_left = expanded.handle_left + shift;
    frame.handle_top = expanded.handle_top;
    frame.handle_right = expanded.handle_right + shift;
    frame.handle_bottom = expanded.handle_bottom;
  }
  return frame;
}

}  // namespace tavn
