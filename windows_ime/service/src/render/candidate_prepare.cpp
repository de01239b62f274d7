// SPDX-License-Identifier: Apache-2.0
// Preparing a candidate list: every candidate measured once and the list packed into pages.
#include <algorithm>
#include <cmath>

#include "gfx/text_shaping.h"
#include "render/candidate_layout.h"
#include "render/candidate_layout_symbols.h"
#include "render/candidate_text_fit.h"

namespace tavn {
namespace {

bool packs_columns(const PreparedCandidates& p) { return p.language == Language::Mvf; }

// Greedy packing into half-open ranges: a page grows by one candidate at a time until the next
// does not fit or kRowsPerPage is reached, and the following page starts at its end. The ranges
// are therefore contiguous, hold each candidate once and are never empty.
std::vector<PageRange> pack_pages(const PreparedCandidates& p, bool reserve) {
  const bool mvf = packs_columns(p);
  const float kept = reserve && (!p.vertical || mvf) ? p.strip : 0.0F;
  // The floor of 1 keeps the width positive when the gaps and the strip use it up. The extra 0.01
  // absorbs float rounding, so a sum that just equals the width still fits.
  const float usable = std::max(p.max_width - 2.0F * p.gap - kept, 1.0F) + 0.01F;
  std::vector<PageRange> pages;
  const std::uint64_t count = p.texts.size();
  std::uint64_t first = 0;
  while (first < count) {
    // The first candidate is taken without a width test, so one wider than the page gets a page to
    // itself and the outer loop always advances.
    std::uint64_t end = first + 1;
    while (end < count && end - first < kRowsPerPage) {
      bool fits = false;
      if (mvf) {
        float column = p.font_size;
        // The column length is the longest word on the trial page, so a new candidate can lengthen
        // it and change how earlier ones wrap; the lines are counted afresh for each trial. With
        // column_width 30 and usable 100.01, three lines (90) fit and four (120) do not.
        for (std::uint64_t i = first; i <= end; ++i) column = std::max(column, p.measures[i].height);
        std::size_t lines = 0;
        for (std::uint64_t i = first; i <= end; ++i) {
          lines += wrap_columns(p.chain, p.texts[i], p.font_size, column).size();
        }
        fits = p.column_width * static_cast<float>(lines) <= usable;
      } else if (p.vertical) {
        fits = true;
      } else {
        float sum = 0.0F;
        for (std::uint64_t i = first; i <= end; ++i) sum += p.measures[i].width;
        fits = sum <= usable;
      }
      if (!fits) break;
      ++end;
    }
    pages.emplace_back(first, end);
    first = end;
  }
  return pages;
}

}  // namespace

CandidateLayoutCache prepare_candidate_layout(Language language, std::span<const LayoutCandidate> candidates,
                                              bool vertical, std::uint8_t font_size, bool with_emoji, bool paging,
                                              float max_width, std::uint32_t metrics, FontStore& store) {
  CandidateLayoutCache cache;
  if (candidates.empty()) return cache;
  auto p = std::make_shared<PreparedCandidates>();
  p->chain = font_chain_for_script(store, language, with_emoji);
  if (p->chain.empty()) return cache;
  const FontChain latin = font_chain_for_script(store, Language::Latin, with_emoji);
  const bool mvf = language == Language::Mvf;
  p->language = language;
  p->vertical = vertical;
  p->metrics = metrics;
  p->font_size = font_size == 0 ? 18.0F : static_cast<float>(font_size);
  p->max_width = std::clamp(max_width, 48.0F, 900.0F);
  p->header_kind = candidates.front().kind == kHeaderCandidateKind;
  p->strip = static_cast<float>(layout_metric(metrics, 0)) + kPagingButtonSide;
  // label_size reads font_size and header_kind, so both must be set before this line.
  p->nine_width = text_width(latin, "9", label_size(p->font_size, p->header_kind), false);
  const LayoutSymbols s = layout_symbols(*p);
  const bool rtl = written_right_to_left(language);
  if (mvf) {
    const FontFace& primary = p->chain.primary();
    const float face_height = (primary.ascender() - primary.descender()) / primary.units_per_em() * s.t;
    p->column_width = std::max(s.k, s.u) + std::max(face_height, 1.2F * s.t);
  }
  p->texts.reserve(candidates.size());
  p->measures.reserve(candidates.size());
  for (const LayoutCandidate& candidate : candidates) {
    const std::string& shown = !mvf && candidate.display ? *candidate.display : candidate.text;
    p->texts.push_back(shown);
    if (mvf) {
      // For Mvf the height is the longest word, not a finished cell height; pack_pages relies on
      // that to choose the column length.
      p->measures.push_back({p->column_width, longest_word_width(p->chain, shown, s.t)});
      continue;
    }
    const ShapedText shaped = shape_text(p->chain, shown, s.t, rtl);
    p->measures.push_back({std::ceil(shaped.width + s.label_part),
                           std::ceil(std::max(1.2F * s.t + 2.0F * s.k, shaped.ascent + shaped.descent + 2.0F * s.k))});
  }
  p->pages = pack_pages(*p, paging);
  p->paging = paging;
  // A list that did not ask for paging is first packed at full width. Only when that gives several
  // pages is it packed again with the strip reserved, so a list that fits on one page loses no
  // width.
  if (!paging && p->pages.size() > 1) {
    p->pages = pack_pages(*p, true);
    p->paging = p->pages.size() > 1;
  }
  cache.prepared = std::move(p);
  return cache;
}

CandidateTextLayout candidate_layout_snapshot(const CandidateTextLayout& layout) { return layout; }

}  // namespace tavn
