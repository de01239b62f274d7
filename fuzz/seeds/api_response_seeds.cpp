// SPDX-License-Identifier: Apache-2.0
#include <string>

#include "seeds/seed_registry.h"

namespace {

std::string answer(unsigned status, std::string body) {
  std::string input{static_cast<char>(status & 0xFF), static_cast<char>(status >> 8)};
  return input + body;
}

}  // namespace

TAVN_FUZZ_SEEDS(api_response) {
  return {
      {"text", answer(200, R"({"text":"你好"})")},
      {"no-text", answer(200, R"({"texts":["a"]})")},
      {"empty-200", answer(200, "")},
      {"empty-204", answer(204, "")},
      {"not-json", answer(200, "abc")},
      {"twice", answer(200, R"({"text":"a","text":"b"})")},
      {"signed-out", answer(401, R"({"detail":"expired"})")},
      {"forbidden", answer(403, "")},
      {"detail", answer(500, R"({"detail":"x"})")},
      {"empty-detail", answer(500, R"({"detail":""})")},
      {"number-detail", answer(500, R"({"detail":3})")},
      {"array", answer(503, R"([{"detail":"x"}])")},
      {"not-utf8", answer(200, "\"\xFF\"")},
      {"token-expired", answer(200, "h.eyJleHAiOjF9.s")},
      {"token-exp-text", answer(200, "h.eyJleHAiOiI5In0.s")},
      {"token-no-exp", answer(200, "h.eyJ1c2VyX2lkIjo3fQ.s")},
  };
}
