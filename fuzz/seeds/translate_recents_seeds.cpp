// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"
#include "store/translation_recents_file.h"

// Seeds lists of recent translations: one from the program's own writer, the others JSON by hand
// with entries as objects or as arrays of differing length.
TAVN_FUZZ_SEEDS(translate_recents) {
  using tavn::Recent;
  return {
      {"written", tavn::translate_recents_json({Recent{"你好", "hello", "cloud", "auto", "en"},
                                                Recent{"a\"\\\n\t", "ᠮᠣᠩᠭᠣᠯ", "local", "mvf", "mn_cyrl"}})},
      {"empty-list", "[]"},
      {"only-src-dst", R"([{"src":"你好","dst":"hello"}])"},
      {"array-entries", R"([["a","b"],["c","d","cloud","zh","ru"]])"},
      {"other-keys", "[ {\"x\":{\"y\":[1,2.5e3,null,true]},\"dst\":\"b\",\"src\":\"a\"} ]\n"},
      {"object", R"({"src":"a","dst":"b"})"},
      {"repeated-key", R"([{"src":"a","dst":"b","src":"c"}])"},
      {"number-value", R"([{"src":"a","dst":7}])"},
      {"escapes", R"([{"src":"\u00e9\ud83d\ude00\/\b\f\r","dst":"\u0000"}])"},
      {"lone-surrogate", R"([{"src":"\ud83d","dst":"b"}])"},
      {"short-array", R"([["a"]])"},
      {"long-array", R"([["a","b","c","d","e","f"]])"},
      {"truncated", R"([{"src":"a","dst":)"},
  };
}
