// SPDX-License-Identifier: Apache-2.0
#pragma once
// When a key typed through the host has had its effect, so that a program printing the document
// after each key (and a benchmark timing them) waits for what the service sends later: the
// candidate page of a key that changed the composition, and the replay of a key the service held
// back while its engine loaded.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace tavn::sim {

// What the application can see of the text service at one moment.
struct TypingMarks {
  std::string document;       // the focused document's line
  std::u16string composition;  // the text of its live compositions, in order
  // BeginUIElement, UpdateUIElement and EndUIElement calls so far, all together.
  std::uint64_t ui_element_calls = 0;
  std::uint64_t mode_changes = 0;  // writes of the open/close compartment so far
};

// What a key still owes, seen against the marks taken just before its press.
enum class KeyOwes {
  Nothing,
  // The composition changed and its candidate list was not begun, updated or ended since.
  Page,
  // The text service ate the key and nothing the application sees changed yet.
  Answer,
};

KeyOwes key_owes(const TypingMarks& before, bool eaten, const TypingMarks& now);

struct SettleSystem {
  std::function<void()> pump;  // runs queued sessions and window messages
  std::function<TypingMarks()> marks;
  std::function<std::chrono::steady_clock::time_point()> now;
  std::function<void(std::chrono::milliseconds)> sleep;
};

struct Settled {
  KeyOwes still_owed = KeyOwes::Nothing;  // Nothing unless the wait ran out
  std::chrono::steady_clock::time_point at;  // when the marks showed the key settled (or the wait ended)
  TypingMarks marks;
};

inline constexpr std::chrono::milliseconds kSettlePoll{2};

// Pumps and looks again while the key owes something, for at most limit after pressed.
Settled settle_key(const TypingMarks& before, bool eaten, std::chrono::steady_clock::time_point pressed,
                   std::chrono::milliseconds limit, const SettleSystem& system);

}  // namespace tavn::sim
