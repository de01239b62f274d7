// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Shift tap that switches between native and Latin input: a Shift pressed and released alone
// within 350 ms. Also the status bar's claim on a Shift release (its keyboard navigation used the
// Shift), and the modifier keys the tap watches.
#include <cstdint>

#include "ipc/messages.h"
#include "session/input_session.h"
#include "shared_state/ui_handle.h"

namespace tavn {

inline constexpr std::uint64_t kShiftTapLimitNs = 350'000'000;

inline constexpr std::uint32_t kVkLeftShift = 0xA0;
inline constexpr std::uint32_t kVkRightShift = 0xA1;

// Shift or its left or right key.
bool is_shift_key(std::uint32_t vk);

// Shift, Ctrl, Alt, Pause, Caps Lock, the Windows keys, Num Lock and the left/right variants.
bool is_modifier_key(std::uint32_t vk);

// Whether the Shift tap can switch: latin_switch_key is "shift" and the field is not a password field.
bool shift_tap_enabled(const InputSession& session);

// A real key-down as the tap sees it: Shift with Ctrl, Alt or Win drops the press, Shift alone
// records it (an auto-repeat keeps the first time), any other key marks the press as not alone.
void track_shift_press(InputSession& session, std::uint32_t vk, std::uint32_t mods);

// The answer to a modifier key (never eaten, except a Shift release the tap or the UI takes).
Response key_handler_shift(InputSession& session, std::uint32_t vk, std::uint32_t mods, bool test_only, bool key_up);

// Removes the UI's claim on the session's next Shift release; true when there was one. A broken
// lock counts as no claim.
bool take_shift_release_mark(UiHandle& ui, std::uint64_t connection_id);

}  // namespace tavn
