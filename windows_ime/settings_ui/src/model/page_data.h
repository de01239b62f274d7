#pragma once
// What the pages are built from besides the catalog: the data the settings program has loaded
// (account, sync, devices, word packs, phrases, translation and offline state). The window holds
// it, its reload fills it, and only the page builders read it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "language/language.h"
#include "settings/settings_values.h"

namespace tavn::settings_model {

// A capture device the last microphone scan found.
struct Microphone {
  std::string name;
  friend bool operator==(const Microphone&, const Microphone&) = default;
};

struct PageData {
  // The negation of the onboarding_done setting, taken at load.
  bool show_welcome = false;
  // Copies of settings taken at the last reload.
  bool offline_mode = false;
  bool key_sound = false;
  BoLayout bo_layout = BoLayout::Monlam;
  // The current input language, and the one chosen for the keyboard preview.
  std::optional<Language> input_language;
  std::optional<Language> preview_language;
  // The push-to-talk shortcut's display text; none before the first reload.
  std::optional<std::string> voice_shortcut_text;
  std::vector<Microphone> microphones;
  // The user's default interface language as a Windows language identifier (0x0409 English, US),
  // which the "follow the system" option names.
  std::uint16_t system_ui_language = 0x0409;
};

}  // namespace tavn::settings_model
