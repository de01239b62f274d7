// SPDX-License-Identifier: Apache-2.0
// What the text service reads of the keyboard, and the settings program it starts.
#include <string>
#include <vector>

#include "module_path.h"
#include "platform/program_spawn.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"
#include "program_lookup.h"
#include "text_service.h"
#include "utf16_text.h"

namespace tavn::tip {

namespace {

// The sign bit of a key state means the key is held, while bit 0, read by key_toggled, flips with
// each press.
bool key_down(std::uint32_t key) { return get_key_state(key) < 0; }
bool key_toggled(std::uint32_t key) { return (get_key_state(key) & 1) != 0; }

}  // namespace

// Caps Lock and Num Lock count by their toggle state, the others by being held: Shift held while
// Caps Lock is on gives kModShift | kModCapsLock, even with the Caps Lock key released.
std::uint32_t CTextService::CurrentModifiers() const {
  std::uint32_t modifiers = 0;
  if (key_down(kVkShift)) modifiers |= kModShift;
  if (key_down(kVkControl)) modifiers |= kModCtrl;
  if (key_down(kVkMenu)) modifiers |= kModAlt;
  if (key_toggled(kVkCapital)) modifiers |= kModCapsLock;
  if (key_down(kVkLWin) || key_down(kVkRWin)) modifiers |= kModWin;
  if (key_toggled(kVkNumLock)) modifiers |= kModNumLock;
  return modifiers;
}

void CTextService::OpenSettings() const {
  const std::u16string path = findServiceExecutable(moduleFilePath(), kSettingsProgram);
  // Without a path nothing is started.
  if (path.empty()) return;
  (void)spawn_program({toUtf8(path)});
}

}  // namespace tavn::tip
