// SPDX-License-Identifier: Apache-2.0
#pragma once
// The steps of the candidates run, in the order it takes them. Each appends its report lines; a
// failure ends the run with its text.
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/font_store.h"
#include "samples/candidate_sample_view.h"
#include "ime_core/base/result.h"
#include "language/language.h"

namespace tavn {

using ReportLines = std::vector<std::string>;

// The nine fixed samples; a language without a usable font gives a skip line.
Result<void> add_builtin_candidate_samples(const std::filesystem::path& folder, FontStore& store, ReportLines& lines);

// The two Chinese samples with inline mixing; emoji among them when the emoji face loads.
Result<void> add_inline_candidate_samples(const std::filesystem::path& folder, FontStore& store, ReportLines& lines);

// Collapsed and expanded lists of four languages, and scrolled viewports of grids taller than 600 px.
Result<void> add_navigation_candidate_samples(const std::filesystem::path& folder, FontStore& store,
                                              ReportLines& lines);

// The scrolled viewports ("top": candidate 0, "last": candidate 23) of an expanded navigation grid,
// each at most 600 px high.
Result<void> add_navigation_viewports(const std::filesystem::path& folder, Language language,
                                      const CandidateSampleRequest& grid, FontStore& store, ReportLines& lines);

// The fixtures of the file TAVN_CANDIDATE_FIXTURES names; nothing when it is unset.
Result<void> add_fixture_candidate_samples(const std::filesystem::path& folder, FontStore& store, ReportLines& lines);

}  // namespace tavn
