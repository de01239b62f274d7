// SPDX-License-Identifier: Apache-2.0
#pragma once
// Building an overlay from its text: one entry a line (text, reading, score, tab-separated) and
// directive lines beginning with "#".
#include <cstdint>
#include <memory>
#include <string_view>

#include "ime_core/overlay/overlay.h"

namespace tavn {

inline constexpr std::size_t kMaxOverlayEntries = 200000;
inline constexpr std::size_t kMaxOverlayPaths = 4;
inline constexpr std::size_t kMaxSegmentAlternatives = 16;
inline constexpr std::size_t kMaxOverlayTextChars = 200;
inline constexpr std::uint32_t kMaxOverlayScore = 100000000;
inline constexpr std::uint32_t kDefaultOverlayScore = 1000;

struct OverlayBuild {
  std::shared_ptr<const Overlay> overlay;
  std::uint64_t accepted_entries = 0;  // distinct entry texts created
  std::uint64_t skipped_lines = 0;     // entry lines dropped: bad text or score, or the entry limit
};

// The overlay's id is the name handed in. The text's `id` directive may set it only when the caller
// allows it, so that the text of one source can never take the place of another source's overlay.
Cancellable<OverlayBuild> build_overlay(std::string_view name, std::string_view lang, std::string_view text,
                                        const CancelFlag* cancel, bool text_may_set_id = false);

}  // namespace tavn
