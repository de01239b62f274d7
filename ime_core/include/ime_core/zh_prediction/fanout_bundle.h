// SPDX-License-Identifier: Apache-2.0
#pragma once
// The children of one expanded search node, handed out one at a time in the search's order (bound
// descending, character ascending) so that the search's queue holds one entry per node: the
// explicit characters of the node's distribution through a window of the best 16, and the
// characters only the base support table supports through a stream with one lookahead.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/next_character_kernels.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

inline constexpr std::size_t kFanoutWindow = 16;

struct FanoutChild {
  ScaledInterval probability;
  ScaledNumber bound;
  std::uint32_t ch = 0;
  friend bool operator==(const FanoutChild&, const FanoutChild&) = default;
};

struct FanoutHead {
  FanoutChild child;
  bool from_stream = false;
};

// A child past the heaviest entries, with the upper end of its mass that orders the walk's heap
// of them, so that the heap reads no entry of the distribution.
struct FanoutRestEntry {
  ScaledNumber upper;
  std::uint32_t index = 0;  // into the distribution's masses
};

struct FanoutLastTaken {
  ScaledNumber bound;
  std::uint32_t ch = 0;
};

// How a refill works out its window: every entry at once, or each entry only when the cursor
// reaches it (the same entries; where that cannot be proved cheaply a refill works them all out).
// Eager is kept for comparing the two.
enum class WindowFilling : std::uint8_t { lazy, eager };

// How a take settles the next head when that needs a mass summed: at once, or when the search
// pops the bundle again, queued meanwhile with a key that orders no later than that head (most
// bundles are never popped again). At once is kept for comparing the two.
enum class HeadSettling : std::uint8_t { at_take, when_popped };

struct FanoutBundle {
  std::uint64_t parent = 0;
  std::uint64_t serial = 0;
  std::uint64_t room = 0;     // UTF-16 units a child may still take
  std::uint64_t support = 0;  // children still to hand out
  ScaledInterval parent_probability;

  std::array<FanoutChild, kFanoutWindow> window{};
  std::size_t window_length = 0;
  std::size_t window_cursor = 0;
  std::size_t window_ready = 0;  // entries from the front that are worked out
  std::optional<FanoutLastTaken> last_taken;
  std::uint64_t window_taken = 0;  // explicit children handed out

  // The lazy walk by upper end, paused, over every fill: the children it visited and kept, best
  // first, in window[0, walk_kept) and those it dropped from there, the next of the heaviest
  // entries, the eligible children it visited, and past the heaviest entries, the rest.
  WindowFilling filling = WindowFilling::lazy;
  HeadSettling settling = HeadSettling::at_take;
  std::size_t walk_kept = 0;
  std::vector<FanoutChild> walk_dropped;
  std::size_t walk_next = 0;
  std::uint64_t walk_visited = 0;
  std::vector<FanoutRestEntry> walk_rest;  // a heap by upper end, made when the walk first needs it
  bool walk_rest_ready = false;
  // The next child to visit and the bound of its upper end, found when walk_visited was
  // highest_visited: they stay the same until the walk visits a child.
  std::uint64_t highest_visited = ~std::uint64_t{0};
  std::uint32_t highest_index = 0;
  ScaledNumber highest_bound;

  std::uint64_t stream_cursor = 0;
  std::optional<FanoutChild> lookahead;

  FanoutHead head;
  bool head_resolved = false;
  bool stream_done = false;
  bool window_complete = false;
};

// A bundle as the search creates it, before its first refresh.
FanoutBundle make_fanout_bundle(std::uint64_t parent, std::uint64_t serial, std::uint64_t room, std::uint64_t support,
                                const ScaledInterval& parent_probability, WindowFilling filling = WindowFilling::lazy);

// Refills the window and advances the stream as needed and resolves the head. Fails with
// "cancelled", "bundle support count disagrees with complete streams", or an interval failure.
PredictionResult<void> refresh_bundle(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                      const CancelFlag* cancel);

// Hands out the head; distribution is the one the bundle was refreshed with, from which the next
// window entry is worked out. When the head is left unresolved, the head fields' bound and
// character order no later than the next head (the child just taken, or a tighter key when
// settling waits for the pop). Fails with "cancelled", "unresolved fanout head", "bundle support
// underflow" or "bundle support count disagrees with complete streams".
PredictionResult<FanoutChild> take_bundle_head(FanoutBundle& bundle, const NextCharDistribution& distribution,
                                               const CancelFlag* cancel);

}  // namespace tavn
