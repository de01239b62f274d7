// SPDX-License-Identifier: Apache-2.0
// Candidate texts come from packs, phrases and the network: any bytes, in any language and
// layout, lay out into cells and lines that give every text back whole, on a fresh machine's fonts.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/font_chain.h"
#include "gfx/font_store.h"
#include "log/log_sink.h"
#include "render/candidate_layout.h"
#include "render/candidate_text_fit.h"
#include "support/fuzz_input.h"

namespace {

tavn::FontStore& fonts() {
  static tavn::NullLogSink log;
  // The system folder is the same folder: no system font lookup, which keeps the run to what it reads.
  static tavn::FontStore store(TAVN_BUILD_FONTS_DIR, std::filesystem::path(TAVN_BUILD_FONTS_DIR), log);
  return store;
}

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// The first byte chooses the language, the layout and the paging; the second the width; then the
// candidates, separated by U+001F.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavn;
  if (size < 2) return 0;
  const auto language = static_cast<Language>(data[0] % 7);
  const bool vertical = (data[0] & 0x10) != 0;
  const bool paging = (data[0] & 0x20) != 0;
  const bool expanded = (data[0] & 0x40) != 0;
  const float max_width = static_cast<float>(data[1]) * 4.0F;
  const std::vector<std::string_view> texts = fuzz::split_input(fuzz::as_text(data + 2, size - 2), "\x1F", 24);

  FontStore& store = fonts();
  const FontChain chain = font_chain_for_script(store, language, false);
  if (chain.empty()) return 0;
  std::vector<LayoutCandidate> candidates;
  for (const std::string_view text : texts) {
    std::string joined;
    const std::vector<std::string> lines = break_cell_text(chain, text, 18.0F, false, max_width / 8.0F + 1.0F);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0 && !lines[i].empty() && continuation(lines[i][0])) fuzz::rule_broken(__FILE__, __LINE__, "a line begins inside a character");
      joined += lines[i];
    }
    if (joined != text) fuzz::rule_broken(__FILE__, __LINE__, "the broken lines are the text");
    if (wrap_columns(chain, text, 18.0F, max_width / 4.0F).empty()) fuzz::rule_broken(__FILE__, __LINE__, "a column text has a line");
    candidates.push_back({std::string(text), std::nullopt, 0});
  }

  CandidateLayoutCache cache = prepare_candidate_layout(language, candidates, vertical, 18, false, paging, max_width,
                                                        kDefaultLayoutMetrics, store);
  for (const std::uint64_t selected : {std::uint64_t{0}, std::uint64_t{data[1]}, ~std::uint64_t{0}}) {
    const CandidateTextLayout layout = layout_candidate_text(cache, expanded, selected);
    if (layout.pages.empty()) continue;
    const PageRange shown = layout.pages.at(layout.page);
    if (layout.cells.size() != shown.second - shown.first || layout.lines.size() != layout.cells.size()) {
      fuzz::rule_broken(__FILE__, __LINE__, "a cell and its lines for every candidate shown");
    }
    if (!std::isfinite(layout.width) || !std::isfinite(layout.height) || layout.width > 900.0F) {
      fuzz::rule_broken(__FILE__, __LINE__, "the window fits its limits");
    }
    for (const LayoutRect& cell : layout.cells) {
      if (!std::isfinite(cell.x) || !std::isfinite(cell.y) || !(cell.width >= 0.0F) || !(cell.height >= 0.0F)) {
        fuzz::rule_broken(__FILE__, __LINE__, "cells are finite");
      }
    }
  }
  return 0;
}
