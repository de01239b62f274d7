// SPDX-License-Identifier: Apache-2.0
#pragma once
// Overlay words (hot words and other installed word lists) whose spellings the typed keys match,
// as leads in three tiers that say where a page places them. Words of the engine's catalog are
// not offered here.
#include <cstdint>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/overlay/overlay.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/proof_display/display_text.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/candidate_records.h"

namespace tavn {

enum class OverlayTier : std::uint8_t {
  before_native = 0,    // before every native lead
  after_first_main = 1,  // right after the first main lead offered
  near_end = 2,          // after the native and code-table leads
};

struct OverlayLead {
  OverlayTier tier = OverlayTier::near_end;
  PublishedCandidate candidate;  // the shown text, ui score 0, the raw key string's length
};

// Prefix matches last; then score descending, text ascending.
void sort_overlay_matches(std::vector<OverlayHit>& matches);

// Nothing in character mode, when an apostrophe was typed after a key, or when no overlay holds
// an entry. Letter keys go through the engine's overlay matcher; digit and paired-letter keys
// match the paths of the "zh" overlays through the layout's key map.
Result<std::vector<OverlayLead>> overlay_leads(const EngineHandle& engine, const KeyParse& primary,
                                               const RealtimeQuery& query, const DisplayConversionTable* table,
                                               const CancelFlag* cancel);

}  // namespace tavn
