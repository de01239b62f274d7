// SPDX-License-Identifier: Apache-2.0
#include "window/page_keys.h"

#include <algorithm>
#include <cmath>

#include "window/confirm_dialog_answers.h"
#include "window/page_navigation.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

constexpr float kKeyStep = 60.0F;
// Keys above Right/Down are never a dialog's.
constexpr std::uint32_t kLastDialogKey = 39;

constexpr std::uint32_t kVkPrior = 33;
constexpr std::uint32_t kVkNext = 34;
constexpr std::uint32_t kVkEnd = 35;
constexpr std::uint32_t kVkHome = 36;
constexpr std::uint32_t kVkUp = 38;
constexpr std::uint32_t kVkDown = 40;

}  // namespace

DialogKeyOutcome dialog_key(std::uint32_t virtual_key) {
  StateBorrow state = window_state_cell().borrow("dialog_key");
  if (!state || !state->confirm_dialog) return DialogKeyOutcome::NoDialog;
  if (virtual_key > kLastDialogKey) return DialogKeyOutcome::Ignored;
  return answer_key(*state->confirm_dialog, virtual_key) ? DialogKeyOutcome::Used : DialogKeyOutcome::Ignored;
}

std::optional<float> scroll_key_offset(std::uint32_t virtual_key, float offset, float viewport, float content,
                                       float scale) {
  const float step = std::round(kKeyStep * scale);
  const float most = std::max(0.0F, content - viewport);
  const float page = std::max(viewport - step, step);
  const auto clamp = [most](float v) { return std::min(most, std::max(0.0F, v)); };
  float target = offset;
  switch (virtual_key) {
    case kVkPrior: target = clamp(offset - page); break;
    case kVkNext: target = clamp(offset + page); break;
    case kVkEnd: target = most; break;
    case kVkHome: target = 0.0F; break;
    case kVkUp: target = clamp(offset - step); break;
    case kVkDown: target = clamp(offset + step); break;
    default: return std::nullopt;
  }
  if (std::abs(target - offset) < 0.5F) return std::nullopt;
  return target;
}

bool scroll_key(SettingsWindowState& state, std::uint32_t virtual_key) {
  const std::optional<float> target = scroll_key_offset(virtual_key, state.scroll_offset, state.layout.body_rect.height,
                                                        state.layout.content_height, state.scale);
  if (!target) return false;
  state.shown_tip = ShownTip{};
  scroll_page_to(state, *target);
  return true;
}

}  // namespace tavn::settings_window
