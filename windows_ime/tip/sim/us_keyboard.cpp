// SPDX-License-Identifier: Apache-2.0
#include "sim/us_keyboard.h"

#include <array>
#include <string_view>

#include "platform/window_system/window_types.h"

namespace tavn::sim {
namespace {

// The rows of letters, each from its first scan code on.
constexpr std::string_view kTopRow = "QWERTYUIOP";
constexpr std::string_view kHomeRow = "ASDFGHJKL";
constexpr std::string_view kBottomRow = "ZXCVBNM";

// Adds the letter's place in its row to the row's first code: S is at 1 in the home row, so 0x1E +
// 1 = 0x1F. The rows hold capitals only, so a lowercase letter finds nothing.
std::optional<std::uint32_t> letter_scan(std::uint32_t letter) {
  struct Row {
    std::string_view keys;
    std::uint32_t first;
  };
  // Each row needs its own start because the codes between rows belong to other keys: the top row
  // ends at 0x19 and the home row starts at 0x1E.
  for (const Row row : {Row{kTopRow, 0x10}, Row{kHomeRow, 0x1E}, Row{kBottomRow, 0x2C}}) {
    const auto at = row.keys.find(static_cast<char>(letter));
    if (at != std::string_view::npos) return row.first + static_cast<std::uint32_t>(at);
  }
  return std::nullopt;
}

// A key whose scan code follows from no run and has to be listed.
struct KeyScan {
  std::uint32_t virtual_key;
  ScanCode code;
};

// The flag is true for the arrows and the editing block. Every virtual key in kMarkKeys needs an
// entry here too, or us_typing_key would name a key that us_scan_code has no code for.
constexpr std::array kOtherKeys{
    KeyScan{kVkSpace, {0x39, false}},    KeyScan{kVkReturn, {0x1C, false}},  KeyScan{kVkBack, {0x0E, false}},
    KeyScan{kVkEscape, {0x01, false}},   KeyScan{kVkTab, {0x0F, false}},     KeyScan{kVkShift, {0x2A, false}},
    KeyScan{kVkControl, {0x1D, false}},  KeyScan{kVkMenu, {0x38, false}},    KeyScan{kVkCapital, {0x3A, false}},
    KeyScan{kVkLeft, {0x4B, true}},      KeyScan{kVkRight, {0x4D, true}},    KeyScan{kVkUp, {0x48, true}},
    KeyScan{kVkDown, {0x50, true}},      KeyScan{kVkHome, {0x47, true}},     KeyScan{kVkEnd, {0x4F, true}},
    KeyScan{kVkPageUp, {0x49, true}},    KeyScan{kVkPageDown, {0x51, true}}, KeyScan{kVkInsert, {0x52, true}},
    KeyScan{kVkDelete, {0x53, true}},    KeyScan{0xBA, {0x27, false}},       KeyScan{0xBB, {0x0D, false}},
    KeyScan{0xBC, {0x33, false}},        KeyScan{0xBD, {0x0C, false}},       KeyScan{0xBE, {0x34, false}},
    KeyScan{0xBF, {0x35, false}},        KeyScan{0xC0, {0x29, false}},       KeyScan{0xDB, {0x1A, false}},
    KeyScan{0xDC, {0x2B, false}},        KeyScan{0xDD, {0x1B, false}},       KeyScan{0xDE, {0x28, false}},
};

// The marks of the punctuation keys, unshifted and shifted.
struct MarkKey {
  char plain;
  char shifted;
  std::uint32_t virtual_key;
};

// Both marks of a key share one entry, so ';' and ':' both lead to 0xBA and differ only in Shift.
constexpr std::array kMarkKeys{
    MarkKey{';', ':', 0xBA}, MarkKey{'=', '+', 0xBB}, MarkKey{',', '<', 0xBC},  MarkKey{'-', '_', 0xBD},
    MarkKey{'.', '>', 0xBE}, MarkKey{'/', '?', 0xBF}, MarkKey{'`', '~', 0xC0},  MarkKey{'[', '{', 0xDB},
    MarkKey{'\\', '|', 0xDC}, MarkKey{']', '}', 0xDD}, MarkKey{'\'', '"', 0xDE},
};

// What Shift and a digit type, from 0 to 9.
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

}  // namespace

// Virtual keys of letters and digits equal their ASCII capitals and digits, so they are compared
// as characters; the rest are looked up in kOtherKeys.
std::optional<ScanCode> us_scan_code(std::uint32_t virtual_key) {
  if (virtual_key >= 'A' && virtual_key <= 'Z') {
    if (const auto scan = letter_scan(virtual_key)) return ScanCode{*scan, false};
  }
  // 1 to 9 run from 0x02; 0 comes after 9.
  if (virtual_key >= '1' && virtual_key <= '9') return ScanCode{0x02 + (virtual_key - '1'), false};
  // 9 has 0x02 + 8 = 0x0A, so 0 takes the next code.
  if (virtual_key == '0') return ScanCode{0x0B, false};
  for (const KeyScan& key : kOtherKeys) {
    if (key.virtual_key == virtual_key) return key.code;
  }
  return std::nullopt;
}

std::optional<TypingKey> us_typing_key(char character) {
  // The key is named by its capital either way: 'q' gives Q without Shift, 'Q' gives Q with it.
  if (character >= 'a' && character <= 'z') return TypingKey{static_cast<std::uint32_t>(character - 'a' + 'A'), false};
  if (character >= 'A' && character <= 'Z') return TypingKey{static_cast<std::uint32_t>(character), true};
  if (character >= '0' && character <= '9') return TypingKey{static_cast<std::uint32_t>(character), false};
  if (character == ' ') return TypingKey{kVkSpace, false};
  // The position in the string is the digit: '$' is at 4, so it is typed by Shift and 4.
  if (const auto digit = kShiftedDigits.find(character); digit != std::string_view::npos) {
    return TypingKey{static_cast<std::uint32_t>('0' + digit), true};
  }
  for (const MarkKey& key : kMarkKeys) {
    if (key.plain == character) return TypingKey{key.virtual_key, false};
    if (key.shifted == character) return TypingKey{key.virtual_key, true};
  }
  // Control characters end here, tab and newline among them, although their keys have scan codes.
  return std::nullopt;
}

}  // namespace tavn::sim
