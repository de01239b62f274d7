// SPDX-License-Identifier: Apache-2.0
// Candidate overlays: any text built as an overlay (its directives may set the language, so every
// language's word cutting and the Mongolian romanisation are reached), then queried with the
// rest of the input as typed text and as keys of each layout. The built overlay's limits and
// indexes are checked, and each entry must be found by its own text and by its own spellings.
// Input: overlay text, then optionally "\0" typed text, then "\0" keys.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ime_core/overlay/overlay.h"
#include "ime_core/overlay/overlay_builder.h"
#include "ime_core/overlay/overlay_candidates.h"
#include "ime_core/overlay/overlay_key_classes.h"
#include "support/fuzz_input.h"

namespace {

using tavn::Overlay;

// Entries whose own text and spellings are queried; the others are only checked.
constexpr std::size_t kQueriedEntries = 8;


void check_built(const tavn::OverlayBuild& build) {
  const Overlay& overlay = *build.overlay;
  CHECK(overlay.entries.size() == build.accepted_entries);
  CHECK(overlay.text_index.size() == overlay.entries.size());
  for (const tavn::OverlayEntry& entry : overlay.entries) {
    CHECK(!entry.text.empty());
    CHECK(entry.score >= 1 && entry.score <= tavn::kMaxOverlayScore);
    CHECK(entry.paths.size() <= tavn::kMaxOverlayPaths);
    for (const tavn::OverlayPath& path : entry.paths) {
      CHECK(!path.segments.empty());
      for (const tavn::OverlaySegment& segment : path.segments) {
        CHECK(!segment->empty() && segment->size() <= tavn::kMaxSegmentAlternatives);
        for (const std::string& alternative : *segment) {
          CHECK(!alternative.empty());
          CHECK(std::count(segment->begin(), segment->end(), alternative) == 1);
        }
      }
    }
  }
  CHECK(std::is_sorted(overlay.text_index.begin(), overlay.text_index.end(),
                       [](const auto& a, const auto& b) { return a.key < b.key; }));
  CHECK(std::is_sorted(overlay.segment_index.begin(), overlay.segment_index.end(),
                       [](const auto& a, const auto& b) { return a.alternative < b.alternative; }));
  for (const tavn::OverlaySegmentRow& row : overlay.segment_index) {
    CHECK(row.entry < overlay.entries.size() && row.path < overlay.entries[row.entry].paths.size());
  }
}

// Alternatives the typed-text matcher can spell: no white space, no apostrophe, nothing else
// that it drops or folds.
bool spellable(const std::string& alternative) {
  return std::all_of(alternative.begin(), alternative.end(), [](char c) { return c > ' ' && c < 0x7f && c != '\''; });
}

void query(const tavn::OverlayList& list, std::string_view typed) {
  const Overlay& overlay = *list.front().overlay;
  (void)tavn::match_overlay_paths(overlay, typed, nullptr);
  (void)tavn::collect_overlay_entries(overlay, typed, nullptr);
  (void)tavn::overlay_query(list, typed);
  (void)tavn::native_overlay_candidates(list, typed, nullptr);
}

void match_keys(const Overlay& overlay, std::string_view keys) {
  const tavn::PackedCharClasses classes = tavn::pack_char_classes(keys);
  CHECK(classes.text.size() == keys.size() && classes.count == keys.size());
  for (std::size_t i = 0; i < classes.count; ++i) (void)classes.at(i);
  for (std::size_t e = 0; e < std::min(overlay.entries.size(), kQueriedEntries); ++e) {
    for (const tavn::OverlayPath& path : overlay.entries[e].paths) {
      (void)tavn::match_overlay_path_rest(path, 0, classes.text, nullptr);
      for (auto layout : {tavn::ChineseInputLayout::letters, tavn::ChineseInputLayout::digits,
                          tavn::ChineseInputLayout::paired_letters}) {
        (void)tavn::match_overlay_path_exact(path, 0, classes.text, layout, nullptr);
        (void)tavn::match_overlay_path_prefix(path, 0, classes.text, layout, nullptr);
      }
    }
  }
}

// Each queried entry is an exact hit of its own text, with its own score, and an exact path match
// of the first spelling of each of its paths.
void find_entries(const tavn::OverlayList& list) {
  const Overlay& overlay = *list.front().overlay;
  for (std::size_t e = 0; e < std::min(overlay.entries.size(), kQueriedEntries); ++e) {
    const tavn::OverlayEntry& entry = overlay.entries[e];
    const auto hits = tavn::overlay_query(list, entry.text);
    auto own = std::find_if(hits.begin(), hits.end(),
                            [&](const tavn::OverlayHit& hit) { return hit.text == entry.text; });
    CHECK(own != hits.end() && own->score == entry.score && own->match == tavn::OverlayMatch::Exact);

    for (const tavn::OverlayPath& path : entry.paths) {
      std::string spelled;
      bool can_spell = true;
      for (const tavn::OverlaySegment& segment : path.segments) {
        can_spell = can_spell && spellable(segment->front());
        spelled += segment->front();
      }
      if (!can_spell) continue;
      CHECK(tavn::match_overlay_path_rest(path, 0, spelled, nullptr) == tavn::PathMatch::Exact);
      auto matches = tavn::match_overlay_paths(overlay, spelled, nullptr);
      CHECK(matches.has_value());
      CHECK(std::any_of(matches->begin(), matches->end(),
                        [&](const tavn::OverlayEntryMatch& m) { return m.entry == &entry && m.exact; }));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = tavn::fuzz::split_input(tavn::fuzz::as_text(data, size), std::string_view("\0", 1), 3);
  auto build = tavn::build_overlay("fuzz", "zh", parts[0], nullptr, size % 2 == 0);
  CHECK(build.has_value() && build->overlay != nullptr);
  check_built(*build);
  tavn::OverlayList list;
  tavn::replace_overlay(list, build->overlay);

  find_entries(list);
  const std::string_view typed = parts.size() > 1 ? parts[1] : std::string_view();
  const std::string_view keys = parts.size() > 2 ? parts[2] : typed;
  query(list, typed);
  (void)tavn::normalize_overlay_text(build->overlay->lang, typed);
  (void)tavn::fold_pinyin_v(typed);
  match_keys(*build->overlay, keys);
  return 0;
}
