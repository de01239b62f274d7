// SPDX-License-Identifier: Apache-2.0
#include "paint/candidate_miniature.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tavn::settings_paint {
namespace {

// Paints miniature candidate windows and keeps the recent ones for each thread. A request is both
// the recipe for a picture and, with the font store's identity, its key, so equality has to cover
// whatever changes the picture, down to the fields of each candidate. A lookup moves a hit to the
// front of the list, while a miss paints, inserts at the front and trims the back. Fitting a
// finished picture into a box is separate and touches no cache.
bool same_entry(const CandidateEntry& a, const CandidateEntry& b) {
  return a.text == b.text && a.display == b.display && a.kind == b.kind && a.number == b.number &&
         a.marker == b.marker;
}

struct KeptMiniature {
  std::uint64_t fonts = 0;
  MiniatureRequest request;
  // Null records that painting failed, so the failure is not tried again while the entry is kept.
  std::shared_ptr<const Pixmap> picture;
};

struct MiniatureCache {
  std::size_t capacity = kMiniatureCacheCapacity;
  std::vector<KeptMiniature> kept;  // the most recently used first

  void trim() {
    // The list is ordered by use, so cutting its tail drops the pictures unused for longest.
    if (kept.size() > capacity) kept.resize(capacity);
  }
};

MiniatureCache& this_threads_cache() {
  // One cache per thread, so no lock is needed; a capacity set on one thread does not affect
  // another.
  thread_local MiniatureCache cache;
  return cache;
}

}  // namespace

bool operator==(const MiniatureRequest& a, const MiniatureRequest& b) {
  // A field added to the request must be compared here too, or the cache would answer with a
  // picture made for another value. The candidates come last because they cost the most to
  // compare.
  return a.skin == b.skin && a.language == b.language && a.arrangement == b.arrangement &&
         a.font_size == b.font_size && a.metrics == b.metrics && a.width_limit == b.width_limit && a.dpi == b.dpi &&
         std::ranges::equal(a.candidates, b.candidates, same_entry);
}

std::uint32_t miniature_dpi(float scale) {
  // A scale of 1.25 gives 120.
  return static_cast<std::uint32_t>(std::max(std::round(96.0F * scale), 0.0F));
}

std::optional<Pixmap> paint_miniature(FontStore& fonts, const MiniatureRequest& request) {
  std::vector<LayoutCandidate> laid;
  laid.reserve(request.candidates.size());
  for (const CandidateEntry& entry : request.candidates) laid.push_back({entry.text, entry.display, entry.kind});
  const bool grid = request.arrangement == CandidateArrangement::Grid;
  CandidateLayoutCache prepared =
      prepare_candidate_layout(request.language, laid, request.arrangement == CandidateArrangement::List,
                               request.font_size, false, false, request.width_limit, request.metrics, fonts);
  if (!prepared.prepared) return std::nullopt;
  CandidateTextLayout layout = layout_candidate_text(prepared, grid, 0);

  CandidateView view;
  view.skin = request.skin;
  // The expanded grid's one range holds every candidate; a row or list shows its first page.
  if (layout.page < layout.pages.size()) {
    const auto [first, end] = layout.pages[layout.page];
    // The range excludes its end; the second test keeps the index inside the request's own list.
    for (std::uint64_t i = first; i < end && i < request.candidates.size(); ++i) {
      view.candidates.push_back(request.candidates[i]);
    }
  }
  // Moved only after the loop above has read the page range from it.
  view.text_layout = std::move(layout);
  view.dpi = request.dpi;
  view.layout = request.arrangement;
  view.script = request.language;
  view.font_size = request.font_size;
  auto painted = paint_candidate_window(view, fonts);
  if (!painted) return std::nullopt;
  return std::move(painted->pixmap);
}

std::shared_ptr<const Pixmap> cached_miniature(FontStore& fonts, const MiniatureRequest& request) {
  MiniatureCache& cache = this_threads_cache();
  const auto hit = std::ranges::find_if(cache.kept, [&](const KeptMiniature& kept) {
    return kept.fonts == fonts.identity() && kept.request == request;
  });
  if (hit != cache.kept.end()) {
    // Moves the hit to the front and keeps the order of the rest: A, B, C with a hit on C becomes
    // C, A, B. Afterwards the hit iterator no longer marks that entry, hence the read from the
    // front.
    std::rotate(cache.kept.begin(), hit, hit + 1);
    return cache.kept.front().picture;
  }
  auto painted = paint_miniature(fonts, request);
  std::shared_ptr<const Pixmap> picture =
      painted ? std::make_shared<const Pixmap>(std::move(*painted)) : std::shared_ptr<const Pixmap>();
  if (cache.capacity == 0) return picture;
  cache.kept.insert(cache.kept.begin(), KeptMiniature{fonts.identity(), request, picture});
  // The insertion may exceed the capacity by one; trimming then drops the last entry. The returned
  // pointer shares ownership, so a caller's picture survives being dropped.
  cache.trim();
  return picture;
}

void set_miniature_cache_capacity(std::size_t capacity) {
  MiniatureCache& cache = this_threads_cache();
  cache.capacity = capacity;
  cache.trim();
}

std::size_t miniature_cache_capacity() { return this_threads_cache().capacity; }

settings_layout::Rect fit_image_in(float image_width, float image_height, const settings_layout::Rect& box,
                                   float inset) {
  float k = 1.0F;
  bool any = false;
  for (const float ratio : {(box.width - inset) / image_width, (box.height - inset) / image_height}) {
    // Zero divided by zero gives a NaN, for example an image of no width in a box as wide as the
    // inset. If both axes are left out, the scale stays 1.
    if (std::isnan(ratio)) continue;
    k = any ? std::min(k, ratio) : ratio;
    any = true;
  }
  // Example: a 400 × 100 image in a 216 × 116 box with inset 16 has ratios 0.5 and 1, so it
  // becomes 200 × 50, placed 8 from the left and 33 from the top.
  k = std::clamp(k, 0.01F, 1.0F);
  const float width = image_width * k;
  const float height = image_height * k;
  return {std::round(box.x + (box.width - width) / 2), std::round(box.y + (box.height - height) / 2), width, height};
}

}  // namespace tavn::settings_paint
