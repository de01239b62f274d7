// SPDX-License-Identifier: Apache-2.0
#include "ime_core/ordered_chunks/ordered_chunks.h"

#include "ime_core/platform/processor_count.h"

namespace tavn {

// Uses one chunk worker per processor, at least 1 and at most kMaxChunkWorkers.
std::size_t ordered_chunk_workers() {
  return std::clamp<std::size_t>(processor_count(), 1, kMaxChunkWorkers);
}

}  // namespace tavn
