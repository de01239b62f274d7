// SPDX-License-Identifier: Apache-2.0
#include "keymap/key_names.h"

#include <array>

#include "keymap/key_codes.h"

namespace tavn {
namespace {

constexpr std::array<KeyName, kKeyNameCount> kKeys = {{
    {"Backquote", 0xC0, 0x29, '`', '~'},
    {"Digit1", 0x31, 0x02, '1', '!'},
    {"Digit2", 0x32, 0x03, '2', '@'},
    {"Digit3", 0x33, 0x04, '3', '#'},
    {"Digit4", 0x34, 0x05, '4', '$'},
    {"Digit5", 0x35, 0x06, '5', '%'},
    {"Digit6", 0x36, 0x07, '6', '^'},
    {"Digit7", 0x37, 0x08, '7', '&'},
    {"Digit8", 0x38, 0x09, '8', '*'},
    {"Digit9", 0x39, 0x0A, '9', '('},
    {"Digit0", 0x30, 0x0B, '0', ')'},
    {"Minus", 0xBD, 0x0C, '-', '_'},
    {"Equal", 0xBB, 0x0D, '=', '+'},
    {"KeyQ", 'Q', 0x10, 'q', 'Q'},
    {"KeyW", 'W', 0x11, 'w', 'W'},
    {"KeyE", 'E', 0x12, 'e', 'E'},
    {"KeyR", 'R', 0x13, 'r', 'R'},
    {"KeyT", 'T', 0x14, 't', 'T'},
    {"KeyY", 'Y', 0x15, 'y', 'Y'},
    {"KeyU", 'U', 0x16, 'u', 'U'},
    {"KeyI", 'I', 0x17, 'i', 'I'},
    {"KeyO", 'O', 0x18, 'o', 'O'},
    {"KeyP", 'P', 0x19, 'p', 'P'},
    {"BracketLeft", 0xDB, 0x1A, '[', '{'},
    {"BracketRight", 0xDD, 0x1B, ']', '}'},
    {"Backslash", 0xDC, 0x2B, '\\', '|'},
    {"KeyA", 'A', 0x1E, 'a', 'A'},
    {"KeyS", 'S', 0x1F, 's', 'S'},
    {"KeyD", 'D', 0x20, 'd', 'D'},
    {"KeyF", 'F', 0x21, 'f', 'F'},
    {"KeyG", 'G', 0x22, 'g', 'G'},
    {"KeyH", 'H', 0x23, 'h', 'H'},
    {"KeyJ", 'J', 0x24, 'j', 'J'},
    {"KeyK", 'K', 0x25, 'k', 'K'},
    {"KeyL", 'L', 0x26, 'l', 'L'},
    {"Semicolon", 0xBA, 0x27, ';', ':'},
    {"Quote", 0xDE, 0x28, '\'', '"'},
    {"KeyZ", 'Z', 0x2C, 'z', 'Z'},
    {"KeyX", 'X', 0x2D, 'x', 'X'},
    {"KeyC", 'C', 0x2E, 'c', 'C'},
    {"KeyV", 'V', 0x2F, 'v', 'V'},
    {"KeyB", 'B', 0x30, 'b', 'B'},
    {"KeyN", 'N', 0x31, 'n', 'N'},
    {"KeyM", 'M', 0x32, 'm', 'M'},
    {"Comma", 0xBC, 0x33, ',', '<'},
    {"Period", 0xBE, 0x34, '.', '>'},
    {"Slash", 0xBF, 0x35, '/', '?'},
}};

constexpr std::uint8_t kNone = 0xFF;

// Index of the key by code; every code the table uses is below 256.
template <class Code>
constexpr std::array<std::uint8_t, 256> index_by(Code code) {
  std::array<std::uint8_t, 256> index{};
  index.fill(kNone);
  for (std::size_t i = 0; i < kKeys.size(); ++i) index[code(kKeys[i])] = static_cast<std::uint8_t>(i);
  return index;
}

constexpr auto kByScan = index_by([](const KeyName& key) { return key.scan; });
constexpr auto kByVk = index_by([](const KeyName& key) { return key.vk; });

const KeyName* lookup(const std::array<std::uint8_t, 256>& index, std::uint32_t code) {
  if (code >= index.size() || index[code] == kNone) return nullptr;
  return &kKeys[index[code]];
}

bool is_letter_key(const KeyName& key) { return key.name.starts_with("Key"); }

}  // namespace

std::span<const KeyName, kKeyNameCount> key_names() { return kKeys; }

const KeyName* key_by_name(std::string_view name) {
  for (const KeyName& key : kKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

const KeyName* key_by_scan(std::uint32_t scan) { return lookup(kByScan, scan); }
const KeyName* key_by_vk(std::uint32_t vk) { return lookup(kByVk, vk); }

std::optional<char32_t> us_layout_char(std::uint32_t vk, std::uint32_t scan, std::uint32_t mods) {
  if (!has_no_command_modifiers(mods)) return std::nullopt;
  const KeyName* key = key_by_scan(scan);
  if (key == nullptr) key = key_by_vk(vk);
  if (key == nullptr) return std::nullopt;
  bool shifted = (mods & kModShift) != 0;
  if (is_letter_key(*key)) shifted = shifted != ((mods & kModCapsLock) != 0);
  return static_cast<char32_t>(shifted ? key->us_shift : key->us_base);
}

}  // namespace tavn
