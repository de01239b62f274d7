// SPDX-License-Identifier: Apache-2.0
#include <fmt/format.h>

#include <string>

#include "samples/candidate_fixtures.h"
#include "samples/candidate_sample_steps.h"
#include "samples/candidate_samples.h"
#include "samples/candidate_sample_view.h"
#include "samples/sample_candidates.h"
#include "samples/sample_output.h"
#include "ime_core/base/utf8.h"
#include "ime_core/platform/process.h"
#include "platform/whole_file.h"

namespace tavn {
namespace {

// Renders each fixture of a JSON file named by an environment variable twice, collapsed and
// expanded, and writes the pictures as PNG files. The entry point reads and parses the whole file
// first, then hands the fixtures one by one to add_fixture, which lays out, paints, writes and
// reports. The first fault ends the run and is passed up, leaving the pictures already written in
// place.
Result<void> add_fixture(const std::filesystem::path& folder, const CandidateFixture& fixture, FontStore& store,
                         ReportLines& lines) {
  for (const bool expanded : {false, true}) {
    CandidateTextLayout layout = layout_candidate_sample(fixture.candidates, expanded, store);
    // Taken before the layout is moved into the request below; afterwards its pages could no
    // longer be relied on.
    const std::string ranges = page_ranges_text(layout.pages);
    const CandidateSampleRequest request =
        laid_out_sample(fixture.candidates, std::move(layout),
                        expanded ? CandidateArrangement::Grid : CandidateArrangement::Row, Language::Zh);
    const std::optional<CandidateLayout> painted = paint_candidate_sample(request, store);
    // A missing font is a failure here, not a skipped sample as in the built-in set.
    if (!painted) return std::unexpected("fixture font unavailable");
    // The input "ni" gives actual_ni_collapsed.png and actual_ni_expanded.png. The parser has
    // already refused inputs containing path separators.
    const std::string file = fmt::format("actual_{}_{}.png", fixture.input, expanded ? "expanded" : "collapsed");
    if (Result<void> written = write_png(painted->pixmap, folder / file); !written) return written;
    lines.push_back(fmt::format("✓ {} {}×{} ranges={}", file, painted->pixmap.width(), painted->pixmap.height(), ranges));
  }
  return {};
}

}  // namespace

Result<void> add_fixture_candidate_samples(const std::filesystem::path& folder, FontStore& store, ReportLines& lines) {
  const std::optional<std::string> named = environment_value(kCandidateFixturesVariable);
  // An unset variable and a value that is not valid UTF-8 both count as nothing to do, and the
  // step succeeds.
  if (!named || !is_valid_utf8(*named)) return {};
  Result<std::vector<std::uint8_t>> bytes = read_whole_file(std::filesystem::path(*named));
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto fixtures = parse_candidate_fixtures(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  if (!fixtures) return std::unexpected(std::move(fixtures.error()));
  for (const CandidateFixture& fixture : *fixtures) {
    if (Result<void> done = add_fixture(folder, fixture, store, lines); !done) return done;
  }
  return {};
}

}  // namespace tavn
