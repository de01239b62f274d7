// SPDX-License-Identifier: Apache-2.0
// Recording a hot key: what is stored, what is refused and why, and that a refusal touches nothing.
#include "shell/shortcut_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace tavn::settings_shell {
namespace {

// Positions in the table as Shortcuts::at counts them. They must keep step with the named members:
// the tests below assign by slot and then look at table.emoji and table.voice.
constexpr std::size_t kToggleLang = 0;
constexpr std::size_t kEmoji = 1;
constexpr std::size_t kVoice = 3;
constexpr std::uint32_t kCtrlShift = kShortcutCtrl | kShortcutShift;
constexpr std::uint32_t kCtrlAlt = kShortcutCtrl | kShortcutAlt;

// Compares the raw bytes, which is stricter than the type's own equality: a refusal must not write
// into the table at all. The copy by memcpy requires Shortcuts to stay trivially copyable.
std::array<unsigned char, sizeof(Shortcuts)> bytes_of(const Shortcuts& table) {
  std::array<unsigned char, sizeof(Shortcuts)> bytes{};
  std::memcpy(bytes.data(), &table, sizeof table);
  return bytes;
}

struct Case {
  const char* what;
  std::size_t slot;
  std::uint32_t key;
  std::uint32_t modifiers;
  std::uint8_t answer;
};

TEST(AssignShortcut, EachRecordingGetsItsAnswerAndOnlyAStoredOneChangesTheTable) {
  // Where several rules could apply, the rows fix which answer wins. A modifier key pressed as the
  // key is no key even with Ctrl held, and codes 160 and 165 are refused while 166 is stored.
  // Extra modifiers don't free a system combination: Ctrl+Alt+F4 is taken like Alt+F4, yet Ctrl+F4
  // is stored. Shift alone doesn't count as a modifier. The clearing code 0xFFFF clears only with
  // no modifiers; with any, it goes through the same rules as other keys.
  const Case cases[] = {
      {"emoji's own Ctrl+Shift+E again", kEmoji, 'E', kCtrlShift, kShortcutStored},
      {"emoji's Ctrl+Shift+E for voice", kVoice, 'E', kCtrlShift, kShortcutTaken},
      {"Ctrl+E differs from emoji's Ctrl+Shift+E", kVoice, 'E', kShortcutCtrl, kShortcutStored},
      {"Shift+A", kToggleLang, 'A', kShortcutShift, kShortcutWithoutModifier},
      {"A alone", kToggleLang, 'A', 0, kShortcutWithoutModifier},
      {"lone Ctrl", kToggleLang, 17, kShortcutCtrl, kShortcutNoKey},
      {"lone left Ctrl", kToggleLang, 162, kShortcutCtrl, kShortcutNoKey},
      {"Shift key", kToggleLang, 16, kShortcutCtrl, kShortcutNoKey},
      {"Alt key", kToggleLang, 18, kShortcutCtrl, kShortcutNoKey},
      {"left Windows key", kToggleLang, 91, kShortcutCtrl, kShortcutNoKey},
      {"right Windows key", kToggleLang, 92, kShortcutCtrl, kShortcutNoKey},
      {"left Shift", kToggleLang, 160, kShortcutCtrl, kShortcutNoKey},
      {"right Alt", kToggleLang, 165, kShortcutCtrl, kShortcutNoKey},
      {"no key", kToggleLang, 0, kShortcutCtrl, kShortcutNoKey},
      {"key 166 is no modifier", kToggleLang, 166, kShortcutCtrl, kShortcutStored},
      {"Alt+F4", kToggleLang, 115, kShortcutAlt, kShortcutTaken},
      {"Ctrl+Alt+F4", kToggleLang, 115, kCtrlAlt, kShortcutTaken},
      {"Alt+Tab", kToggleLang, 9, kShortcutAlt, kShortcutTaken},
      {"Ctrl+Alt+Tab", kToggleLang, 9, kCtrlAlt, kShortcutTaken},
      {"Alt+Esc", kToggleLang, 27, kShortcutAlt, kShortcutTaken},
      {"Win+V", kToggleLang, 'V', kShortcutWin, kShortcutTaken},
      {"Ctrl+Win+Q", kToggleLang, 'Q', kShortcutCtrl | kShortcutWin, kShortcutTaken},
      {"Ctrl+Alt+Delete", kToggleLang, 46, kCtrlAlt, kShortcutTaken},
      {"Ctrl+Tab", kToggleLang, 9, kShortcutCtrl, kShortcutStored},
      {"Alt+Delete", kToggleLang, 46, kShortcutAlt, kShortcutStored},
      {"Ctrl+F4", kToggleLang, 115, kShortcutCtrl, kShortcutStored},
      {"0xFFFF alone clears", kVoice, kShortcutOffKey, 0, kShortcutStored},
      {"0xFFFF with Ctrl is a key like any", kVoice, kShortcutOffKey, kShortcutCtrl, kShortcutStored},
      {"0xFFFF with Shift lacks a modifier", kVoice, kShortcutOffKey, kShortcutShift, kShortcutWithoutModifier},
      {"0xFFFF with Win is the system's", kVoice, kShortcutOffKey, kShortcutWin, kShortcutTaken},
      {"a slot past the table", kShortcutActionCount, 'Q', kShortcutCtrl, kShortcutNoKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the default table, where emoji holds Ctrl+Shift+E; the first three
    // rows rely on that.
    Shortcuts table;
    const auto before = bytes_of(table);
    EXPECT_EQ(assign_shortcut(table, c.slot, c.key, c.modifiers), c.answer);
    if (c.answer == kShortcutStored) {
      Shortcuts expected;
      // The default table with this one slot replaced, so a write that also touched another slot
      // fails. The slot past the table never gets here, since its answer isn't kShortcutStored.
      expected.at(c.slot) = Shortcut{c.key, c.modifiers};
      EXPECT_EQ(table, expected);
    } else {
      EXPECT_EQ(bytes_of(table), before) << "a refusal changed the table";
    }
  }
}

TEST(AssignShortcut, AClearedSlotIsOffAndTwoClearedSlotsDoNotClash) {
  Shortcuts table;
  // Fatal, because the steps after it mean nothing if emoji still holds its combination.
  ASSERT_EQ(assign_shortcut(table, kEmoji, kShortcutOffKey, 0), kShortcutStored);
  EXPECT_TRUE(table.emoji.is_off());
  // Both slots now hold the same pair, 0xFFFF with no modifiers. The search for duplicates has to
  // pass over cleared slots, or only one action at a time could be switched off.
  EXPECT_EQ(assign_shortcut(table, kVoice, kShortcutOffKey, 0), kShortcutStored);
  EXPECT_TRUE(table.voice.is_off());
  // The cleared emoji slot no longer holds Ctrl+Shift+E, so voice may take it.
  EXPECT_EQ(assign_shortcut(table, kVoice, 'E', kCtrlShift), kShortcutStored);
  EXPECT_EQ(table.voice, (Shortcut{'E', kCtrlShift}));
}

TEST(AssignShortcut, ACombinationIsTakenByAnySlotHoldingItExactly) {
  for (std::size_t holder = 0; holder < kShortcutActionCount; ++holder) {
    // The next slot, wrapping round so that the last holder is tested against slot 0. It is never
    // the holder itself, whose own combination would be stored again instead of refused.
    const std::size_t other = (holder + 1) % kShortcutActionCount;
    SCOPED_TRACE(kShortcutActions[holder]);
    Shortcuts table;
    table.at(holder) = Shortcut{'J', kCtrlAlt};
    const auto before = bytes_of(table);
    EXPECT_EQ(assign_shortcut(table, other, 'J', kCtrlAlt), kShortcutTaken);
    EXPECT_EQ(bytes_of(table), before);
    // One more modifier makes it a different combination, so the holder doesn't block it.
    EXPECT_EQ(assign_shortcut(table, other, 'J', kCtrlAlt | kShortcutShift), kShortcutStored);
  }
}

}  // namespace
}  // namespace tavn::settings_shell
