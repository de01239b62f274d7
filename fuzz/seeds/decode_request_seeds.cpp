// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(decode_request) {
  const std::string nested = std::string(126, '[') + std::string(126, ']');
  return {
      {"inspect", R"({"command":"inspect","paths":["a.pdf","b.png"],"language":"zh"})"},
      {"render", R"({"command":"render","index":1,"output":"/tmp/p.png"})"},
      {"command-last", R"({"paths":["a.pdf"],"language":"zh","command":"inspect"})"},
      {"escapes", R"({"command":"inspect","paths":["d\\\u00e4\ud83d\ude00\t"],"language":"mn"})"},
      {"unknown-variant", R"({"command":"Render","index":0,"output":"x"})"},
      {"empty-object", "{}"},
      {"empty", ""},
      {"no-language", R"({"command":"inspect","paths":["a"]})"},
      {"paths-string", R"({"command":"inspect","paths":"a","language":"zh"})"},
      {"index-negative", R"({"command":"render","index":-1,"output":"o"})"},
      {"index-fraction", R"({"command":"render","index":1.0,"output":"o"})"},
      {"index-too-big", R"({"command":"render","index":18446744073709551616,"output":"o"})"},
      {"trailing", R"({"command":"render","index":1,"output":"o"} {})"},
      {"duplicate", R"({"command":"render","command":"render","index":1,"index":2,"output":"o"})"},
      {"depth-127", R"({"command":"render","index":0,"output":"o","x":)" + nested + "}"},
      {"depth-128", R"({"command":"render","index":0,"output":"o","x":[)" + nested + "]}"},
  };
}
