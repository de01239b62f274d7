// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

// A language byte (zh 5, ug 3, mvf 1, bo 0), a width byte, then the candidates.
TAVN_FUZZ_SEEDS(candidate_text) {
  return {{"zh-row", std::string("\x05\xE1") + "你好\x1F" "中华人民共和国\x1F" "a long English candidate\x1F" "字"},
          {"zh-grid-paged", std::string("\x65\x40") + "你好\x1F世界\x1F中文输入\x1F拼音\x1F候选词\x1F字\x1F词语\x1F汉字\x1F输入\x1F更多"},
          {"ug-vertical", std::string("\x13\x80") + "ئۇيغۇرچە\x1F" "كىتاب\x1F" "ئانا تىل"},
          {"mvf-long", std::string("\x01\x20") + "ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ ᠮᠣᠩᠭᠣᠯ ᠪᠢᠴᠢᠭ\nᠬᠡᠯᠡ\x1F" "ᠪᠢᠴᠢᠭ"},
          {"bo-stacks", std::string("\x00\x10", 2) + "སྐད་ཡིག་བརྗེ་བ\x1F" "བཀྲ་ཤིས"},
          {"broken-bytes", std::string("\x05\x05") + "ab\xBD\xBD" "cd\x1F\xE4\xBD\x1F\xF0\x9F\x98"}};
}
