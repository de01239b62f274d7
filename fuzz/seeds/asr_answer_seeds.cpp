// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

using namespace std::string_literals;

TAVN_FUZZ_SEEDS(asr_answer) {
  return {
      {"error-blank", R"({"code":401,"message":"  "})"s},
      {"error-message", R"({"code":-3,"message":" denied ","data":{"text":"hi","status":2}})"s},
      {"float-code", R"({"code":401.0,"message":"x","data":{"text":"hi"}})"s},
      {"huge-code", R"({"code":9223372036854775808,"data":{"text":"hi"}})"s},
      {"ended", R"({"code":0,"data":{"text":"你好","is_complete":true,"status":2}})"s},
      {"ended-empty", R"({"data":{"text":"","status":2}})"s},
      {"float-status", R"({"data":{"text":"a","status":2.0}})"s},
      {"partial", R"({"code":0,"data":{"text":"hello","is_complete":false,"status":1}})"s},
      {"final", R"({"code":0,"data":{"text":"ᠮᠣᠩᠭᠣᠯ\u0000","is_complete":true,"status":1}})"s},
      {"no-text", R"({"data":{"text":"","is_complete":true,"status":1}})"s},
      {"data-array", R"({"data":[1],"code":0})"s},
      {"repeated", R"({"data":{"text":"a","text":"b","status":2,"status":1}})"s},
      {"not-object", R"(["hello"])"s},
      {"not-json", "\xff{\"data\""s},
  };
}
