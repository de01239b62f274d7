// SPDX-License-Identifier: Apache-2.0
#pragma once
// How the status bar widens and narrows: which way it is heading (it lingers 700 ms expanded after
// the last reason to be so), the 180 ms cubic ease-out, its timer's period, which edge stays put,
// and the frame between the collapsed and the expanded one. Times are the window clock's
// milliseconds, so tests move them by hand.
#include <cstdint>
#include <optional>

#include "gfx/status_bar_cross_fade.h"
#include "gfx/status_bar_painter.h"
#include "ui/status_bar_placement.h"

namespace tavn {

inline constexpr std::uint64_t kStatusBarAnimationMs = 180;
inline constexpr std::uint64_t kStatusBarLingerMs = 700;
inline constexpr std::uint32_t kStatusBarTimer = 226;
inline constexpr std::uint32_t kAnimatingTimerMs = 16;
inline constexpr std::uint32_t kLingeringTimerMs = 50;

struct ExpansionTarget {
  bool expanded_target = false;
  std::optional<std::uint64_t> linger_deadline;
  float target = 0.0F;
  friend bool operator==(const ExpansionTarget&, const ExpansionTarget&) = default;
};

// active: recording or finishing a voice input, hovered, navigated, its menu open or dragged.
ExpansionTarget expansion_target(bool active, bool expanded_target, std::optional<std::uint64_t> linger_deadline,
                                 std::uint64_t now);

// The value `elapsed` ms into an animation from `from` to `target`; done at 180 ms.
float eased_anim_value(float from, float target, std::uint64_t elapsed);
bool animation_done(std::uint64_t elapsed);

// 16 ms while animating, 50 ms while only a linger deadline is pending, else no timer.
std::optional<std::uint32_t> status_bar_timer_period(bool animating, bool linger_pending);

// Whether the collapsed bar's right edge stays fixed as it widens: snapped right yes, left no;
// otherwise it stays so while the widened bar would still start inside the work area, and else
// becomes so when widening to the right would leave it.
bool next_anchored_right(bool anchored_right, BarEdge edge, float pos_x, float collapsed_width, float expanded_width,
                         const StatusBarArea& area);

}  // namespace tavn
