// SPDX-License-Identifier: Apache-2.0
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "samples/candidate_sample_steps.h"
#include "samples/candidate_sample_texts.h"
#include "samples/candidate_sample_view.h"
#include "samples/candidate_viewport_offset.h"
#include "samples/sample_candidates.h"
#include "samples/sample_output.h"
#include "render/cell_navigation.h"

namespace tavn {
namespace {

// Draws lists of 24 candidates in four languages, collapsed and expanded, and fails if the two
// widths of a language differ. The collapsed list is painted first because its width is the
// measure for the grid. A grid taller than 600 px goes on to add_navigation_viewports, which
// paints it again with the first and then the last candidate selected and scrolls to that cell. A
// failure at any level is returned at once and stops the remaining languages.
constexpr std::size_t kNavigationCandidates = 24;
constexpr float kNavigationMaxWidth = 900.0F;
constexpr std::uint32_t kViewportHeight = 600;

struct NavigationLanguage {
  Language language;
  std::span<const std::string> texts;
};

// name goes into the picture's file name; index is the candidate to select and scroll to.
struct Viewport {
  std::string_view name;
  std::uint64_t index;
};
// The last index is 24 - 1 = 23, which fits only lists built with kNavigationCandidates entries.
constexpr std::array<Viewport, 2> kViewports = {{{"top", 0}, {"last", kNavigationCandidates - 1}}};

// Candidate i carries text i mod the list's length; every one scores 1.0.
std::vector<Cand> navigation_candidates(std::span<const std::string> texts) {
  std::vector<Cand> candidates(kNavigationCandidates);
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    // Short lists repeat: with 5 texts, candidate 7 carries text 2. texts must not be empty, since
    // the remainder by zero is undefined.
    candidates[i].text = texts[i % texts.size()];
    candidates[i].score = 1.0;
  }
  return candidates;
}

// Down from the second cell, as the arrow key moves through the grid.
std::uint64_t cell_below_second(const CandidateTextLayout& layout) {
  // nearest_cell works on CellRect, so the layout's cells are copied over in order. The index it
  // returns is therefore also a candidate index in the layout.
  std::vector<CellRect> cells;
  for (const LayoutRect& cell : layout.cells) cells.push_back(CellRect{cell.x, cell.y, cell.width, cell.height});
  return nearest_cell(cells, 1, CellDirection::Down);
}

Result<void> add_navigation_language(const std::filesystem::path& folder, const NavigationLanguage& entry,
                                     FontStore& store, ReportLines& lines) {
  const std::vector<Cand> candidates = navigation_candidates(entry.texts);
  std::uint32_t collapsed_width = 0;
  for (const bool expanded : {false, true}) {
    const std::string file =
        fmt::format("navigation_{}_{}.png", language_code(entry.language), expanded ? "expanded" : "collapsed");
    CandidateTextLayout layout =
        layout_candidate_sample(entry.language, candidates, expanded, kNavigationMaxWidth, store);
    // Worked out before the layout is moved into the request. The collapsed list selects the
    // second candidate, and the grid selects the cell that Down reaches from that same one.
    const std::uint64_t selected = expanded ? cell_below_second(layout) : 1;
    CandidateSampleRequest request = laid_out_sample(candidates, std::move(layout),
                                                     expanded ? CandidateArrangement::Grid : CandidateArrangement::Row,
                                                     entry.language);
    request.selected = selected;
    const std::optional<CandidateLayout> painted = paint_candidate_sample(request, store);
    if (!painted) return std::unexpected(fmt::format("{}: missing font", file));
    const std::uint32_t width = painted->pixmap.width();
    if (!expanded) collapsed_width = width;
    // Checked before the write, so a grid of the wrong width leaves no picture. collapsed_width
    // was set by the pass before this one.
    if (expanded && width != collapsed_width) {
      return std::unexpected(fmt::format("{}: {} px wide, the collapsed list {} px", file, width, collapsed_width));
    }
    if (Result<void> written = write_png(painted->pixmap, folder / file); !written) return written;
    lines.push_back(fmt::format("✓ {} {}×{} selected={}", file, width, painted->pixmap.height(), selected));
    // A grid of exactly 600 px already fits and gets no viewport pictures.
    if (expanded && painted->pixmap.height() > kViewportHeight) {
      if (Result<void> done = add_navigation_viewports(folder, entry.language, request, store, lines); !done) return done;
    }
  }
  return {};
}

}  // namespace

Result<void> add_navigation_viewports(const std::filesystem::path& folder, Language language,
                                      const CandidateSampleRequest& grid, FontStore& store, ReportLines& lines) {
  for (const Viewport& viewport : kViewports) {
    // Each viewport works on its own copy, so the selection made for one does not carry over to
    // the next.
    CandidateSampleRequest request = grid;
    request.selected = viewport.index;
    // The whole grid is painted first because the scroll offset needs its full height, its scale
    // and the position of the selected cell.
    const std::optional<CandidateLayout> whole = paint_candidate_sample(request, store);
    if (!whole) return std::unexpected("viewport render failed");
    const std::uint32_t full = whole->pixmap.height();
    // A grid of 840 px shows 600 of them. One of 500 px shows all 500, skips the second paint and
    // keeps offset 0.
    const std::uint32_t visible = std::min(full, kViewportHeight);
    std::optional<CandidateLayout> shown = whole;
    CandidateViewport scroll{0, visible, full};
    if (full > visible) {
      // An index beyond the painted cells becomes an empty optional instead of a read past the
      // end.
      const std::optional<PixelRect> cell =
          viewport.index < whole->cells.size() ? std::optional(whole->cells[viewport.index]) : std::nullopt;
      scroll.offset = viewport_scroll_offset(cell, whole->scale, visible, full);
      // scroll is passed by pointer, so its offset has to be set before this call.
      shown = paint_candidate_sample(request, store, CandidateViewportArgument{&scroll, visible, false});
      if (!shown) return std::unexpected("viewport failed");
    }
    const std::string file = fmt::format("navigation_{}_viewport_{}.png", language_code(language), viewport.name);
    if (Result<void> written = write_png(shown->pixmap, folder / file); !written) return written;
    lines.push_back(fmt::format("✓ {} {}×{} offset={}", file, shown->pixmap.width(), shown->pixmap.height(),
                                scroll.offset));
  }
  return {};
}

Result<void> add_navigation_candidate_samples(const std::filesystem::path& folder, FontStore& store,
                                              ReportLines& lines) {
  // This order is also the order of the report lines. The entries only view their texts, which
  // must outlive the loop.
  const std::array<NavigationLanguage, 4> languages = {{{Language::Bo, kBoSampleTexts},
                                                        {Language::Ug, kUgSampleTexts},
                                                        {Language::Mvf, kMvfNavigationTexts},
                                                        {Language::Zh, kZhNavigationTexts}}};
  for (const NavigationLanguage& entry : languages) {
    if (Result<void> done = add_navigation_language(folder, entry, store, lines); !done) return done;
  }
  return {};
}

}  // namespace tavn
