// SPDX-License-Identifier: Apache-2.0
#include "ime_core/overlay/overlay_candidates.h"

#include <memory>

#include "ime_core/overlay/overlay_builder.h"

namespace tavn {

// Builds the new overlay into a copy of the current list and then swaps the handle's pointer, so a
// list already taken by a reader is never modified.
OverlayBuildCounts prepare_overlay(EngineHandle& handle, std::string_view name, std::string_view text) {
  const std::string lang = handle.engine->lexicon.language;
  // Readers keep the list they took; the new list is published only through the handle.
  auto list = handle.overlays ? std::make_shared<OverlayList>(*handle.overlays) : std::make_shared<OverlayList>();
  auto build = build_overlay(name, lang, text, nullptr);
  // Without a cancel flag the build always completes.
  replace_overlay(*list, std::move(build->overlay));
  handle.overlays = std::move(list);
  // Only the overlay pointer was moved out of the build, so both counts are still valid here.
  return {build->accepted_entries, build->skipped_lines};
}

// Gathers matches from every overlay in the list into one vector. For each overlay, path matches
// are offered first, as Exact or Prefix, and then the collected entries as Initials. Cancellation
// at any step discards what was gathered and returns the cancelled result instead of a partial
// list.
Cancellable<std::vector<OverlayCandidate>> native_overlay_candidates(const OverlayList& list, std::string_view input,
                                                                     const CancelFlag* cancel) {
  const auto cancelled = std::unexpected(OverlayCancelled{});
  if (is_cancelled(cancel)) return cancelled;
  std::vector<OverlayCandidate> candidates;
  for (const OverlayRecord& record : list) {
    if (is_cancelled(cancel)) return cancelled;
    auto matches = match_overlay_paths(*record.overlay, input, cancel);
    if (!matches) return cancelled;
    for (const OverlayEntryMatch& match : *matches) {
      OverlayMatch kind = match.exact ? OverlayMatch::Exact : OverlayMatch::Prefix;
      if (!overlay_keep_better(candidates, *match.entry, kind, cancel)) return cancelled;
    }
    auto entries = collect_overlay_entries(*record.overlay, input, cancel);
    if (!entries) return cancelled;
    for (const OverlayEntry* entry : *entries) {
      if (!overlay_keep_better(candidates, *entry, OverlayMatch::Initials, cancel)) return cancelled;
    }
  }
  return candidates;
}

}  // namespace tavn
