// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

// The DPI over 2, the flags (emoji panel 1, dark 2, rtl 4, two-line rows 8, reveal 16, tabs 32,
// search focused 64, pinned 128), the scroll, the selection, the columns or hovered button, then
// fields split at 0x1F.
TAVN_FUZZ_SEEDS(tool_panel_paint) {
  return {{"phrases-96", std::string("\x30\x00\x00\x01\x01", 5) + "你好，很高兴认识你\x1F" "nh\x1F\x1F\x1F" "长长的一段常用语 that wraps onto a second line and then a third\x1F" "cy"},
          {"clipboard-dark-144", std::string("\x48\x0A\x02\x00\x05", 5) + "copied\r\ntext\n\x1F\x1F" "laptop\x1F" "5 分钟前\x1F" "第二条\x1F\x1F\x1F" "刚刚"},
          {"phrases-rtl-pinned", std::string("\x30\x94\xFC\x00\x02", 5) + "ئۇيغۇرچە تېكىست\x1F" "ug\x1F\x1F"},
          {"mvf-block", std::string("\x30\x00\x00\x00\x00", 5) + "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠦᠨ ᠪᠢᠴᠢᠭᠯᠡᠯ"},
          {"emoji-grid", std::string("\x30\x31\x00\x04\x0A", 5) + "😀\x1F👍\x1F❤️\x1F🇨🇳\x1F👨‍👩‍👧\x1F(＾▽＾)\x1F★"},
          {"emoji-rtl-scrolled", std::string("\x48\x75\xFB\xFF\x00", 5) + "😀\x1F(╯°□°)╯︵ ┻━┻\x1F¯\\_(ツ)_/¯"},
          {"broken-bytes", std::string("\x00\xFF\xFF\xFE\xFF", 5) + "ab\xBD\xBD\x1F\xE4\xBD\x1F\xF0\x9F\x98"}};
}
