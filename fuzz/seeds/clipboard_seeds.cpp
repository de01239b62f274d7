// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(clipboard) {
  return {
      {"objects", R"([{"text":"a","at":5,"pinned":true,"src":"phone"},{"text":"b\n\u4e2d","other":[1]}])"},
      {"arrays", R"([["a"],["b",7],["c",8,true],["d",9,false,"pc"]])"},
      {"empty", "[]"},
      {"cached-config", R"({"api_base":"https://x/","config":{"schema":1,"config_version":7}})"},
      {"cached-positional", R"(["b",[2,9]])"},
      // CF_UNICODETEXT blocks, little-endian: "复制" NUL "x"; "a", a lone high surrogate, 😀.
      {"unicode-nul", std::string("\x0D\x59\x36\x52\x00\x00\x78\x00", 8)},
      {"unicode-surrogates", std::string("\x61\x00\x00\xD8\x3D\xD8\x00\xDE", 8)},
  };
}
