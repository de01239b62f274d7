// SPDX-License-Identifier: Apache-2.0
#include "samples/candidate_samples.h"

#include <fmt/format.h>

#include <system_error>

#include "samples/candidate_sample_steps.h"

namespace tavn {

// Runs the four sample steps in table order over one font store and one list of report lines. The
// first step to fail ends the run, and its error is returned in place of the lines.
SampleReport render_candidate_samples(const std::filesystem::path& folder, const std::filesystem::path& fonts_dir) {
  std::error_code error;
  // A folder that already exists is no error here.
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(fmt::format("创建目录失败：{}", error.message()));
  FontStore store = new_font_store(fonts_dir);
  ReportLines lines;
  for (auto* step : {add_builtin_candidate_samples, add_inline_candidate_samples, add_navigation_candidate_samples,
                     add_fixture_candidate_samples}) {
    if (Result<void> done = step(folder, store, lines); !done) return std::unexpected(std::move(done.error()));
  }
  return lines;
}

}  // namespace tavn
