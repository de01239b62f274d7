// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

// The script and layout byte (zh 5, ug 3, mvf 1, latin 6; row 0x00, list 0x10, grid 0x20), the DPI
// over 4, the skin, the selection byte, the viewport over 4, then the candidates.
TAVN_FUZZ_SEEDS(candidate_paint) {
  return {{"zh-row-96", std::string("\x05\x18\x00\x00\x00", 5) + "你好\x1F世界\x1F中文\x1F字\x1F词\x1F汉\x1F输\x1F入\x1F法\x1F十"},
          {"zh-grid-scrolled", std::string("\x25\x24\x03\x13\x20", 5) + "你好\x1F世界\x1F中文输入\x1F拼音\x1F候选词\x1F字\x1F词语\x1F汉字\x1F输入\x1F更多\x1F你好\x1F世界\x1F中文输入\x1F拼音\x1F候选词\x1F字"},
          {"ug-list", std::string("\x13\x18\x05\x01\x00", 5) + "ئۇيغۇرچە\x1F" "كىتاب\x1F" "ئانا تىل"},
          {"mvf-suffix", std::string("\x01\x18\x0B\x40\x00", 5) + "\xE2\x80\xAF\xE1\xA0\xA8\xE1\xA0\xA0\x1F" "ᠮᠣᠩᠭᠣᠯ"},
          {"numbered-bubble-dark", std::string("\x85\x0C\x0B\x8C\x00", 5) + "你好\x1F世界"},
          {"broken-bytes", std::string("\x06\x00\x01\x00\x01", 5) + "ab\xBD\xBD" "cd\x1F\xE4\xBD\x1F\xF0\x9F\x98"}};
}
