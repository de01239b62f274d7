// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate fixtures file: a JSON array of {"input": query, "candidates": [...]}, each
// candidate the `word` of an object element (any other element an empty text), scoring 1.0. The
// query names the fixture's pictures, so it must be a plain file name.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ipc/messages.h"
#include "render/candidate_layout.h"

namespace tavn {

struct CandidateFixture {
  std::string input;
  std::vector<Cand> candidates;
};

// Read with the strict reader (a repeated key is a fault); its faults say where by line and column.
Result<std::vector<CandidateFixture>> parse_candidate_fixtures(std::string_view text);

// No NUL, "/" or "\", and neither "." nor "..": the name stays inside the output folder.
bool is_plain_file_name(std::string_view name);

// "[0..5, 5..9]".
std::string page_ranges_text(std::span<const PageRange> pages);

}  // namespace tavn
