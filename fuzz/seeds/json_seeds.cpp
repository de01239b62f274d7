// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

// Gives the JSON target a typical request, numbers around the 64-bit and double limits, escapes
// with a repeated key, deep nesting, and a string cut inside a UTF-8 sequence.
TAVN_FUZZ_SEEDS(json) {
  return {
      {"object", R"({"keys":"nihao","layout":0,"context":["你好"],"explain":true,"limit":9})"},
      {"numbers", R"([0,-1,18446744073709551615,18446744073709551616,1.5e308,1e-400,-0.0,3.25])"},
      {"escapes", R"({"a\u00e9\ud83d\ude00":"\n\t\"\\\/","dup":1,"dup":2})"},
      {"nested", R"([[[[{"x":[null,true,false]}]]]])"},
      {"bad", "{\"a\":\"\xE3\"}"},
  };
}
