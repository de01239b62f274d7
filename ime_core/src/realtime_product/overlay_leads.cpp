// SPDX-License-Identifier: Apache-2.0
#include "ime_core/realtime_product/overlay_leads.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "ime_core/zh_prediction/source_model.h"
#include "ime_core/overlay/overlay_candidates.h"
#include "ime_core/overlay/overlay_key_classes.h"
#include "ime_core/pinyin/syllable_inventory.h"

namespace tavn {

namespace {

bool any_overlay_entry(const EngineHandle& engine) {
  // The list may be absent; overlay_leads relies on this test before it dereferences
  // engine.overlays.
  if (!engine.overlays) return false;
  return std::any_of(engine.overlays->begin(), engine.overlays->end(),
                     [](const OverlayRecord& record) { return !record.overlay->entries.empty(); });
}

// Whether some alternative of the segment, mapped to keys, begins with the key.
bool segment_starts_with_key(const OverlaySegment& segment, char key, ChineseInputLayout layout) {
  return std::any_of(segment->begin(), segment->end(), [&](const std::string& alternative) {
    // The emptiness test guards the read of the first letter. The letter is mapped to its key, so
    // letters that share a key are equal here.
    return !alternative.empty() && map_layout_letter(alternative[0], layout) == key;
  });
}

// Every key is the first letter of its syllable: one key per syllable, at least two.
bool initials_match(const OverlayPath& path, std::string_view keys, ChineseInputLayout layout) {
  // The counts must agree exactly: a three-syllable path needs three keys, and two keys do not
  // match it as initials. A single key is left to the exact match.
  if (keys.size() != path.segments.size() || keys.size() < 2) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!segment_starts_with_key(path.segments[i], keys[i], layout)) return false;
  }
  return true;
}

// The match kind of the first path of the entry that the keys match, or none.
Cancellable<std::optional<OverlayMatch>> match_entry_by_layout(const OverlayEntry& entry, std::string_view keys,
                                                               ChineseInputLayout layout, const CancelFlag* cancel) {
  // Keys must not be empty, as keys[0] is read at once; match_by_layout ensures it. The first path
  // that matches in any way decides the kind, so a prefix match on an early path hides an exact
  // match on a later one.
  const auto cancelled = std::unexpected(OverlayCancelled{});
  for (const OverlayPath& path : entry.paths) {
    if (path.segments.empty() || !segment_starts_with_key(path.segments[0], keys[0], layout)) continue;
    switch (match_overlay_path_exact(path, 0, keys, layout, cancel)) {
      case LayoutMatch::Match: return OverlayMatch::Exact;
      case LayoutMatch::Cancelled: return cancelled;
      case LayoutMatch::NoMatch: break;
    }
    // Comes after the exact match and before the prefix match, so keys that fit as both initials
    // and prefix count as initials.
    if (initials_match(path, keys, layout)) return OverlayMatch::Initials;
    // A single key never counts as a prefix, which would otherwise bring in every entry that
    // begins with it.
    if (keys.size() < 2) continue;
    switch (match_overlay_path_prefix(path, 0, keys, layout, cancel)) {
      case LayoutMatch::Match: return OverlayMatch::Prefix;
      case LayoutMatch::Cancelled: return cancelled;
      case LayoutMatch::NoMatch: break;
    }
  }
  return std::optional<OverlayMatch>();
}

// The entries, in entry order, with a path whose first syllable has an alternative that begins
// with a letter of the key: the only ones a key string can match. Found through the index of first
// syllables rather than by reading every entry.
std::vector<std::uint32_t> entries_beginning_with_key(const Overlay& overlay, char key, ChineseInputLayout layout) {
  // One mark per entry, so an entry reached through several letters or alternatives is listed once
  // and the ids come out ascending.
  std::vector<std::uint8_t> marked(overlay.entries.size(), 0);
  const auto& index = overlay.segment_index;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    // Several letters can share a key, so each letter that maps to it is looked up in turn.
    if (map_layout_letter(letter, layout) != key) continue;
    // Needs the index sorted by alternative: the search lands on the first alternative not below
    // the letter, and those beginning with it follow in one block.
    auto row = std::lower_bound(index.begin(), index.end(), std::string_view(&letter, 1),
                                [](const OverlaySegmentRow& r, std::string_view k) { return r.alternative < k; });
    for (; row != index.end() && !row->alternative.empty() && row->alternative[0] == letter; ++row) {
      marked[row->entry] = 1;
    }
  }
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = 0; id < marked.size(); ++id) {
    if (marked[id]) ids.push_back(id);
  }
  return ids;
}

