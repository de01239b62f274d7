// SPDX-License-Identifier: Apache-2.0
#include "seeds/seed_registry.h"

TAVN_FUZZ_SEEDS(candidate_fixtures) {
  return {
      {"empty-list", "[]"},
      {"three-candidates", R"([{"input":"abc","candidates":[{"word":"好"},7,{"text":"x"}]}])"},
      {"object", R"({"a":1})"},
      {"number-query", R"([{"input":5}])"},
      {"no-candidates", R"([{"input":"a"}])"},
      {"dot-dot", R"([{"input":"..","candidates":[]}])"},
      {"nul-query", R"([{"input":"a\u0000b","candidates":[]}])"},
      {"separators", R"([{"input":"a/b","candidates":[]},{"input":"a\\b","candidates":[]}])"},
      {"repeated-key", R"([{"input":"a","candidates":[],"input":"b"}])"},
      {"bad-json", "[\n  {\"input\": }"},
  };
}
