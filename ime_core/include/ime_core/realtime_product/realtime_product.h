// SPDX-License-Identifier: Apache-2.0
#pragma once
// What a realtime query returns: the preview of the keys, the published candidates with their
// flag bytes and native choices, the LM query's answers, the trace lines and the has-more flag.
// The caller owns every list in it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ime_core/zh_composition/input_progress.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

// One spelling the LM query proposes for the first open key run.
struct LmQueryEntry {
  std::string text;
  double probability = 0.0;  // in [0, 1] once normalised
  std::uint64_t start = 0;   // byte offsets in the raw keys, moved past apostrophes
  std::uint64_t end = 0;
};

struct RealtimeProduct {
  InputPreview preview;
  std::vector<PublishedCandidate> candidates;              // page order
  std::vector<std::uint8_t> candidate_flags;               // one per candidate
  std::vector<std::optional<NativeChoice>> native_choices;  // one per candidate
  std::vector<LmQueryEntry> lm_results;
  std::vector<std::string> trace_lines;  // one-line JSON records, in the order they were made
  bool has_more = false;
  std::uint64_t consumed_key_bytes = 0;  // the key bytes its graph read, after any cut to a prefix
  // Damaged personal counts (not finite and non-negative) its evidence left out; the service
  // reports them.
  std::uint64_t skipped_personal_counts = 0;
};

}  // namespace tavn
