// SPDX-License-Identifier: Apache-2.0
// The keyboard state a replayed host key is seen with: the modifiers the service asked for, the
// right-hand keys up, toggles cleared on what is written, the real state given back, and a key the
// user moves meanwhile kept in its new state.
#include "host_key_keyboard.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"

namespace tavn::tip {
namespace {

constexpr std::uint32_t kVkLeft = 0x25;
constexpr std::uint32_t kVkBack = 0x08;
constexpr std::uint32_t kVkLShift = 0xA0;
constexpr std::uint32_t kVkRShift = 0xA1;
constexpr std::uint32_t kVkLControl = 0xA2;
constexpr std::uint32_t kVkRControl = 0xA3;

KeyResponse host_key(std::uint32_t vk, std::uint32_t mods, bool up = false) {
  KeyResponse response;
  response.has_host_key = true;
  response.host_vk = vk;
  response.host_mods = mods;
  response.host_key_flags = 0x014B0001;
  response.host_key_up = up;
  return response;
}

bool down(std::uint32_t vk) { return (get_key_state(vk) & 0x8000) != 0; }

class HostKeyKeyboard : public ::testing::Test {
 protected:
  void SetUp() override { reset_key_state(); }
  void TearDown() override { reset_key_state(); }
  // The user's own keys: Shift (left) held, Caps Lock toggled on.
  static std::array<std::uint8_t, 256> users_keys() {
    std::array<std::uint8_t, 256> keys{};
    keys[kVkShift] = keys[kVkLShift] = 0x80;
    keys[kVkRControl] = 0x81;
    keys[0x14] = 0x01;
    return keys;
  }
  KeyboardOverride override_;
};

TEST_F(HostKeyKeyboard, TheReplayedKeySeesTheServicesModifiersAndTheRealStateComesBack) {
  const std::array<std::uint8_t, 256> real = users_keys();
  ASSERT_TRUE(set_keyboard_state(real));
  ASSERT_TRUE(override_.OverrideKeyboardState(host_key(kVkLeft, kHostModCtrl)));
  EXPECT_TRUE(override_.overridden());
  EXPECT_TRUE(down(kVkControl));
  EXPECT_TRUE(down(kVkLControl));
  EXPECT_EQ(get_key_state(kVkRControl), 0) << "the right key up, its toggle cleared";
  EXPECT_FALSE(down(kVkShift)) << "the user's Shift is not the replay's";
  EXPECT_FALSE(down(kVkLShift));
  EXPECT_FALSE(down(kVkMenu));
  EXPECT_FALSE(down(kVkLWin));
  EXPECT_TRUE(down(kVkLeft));
  EXPECT_EQ(get_key_state(0x14), 0x0001) << "keys the replay does not name are left alone";
  EXPECT_EQ(override_.replayed_key(), (ReplayedKey{kVkLeft, 0x014B0001, kHostModCtrl, false}));

  override_.RestoreKeyboardState();
  EXPECT_FALSE(override_.overridden());
  EXPECT_EQ(get_keyboard_state(), real);
}

TEST_F(HostKeyKeyboard, TheRestoreGivesBackOnlyWhatTheOverrideChanged) {
  ASSERT_TRUE(set_keyboard_state(users_keys()));
  ASSERT_TRUE(override_.OverrideKeyboardState(host_key(kVkLeft, kHostModCtrl)));
  // The application sets a key of its own while the replay runs.
  std::array<std::uint8_t, 256> keys = get_keyboard_state();
  keys['Z'] = 0x80;
  ASSERT_TRUE(set_keyboard_state(keys));
  override_.RestoreKeyboardState();
  EXPECT_TRUE(down('Z'));
  EXPECT_TRUE(down(kVkShift));
  EXPECT_FALSE(down(kVkControl));
}

TEST_F(HostKeyKeyboard, EveryModifierAndAReleaseAreWrittenAsAsked) {
  ASSERT_TRUE(override_.OverrideKeyboardState(host_key('C', kHostModShift | kHostModAlt | kHostModWin, true)));
  EXPECT_TRUE(down(kVkShift));
  EXPECT_TRUE(down(kVkLShift));
  EXPECT_FALSE(down(kVkRShift));
  EXPECT_TRUE(down(kVkMenu));
  EXPECT_TRUE(down(kVkLWin));
  EXPECT_FALSE(down(kVkRWin));
  EXPECT_FALSE(down(kVkControl));
  EXPECT_FALSE(down('C')) << "a release replays with its key up";
}

TEST_F(HostKeyKeyboard, AKeyTheUserLetsGoDuringTheOverrideEndsItAndStaysUp) {
  ASSERT_TRUE(set_keyboard_state(users_keys()));
  ASSERT_TRUE(override_.OverrideKeyboardState(host_key(kVkBack, 0)));
  // The user's left Shift comes up while the replay runs.
  override_.NoteKeyDuringOverride(kVkShift, 0x002A0001, true);
  EXPECT_FALSE(override_.overridden());
  EXPECT_FALSE(down(kVkShift)) << "not the Shift held before the replay";
  EXPECT_FALSE(down(kVkLShift));
  EXPECT_FALSE(down(kVkBack));
  EXPECT_EQ(static_cast<std::uint16_t>(get_key_state(kVkRControl)), 0x8001) << "the rest as it was";
}

TEST_F(HostKeyKeyboard, AGenericModifierIsWrittenToTheSideItsScanCodeOrExtendedBitNames) {
  const struct {
    const char* what;
    std::uint32_t vk;
    std::intptr_t lparam;
    std::uint32_t side;
    std::uint32_t generic;
  } cases[] = {
      {"Shift with the right scan code", kVkShift, 0x00360001, kVkRShift, kVkShift},
      {"Shift with the left one", kVkShift, 0x002A0001, kVkLShift, kVkShift},
      {"Ctrl extended", kVkControl, 0x011D0001, kVkRControl, kVkControl},
      {"Ctrl", kVkControl, 0x001D0001, kVkLControl, kVkControl},
      {"Alt extended", kVkMenu, 0x01380001, 0xA5, kVkMenu},
      {"Alt", kVkMenu, 0x00380001, 0xA4, kVkMenu},
  };
  for (const auto& c : cases) {
    reset_key_state();
    ASSERT_TRUE(set_keyboard_state({}));
    KeyboardOverride override;
    // Every modifier pressed by the replay, so that the restore writes them all back.
    ASSERT_TRUE(override.OverrideKeyboardState(host_key('A', kHostModShift | kHostModCtrl | kHostModAlt)));
    override.NoteKeyDuringOverride(c.vk, c.lparam, false);
    EXPECT_FALSE(override.overridden()) << c.what;
    EXPECT_TRUE(down(c.generic)) << c.what;
    // The left keys were the override's to give back: down only when the press was the left one.
    const bool right = c.side == kVkRShift || c.side == kVkRControl || c.side == 0xA5;
    const std::uint32_t left = right ? c.side - 1 : c.side;
    EXPECT_EQ(down(left), !right) << c.what;
  }
}

TEST_F(HostKeyKeyboard, NothingIsNotedOutsideAnOverrideOrForAKeyAbove255) {
  ASSERT_TRUE(set_keyboard_state(users_keys()));
  override_.NoteKeyDuringOverride(kVkShift, 0, true);
  EXPECT_TRUE(down(kVkShift));
  ASSERT_TRUE(override_.OverrideKeyboardState(host_key(kVkBack, 0)));
  override_.NoteKeyDuringOverride(0x110, 0, false);
  EXPECT_TRUE(override_.overridden());
  override_.RestoreKeyboardState();
  override_.RestoreKeyboardState();  // a second restore changes nothing
  EXPECT_EQ(get_keyboard_state(), users_keys());
}

}  // namespace
}  // namespace tavn::tip
