// SPDX-License-Identifier: Apache-2.0
#pragma once
// The best-first walk over the continuations of the text before the caret: nodes add one character
// to their parent, an expanded node's children come out of one fan-out bundle, and every queue
// entry bounds the utility of every candidate still to come out of it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/zh_prediction/candidate_selection.h"
#include "ime_core/zh_prediction/host_text.h"
#include "ime_core/zh_prediction/next_character_kernels.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/scaled_interval.h"

namespace tavn {

struct SearchNode {
  std::optional<std::uint64_t> parent;  // none for the root
  std::uint64_t depth = 0;              // characters from the root
  std::uint64_t utf16_length = 0;
  ScaledInterval probability = ScaledInterval::one();
  std::uint32_t character = 0;  // the last one; 0 for the root
};

enum class QueueEntryKind : std::uint8_t { Root, Node, Bundle };

struct QueueEntry {
  QueueEntryKind kind = QueueEntryKind::Root;
  std::uint64_t index = 0;  // node index, or bundle index
  ScaledNumber bound;
  std::uint64_t serial = 0;
  std::uint32_t character = 0;
  friend bool operator==(const QueueEntry&, const QueueEntry&) = default;
};

// Greater bound first, then smaller serial, then smaller character.
bool queue_orders_before(const QueueEntry& a, const QueueEntry& b);

// The array heap: a push sifts up while strictly before its parent; a pop sifts the last entry
// down along the child that orders first (the right one on a tie), then up again. A push grows the
// vector; the search turns a refused growth into "resource_allocation_failed".
void queue_sift_up(std::vector<QueueEntry>& queue, std::size_t at);
void queue_push(std::vector<QueueEntry>& queue, const QueueEntry& entry);
std::optional<QueueEntry> queue_pop(std::vector<QueueEntry>& queue);

// The node's characters from the root down.
std::string node_surface(const std::vector<SearchNode>& nodes, std::uint64_t index);

// Up to `desired_count` candidates in emission order into `stats`, with has_more and state
// "complete" on success. On a failure the stats keep what was written.
PredictionResult<void> predict_search(PredictionSource& source, const PredictionContext& context,
                                      std::uint64_t desired_count, const CancelFlag* cancel, SearchStats& stats);

}  // namespace tavn
