// SPDX-License-Identifier: Apache-2.0
#pragma once
// The candidate window's layout: which candidates share a page, the place and size of every
// candidate cell, how a candidate's text breaks into lines, the window's size and where the
// paging button sits. Texts are measured by shaping them with the language's fonts. A list is
// prepared once (every candidate measured, the pages packed); each page laid out is then kept.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gfx/font_chain.h"
#include "gfx/font_store.h"
#include "language/language.h"

namespace tavn {

inline constexpr std::uint64_t kRowsPerPage = 9;
// A list's first candidate of this kind (the case-suffix picker) gets larger labels and a header band.
inline constexpr std::uint32_t kHeaderCandidateKind = 6;

// Four bytes from low to high: panel padding, corner radius, the skin's minimum vertical padding
// and minimum item gap.
constexpr std::uint32_t pack_layout_metrics(std::uint8_t padding, std::uint8_t radius, std::uint8_t vertical_padding,
                                            std::uint8_t item_gap) {
  return std::uint32_t{padding} | (std::uint32_t{radius} << 8) | (std::uint32_t{vertical_padding} << 16) |
         (std::uint32_t{item_gap} << 24);
}
constexpr std::uint8_t layout_metric(std::uint32_t metrics, int byte) {
  return static_cast<std::uint8_t>(metrics >> (8 * byte));
}
inline constexpr std::uint32_t kDefaultLayoutMetrics = pack_layout_metrics(10, 8, 0, 0);

struct LayoutCandidate {
  std::string text;
  std::optional<std::string> display;  // shown instead of the text (except for traditional Mongolian)
  std::uint32_t kind = 0;
};

struct LayoutRect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;
  friend bool operator==(const LayoutRect&, const LayoutRect&) = default;
};

using PageRange = std::pair<std::uint64_t, std::uint64_t>;  // [first, end)

struct CellMeasure {
  float width = 0.0F;
  float height = 0.0F;  // traditional Mongolian: the width of the longest word
};

// What preparation measured, shared read-only by the pages laid out from it.
struct PreparedCandidates {
  std::vector<std::string> texts;  // as shown
  FontChain chain;
  std::vector<PageRange> pages;
  std::vector<CellMeasure> measures;
  bool header_kind = false;
  std::uint32_t metrics = kDefaultLayoutMetrics;
  float font_size = 18.0F;
  float nine_width = 0.0F;    // "9" at the label size, with the Latin fonts
  float column_width = 0.0F;  // traditional Mongolian only
  float gap = 6.0F;
  float strip = 0.0F;  // kept free for the paging button
  float max_width = 900.0F;
  bool vertical = false;
  bool paging = false;
  Language language = Language::Zh;
};

struct CandidateTextLayout {
  std::vector<LayoutRect> cells;                // one per candidate of the page, in order
  std::vector<std::vector<std::string>> lines;  // each cell's text lines
  std::vector<std::vector<float>> column_tops;  // traditional Mongolian: each line's block top in its cell
  std::vector<PageRange> pages;                 // the expanded grid: one range over all
  std::uint64_t page = 0;
  std::optional<LayoutRect> paging_button;
  std::uint32_t metrics = kDefaultLayoutMetrics;
  float width = 0.0F;
  float height = 0.0F;
  float column_length = 0.0F;  // traditional Mongolian only
  float column_width = 0.0F;   // traditional Mongolian only
  float line_height = 0.0F;    // all but traditional Mongolian
  friend bool operator==(const CandidateTextLayout&, const CandidateTextLayout&) = default;
};

struct CandidateLayoutCache {
  std::optional<std::uint64_t> expanded_anchor;  // the page showing when the grid opened
  std::unordered_map<std::uint64_t, std::shared_ptr<const CandidateTextLayout>> pages;  // by page_cache_key
  std::shared_ptr<const PreparedCandidates> prepared;  // none when there is nothing to lay out
};

// Font size 0 means 18; the maximum width is kept to 48..900. `paging` keeps the paging button's
// strip free whatever the pages. No candidates, or no font for the language, give an empty cache.
// The store must outlive the cache: the prepared fonts are its faces.
CandidateLayoutCache prepare_candidate_layout(Language language, std::span<const LayoutCandidate> candidates,
                                              bool vertical, std::uint8_t font_size, bool with_emoji, bool paging,
                                              float max_width, std::uint32_t metrics, FontStore& store);

// The page holding the selected candidate, or the expanded grid of all of them.
CandidateTextLayout layout_candidate_text(CandidateLayoutCache& cache, bool expanded, std::uint64_t selected);

// An independent copy, for keeping the last layout.
CandidateTextLayout candidate_layout_snapshot(const CandidateTextLayout& layout);

}  // namespace tavn
