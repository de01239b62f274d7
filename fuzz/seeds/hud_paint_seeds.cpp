// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

// The mode, the DPI over 2, the flags byte (dark 1, still 2, stop hovered 4, close hovered 8, the
// level count in the high nibble), the level bytes, then the text.
TAVN_FUZZ_SEEDS(hud_paint) {
  return {{"recording-96", std::string("\x03\x30\x70\x10\x40\x80\xC0\xFF\x20\x60", 10)},
          {"recording-still-144-dark", std::string("\x03\x48\x07", 3)},
          {"finishing-120", std::string("\x04\x3C\x08", 3)},
          {"language-zh", std::string("\x00\x30\x00", 3) + "中文 · 拼音"},
          {"language-mvf-vertical", std::string("\x00\x48\x01", 3) + "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠦᠨ ᠪᠢᠴᠢᠭᠯᠡᠯ"},
          {"latin", std::string("\x01\x30\x0C", 3) + "英文 ABC"},
          {"message-ug", std::string("\x02\x30\x00", 3) + "ئاۋاز تونۇش مۇلازىمىتى ئۇلىنالمىدى\n\nقايتا سىناڭ"},
          {"message-long-line", std::string("\x09\x18\x01", 3) + std::string(300, 'w')},
          {"broken-bytes", std::string("\xFE\x00\xF3\xFF\xFE\xFD", 6) + "ab\xBD\xBD\n\xE4\xBD"}};
}
