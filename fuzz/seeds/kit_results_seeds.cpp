// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

using namespace std::string_literals;

// Results are separated by 0x1E.
TAVN_FUZZ_SEEDS(kit_results) {
  // The "nul" text needs the s suffix, which takes the length from the literal: converted from a
  // plain pointer, the string would stop after "before" and lose the separator and the JSON behind
  // it.
  return {
      {"content", R"({"content":[{"txt":"beta","top_left_x":5,"top_left_y":10},{"txt":"alpha","x":1,"y":10},)"
                  R"({"txt":"gamma","y":2}]})"},
      {"rounding", R"([{"txt":"a","y":2.5},{"txt":"b","y":"3"},{"txt":"c","y":-2.5,"top_left_y":1e999}])"},
      {"mixed", "plain line\r\n\nsecond\x1e[{\"txt\":\"item\",\"x\":9223372036854775807}]\x1e{\"text\":\"x\"}"},
      {"unusable", "[{\"txt\":\"\"},{\"txt\":5},\"txt\"]\x1e{not json\x1e\xE2\x82\xFF\x1e\u3000 \u00a0"},
      {"nul", "before\0after\x1e[{\"txt\":\"\\u0000\"}]"s},
  };
}
