// SPDX-License-Identifier: Apache-2.0
#pragma once
// The preview a realtime product shows: the keys segmented as the leading candidate read them,
// with the stretches no candidate read segmented by the input assets where they are plain keys.
#include <cstdint>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/pinyin_types.h"
#include "ime_core/zh_composition/input_progress.h"
#include "ime_core/zh_realtime/swap_gate.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// The preview of the full keys with the spelling pieces of the gate's first anchor: the first
// word's pieces for a whole candidate, every path arc's pieces for a sentence; the unsegmented
// preview when there is no anchor.
Result<InputPreview> gate_preview(const RealtimeState& state, std::string_view keys, const GateOutcome& gate,
                                  const CancelFlag* cancel);

// Each raw span made only of keys of the layout is replaced by the spans the input assets give
// it, shifted to the span's place.
Result<InputPreview> refine_preview_raw_spans(const EngineHandle& view, InputPreview preview,
                                              ChineseInputLayout layout, std::uint32_t fuzzy_mask,
                                              const CancelFlag* cancel);

}  // namespace tavn
