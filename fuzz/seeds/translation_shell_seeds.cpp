// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

// The DPI over 2, the flags (AI mode 1, dark 2, rtl 4, vertical result 8, error 16, input focused
// 32, thumb dragged 64, recording 128), the input's first line, range and visible lines, the
// list's scroll, the selected and hovered rows, then fields split at 0x1F: status, input, result
// and recents in pairs.
TAVN_FUZZ_SEEDS(translation_shell) {
  return {{"translate-96", std::string("\x30\x20\x00\x64\x14\x00\x01\x00", 8) + "Translated\x1F" "Good morning!\nSecond line\x1F" "早上好！\x1F" "\n  Where is the station?\x1F" "车站在哪里？\x1F" "Thank you\r\n\x1F" "谢谢"},
          {"ai-dark-error-144", std::string("\x48\x13\x64\x64\x14\x00\x02\x05", 8) + "Sign in to use the AI actions\x1F" "A short note about the trip\x1F"},
          {"rtl-ug-scrolled", std::string("\x30\x64\x32\x64\x05\xFB\x00\x01", 8) + "\x1F" "ياخشىمۇسىز، بۈگۈن ھاۋا ناھايىتى ياخشى.\x1F" "你好\x1F" "رەھمەت\x1F" "谢谢\x1F" "خەير خوش\x1F" "再见"},
          {"mvf-vertical", std::string("\x30\x08\x00\x00\x00\x00\xFF\xFF", 8) + "\x1F" "Mongolian script\x1F" "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠪᠣᠯ ᠳᠡᠭᠡᠷᠡ ᠡᠴᠡ ᠳᠣᠣᠷᠠ ᠪᠢᠴᠢᠳᠡᠭ\x1F" "Mongolian\x1F" "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ"},
          {"odd-scrolls", std::string("\x30\x40\xFF\xFE\xFD\xFF\x3F\x3E", 8) + "\x1F\x1F\x1F\x1F"},
          {"broken-bytes", std::string("\x00\xFF\xFC\xFB\xFF\xFC\x00\xFF", 8) + "ab\xBD\xBD\x1F\xE4\xBD\x1F\xF0\x9F\x98\x1F\xC3\x1F\xE1\xA0"}};
}
