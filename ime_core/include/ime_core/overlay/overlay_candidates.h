// SPDX-License-Identifier: Apache-2.0
#pragma once
// The engine's side of overlays: installing a built overlay in an owner's handle and collecting the
// candidates that all overlays of a handle offer for an input.
#include <cstdint>
#include <string_view>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/overlay/overlay.h"

namespace tavn {

// Candidate sources as the prediction output names them: 0 "native", 1 "raw", 2 "overlay". They
// share their numbers with the overlay match kinds that produce them (Exact, Prefix, Initials), so
// an overlay candidate is an overlay hit.
using OverlayCandidate = OverlayHit;

struct OverlayBuildCounts {
  std::uint64_t accepted_entries = 0;
  std::uint64_t skipped_lines = 0;
  friend bool operator==(const OverlayBuildCounts&, const OverlayBuildCounts&) = default;
};

// Builds the named overlay under the engine's language and installs it in the handle's list (copy
// on write), replacing an older overlay of the same name. Runs on the owner's model-writer thread.
OverlayBuildCounts prepare_overlay(EngineHandle& handle, std::string_view name, std::string_view text);

// Path matches (exact as native, otherwise raw) and initials (as overlay) of every overlay in list
// order, one candidate per text: the greater score wins, equal scores go native, overlay, raw.
Cancellable<std::vector<OverlayCandidate>> native_overlay_candidates(const OverlayList& list, std::string_view input,
                                                                     const CancelFlag* cancel);

}  // namespace tavn
