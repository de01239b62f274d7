// SPDX-License-Identifier: Apache-2.0
// The candidate fixtures file as the candidates developer run reads it: any bytes give fixtures or
// a failure text, never a crash; every fixture's query is a plain file name, so the pictures it
// names stay in the output folder, and every candidate scores 1.0.
#include <string>

#include "samples/candidate_fixtures.h"
#include "support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  const auto fixtures = parse_candidate_fixtures(tavn::fuzz::as_text(data, size));
  if (!fixtures) {
    CHECK(!fixtures.error().empty());
    return 0;
  }
  for (const CandidateFixture& fixture : *fixtures) {
    CHECK(is_plain_file_name(fixture.input));
    CHECK(fixture.input.find('/') == std::string::npos && fixture.input.find('\0') == std::string::npos);
    for (const Cand& candidate : fixture.candidates) CHECK(candidate.score == 1.0 && candidate.label.empty());
  }
  return 0;
}
