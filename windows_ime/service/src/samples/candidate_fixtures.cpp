// SPDX-License-Identifier: Apache-2.0
#include "samples/candidate_fixtures.h"

#include <fmt/format.h>

#include "engine_mgr/engine_json.h"
#include "ime_core/json/json.h"
#include "ime_core/json/json_describe.h"

namespace tavn {
namespace {

// Turns the fixtures JSON into CandidateFixture values and formats page ranges for the report. The
// parser checks the shape while it walks the array and returns at the first fault, so a caller
// gets all the fixtures or none. Candidates are read leniently instead: one without a string word
// keeps its place with an empty text, so the positions of those after it do not shift.
Cand fixture_candidate(const JsonValue& element) {
  Cand candidate;
  const JsonValue* word = element.find("word");
  if (word != nullptr && word->is_string()) candidate.text = word->text;
  candidate.score = 1.0;
  return candidate;
}

}  // namespace

bool is_plain_file_name(std::string_view name) {
  // The length 3 is given explicitly because a view built from the bare literal would end at the
  // NUL and leave it out of the set.
  return name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

Result<std::vector<CandidateFixture>> parse_candidate_fixtures(std::string_view text) {
  JsonParseOptions options;
  options.refuse_duplicate_keys = true;
  auto parsed = parse_json(text, options);
  if (!parsed) return std::unexpected(json_error_text(EngineJsonError{describe_json_error(parsed.error(), text), {}}));
  if (!parsed->is_array()) return std::unexpected("fixtures must be array");
  std::vector<CandidateFixture> fixtures;
  for (const JsonValue& element : parsed->items) {
    const JsonValue* input = element.find("input");
    if (input == nullptr || !input->is_string()) return std::unexpected("missing query");
    if (!is_plain_file_name(input->text)) {
      return std::unexpected("fixture input is not a plain file name: " + input->text);
    }
    const JsonValue* candidates = element.find("candidates");
    if (candidates == nullptr || !candidates->is_array()) return std::unexpected("missing candidates");
    // Added only once both members have passed their checks. The reference is good until the next
    // emplace_back, which may move the elements.
    CandidateFixture& fixture = fixtures.emplace_back();
    fixture.input = input->text;
    for (const JsonValue& item : candidates->items) fixture.candidates.push_back(fixture_candidate(item));
  }
  return fixtures;
}

// An empty list prints as "[]".
std::string page_ranges_text(std::span<const PageRange> pages) {
  std::string out = "[";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) out += ", ";
    out += fmt::format("{}..{}", pages[i].first, pages[i].second);
  }
  return out + "]";
}

}  // namespace tavn
