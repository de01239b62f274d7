// SPDX-License-Identifier: Apache-2.0
#include "ui/status_bar_fade.h"

#include <algorithm>
#include <cmath>


namespace tavn {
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

}  // namespace tavn
