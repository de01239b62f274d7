// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

// Provides JSON for candidate rows, syllables and compositions, with entries both as objects and
// as arrays by position, along with skipped members, an overflowing number and malformed text.
TAVN_FUZZ_SEEDS(page_texts) {
  return {
      {"rows", R"([{"w":"你好","s":0.5,"n":9,"p":"ni'hao","t":"你\u001f好","source":"native"},["吗",-1e-3,0,null,null,"raw"]])"},
      {"rows-skipped", R"([{"w":"a","x":[{"y":true}],"s":1e400,"z":null,"\u0077":"b"}])"},
      {"syllables", R"([{"w":"ni","s":0.25,"start":0,"end":2},["hao",5e-1,2,5]])"},
      {"composition", R"({"keys":"nihao","spans":[{"start":0,"end":2,"kind":"syllable","text":"ni"},[2,5,"open","hao"]]})"},
      {"bad", "[{\"w\":\"\xE3\",\"s\":01}"},
  };
}
