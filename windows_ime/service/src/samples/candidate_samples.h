// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidates developer run: the candidate window's fixed samples (layouts, languages, hover and
// paging), inline mixing in Chinese, keyboard navigation of the row and the expanded grid with
// scrolled viewports of tall grids, and one pair of pictures per fixture of the file that
// TAVN_CANDIDATE_FIXTURES names.
#include <filesystem>
#include <string_view>

#include "samples/sample_output.h"

namespace tavn {

inline constexpr std::string_view kCandidateFixturesVariable = "TAVN_CANDIDATE_FIXTURES";

// Creates the folder, paints over a store of its own on fonts_dir and writes every picture into
// the folder; the report lines, or the text of the failure that ended the run.
SampleReport render_candidate_samples(const std::filesystem::path& folder, const std::filesystem::path& fonts_dir);

}  // namespace tavn