// Digit and paired-letter keys: only the "zh" overlays are read.
Cancellable<std::vector<OverlayHit>> match_by_layout(const OverlayList& overlays, std::string_view keys,
                                                     ChineseInputLayout layout, const CancelFlag* cancel) {
  const auto cancelled = std::unexpected(OverlayCancelled{});
  if (is_cancelled(cancel)) return cancelled;
  std::vector<OverlayHit> hits;
  // Also protects the reads of keys[0] below.
  if (keys.empty()) return hits;
  for (const OverlayRecord& record : overlays) {
    const Overlay& overlay = *record.overlay;
    if (overlay.lang != "zh") continue;
    if (is_cancelled(cancel)) return cancelled;
    for (const std::uint32_t id : entries_beginning_with_key(overlay, keys[0], layout)) {
      if (is_cancelled(cancel)) return cancelled;
      const OverlayEntry& entry = overlay.entries[id];
      auto kind = match_entry_by_layout(entry, keys, layout, cancel);
      if (!kind) return cancelled;
      // A false result from overlay_keep_better is treated as cancellation. An entry without a
      // match holds an empty optional and is passed over.
      if (*kind && !overlay_keep_better(hits, entry, **kind, cancel)) return cancelled;
    }
  }
  return hits;
}

// A prefix match goes near the end whatever its score. For the other kinds the boundary is
// inclusive: 99999 comes after the first main candidate, 100000 before the native ones.
OverlayTier tier_of(const OverlayHit& hit) {
  if (hit.match == OverlayMatch::Prefix) return OverlayTier::near_end;
  return hit.score < 100000 ? OverlayTier::after_first_main : OverlayTier::before_native;
}

}  // namespace

void sort_overlay_matches(std::vector<OverlayHit>& matches) {
  // A hit list holds each text once, so the order is total.
  std::sort(matches.begin(), matches.end(), [](const OverlayHit& a, const OverlayHit& b) {
    const bool a_prefix = a.match == OverlayMatch::Prefix;
    const bool b_prefix = b.match == OverlayMatch::Prefix;
    // Prefix matches sort after all others regardless of score: an exact hit scoring 10 comes
    // before a prefix hit scoring 900000.
    if (a_prefix != b_prefix) return b_prefix;
    if (a.score != b.score) return a.score > b.score;
    return a.text < b.text;
  });
}

Result<std::vector<OverlayLead>> overlay_leads(const EngineHandle& engine, const KeyParse& primary,
                                               const RealtimeQuery& query, const DisplayConversionTable* table,
                                               const CancelFlag* cancel) {
  std::vector<OverlayLead> leads;
  // Character mode, a typed apostrophe or overlays without entries give an empty list, not an
  // error.
  if (query.character_mode || !primary.apostrophe_positions().empty() || !any_overlay_entry(engine)) return leads;
  auto matches = query.layout == ChineseInputLayout::letters
                     ? native_overlay_candidates(*engine.overlays, pack_char_classes(primary.keys).text, cancel)
                     : match_by_layout(*engine.overlays, primary.keys, query.layout, cancel);
  if (!matches) return fail("cancelled");
  // Sorting has to come before the loop, which keeps the first of any hits that end up with the
  // same shown text.
  sort_overlay_matches(*matches);

  const UserModel* model = engine.user_model.get();
  std::set<std::string, std::less<>> shown_texts;
  for (const OverlayHit& match : *matches) {
    if (is_cancelled(cancel)) return fail("cancelled");
    // The block list is checked twice, on the stored text here and on the converted text below,
    // since a user may have blocked either form.
    if (is_blocked_text(model, *engine.engine, match.text)) continue;
    auto shown = resolve_candidate_text(table, match.text, cancel);
    if (!shown) return fail(std::move(shown.error()));
    // Distinct hits can become the same text after conversion; only the better sorted one is kept.
    if (is_blocked_text(model, *engine.engine, *shown) || shown_texts.contains(*shown)) continue;
    // The set takes a copy, which must happen before the text is moved into the candidate.
    shown_texts.insert(*shown);
    PublishedCandidate candidate;
    candidate.text = std::move(*shown);
    // A lead always stands for the whole input, also when it matched only as a prefix or by
    // initials.
    candidate.key_count = query.keys.size();
    leads.push_back(OverlayLead{tier_of(match), std::move(candidate)});
  }
  return leads;
}

}  // namespace tavn
