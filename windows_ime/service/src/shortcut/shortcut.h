// SPDX-License-Identifier: Apache-2.0
#pragma once
// Global hot keys of the input method's eleven actions: the Shortcut value with its text form, the
// reading of the `shortcuts` settings member and the repair that leaves only usable, distinct
// combinations for the session and the text service to register.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"

namespace tavn {

inline constexpr std::uint32_t kShortcutShift = 0x01;
inline constexpr std::uint32_t kShortcutCtrl = 0x02;
inline constexpr std::uint32_t kShortcutAlt = 0x04;
inline constexpr std::uint32_t kShortcutWin = 0x10;
// With no modifiers: no hot key ("Off").
inline constexpr std::uint32_t kShortcutOffKey = 0xFFFF;

// One hot key: a Windows virtual-key code and a modifier set. Bits other than the four modifiers
// mean nothing; the text form does not show them.
struct Shortcut {
  std::uint32_t key = 0;
  std::uint32_t modifiers = 0;

  static constexpr Shortcut off() { return {kShortcutOffKey, 0}; }
  constexpr bool is_off() const { return key == kShortcutOffKey && modifiers == 0; }
  friend constexpr bool operator==(const Shortcut&, const Shortcut&) = default;
};

// The eleven actions, in the order of settings.json, of the array form and of the repair.
inline constexpr std::size_t kShortcutActionCount = 11;
inline constexpr std::array<std::string_view, kShortcutActionCount> kShortcutActions = {
    "toggle_lang", "emoji", "clipboard", "voice", "ocr", "ai", "zh_trad", "fullwidth", "punct", "translate", "phrases",
};

struct Shortcuts {
  Shortcut toggle_lang{0x20, kShortcutCtrl};
  Shortcut emoji{0x45, kShortcutCtrl | kShortcutShift};
  Shortcut clipboard{0x56, kShortcutCtrl | kShortcutShift};
  Shortcut voice{0x53, kShortcutCtrl | kShortcutShift};
  Shortcut ocr{0x44, kShortcutCtrl | kShortcutShift};
  Shortcut ai{0x41, kShortcutCtrl | kShortcutShift};
  Shortcut zh_trad{0x46, kShortcutCtrl | kShortcutShift};
  Shortcut fullwidth{0x48, kShortcutCtrl | kShortcutShift};
  Shortcut punct{0x50, kShortcutCtrl | kShortcutShift};
  Shortcut translate{0x54, kShortcutCtrl | kShortcutShift};
  Shortcut phrases{0x55, kShortcutCtrl | kShortcutShift};

  // The members by their place in kShortcutActions.
  Shortcut& at(std::size_t action);
  const Shortcut& at(std::size_t action) const;

  friend bool operator==(const Shortcuts&, const Shortcuts&) = default;
};

// The default hot key of an action (its place in kShortcutActions).
Shortcut default_shortcut(std::size_t action);

// "Off", or the modifiers present in the order Ctrl, Alt, Shift, Win, each with "+", then the key:
// a name ("Space", "PageUp", ...), F1..F12, "`", a letter or digit, else "VK" and its hex code.
std::string shortcut_text(const Shortcut& shortcut);

// A hot key from its text (modifiers and one key joined by "+", in any order and case, blanks
// allowed around each part; "none", "off", "无", "关" are Off), or nothing when the text is not one.
std::optional<Shortcut> parse_shortcut(std::string_view text);

// The `shortcuts` member of settings.json: an object of the actions' texts by name, or an array of
// them in order. Missing members keep their defaults; a text that is no hot key reads as key 0,
// which the repair replaces. The error describes what is wrong with the JSON.
Result<Shortcuts> read_shortcuts(const JsonValue& value);
// The same from a JSON value tree (a backup).
Result<Shortcuts> read_shortcuts_value(const JsonValue& value);

// Adds the member "<action>": "<text form>" to a JSON object.
void write_shortcut_member(JsonValue& object, std::string_view action, const Shortcut& shortcut);

// Leaves every member Off or a usable combination, no two alike but Off: a member that cannot be
// registered, or repeats an earlier one, falls back to its default, and a member holding another
// fallen member's default gives it up as well.
void repair_shortcuts(Shortcuts& shortcuts);

// Whether a hot key can be registered at all, alone: Off, or a real key with Ctrl or Alt, no Win,
// and none of the system's own Alt+Tab, Alt+Esc, Alt+F4, Ctrl+Alt+Tab/Esc/F4/Delete.
bool shortcut_registrable(const Shortcut& shortcut);

}  // namespace tavn
