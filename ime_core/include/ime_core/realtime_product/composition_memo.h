// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the queries of one composition keep for the next key. Typing appends a key to the last
// query's keys, so most of the last query's work stands; each stage checks that what it reads is
// unchanged before it takes anything, so a memo of another composition is harmless, only useless.
// An owner keeps one per input session and drops it when the composition ends.
#include <optional>
#include <string>
#include <vector>

#include "ime_core/engine/engine_handle.h"
#include "ime_core/zh_lattice/lattice_memo.h"
#include "ime_core/zh_realtime/forward_memo.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/transition_memo.h"
#include "ime_core/zh_realtime/word_graph_memo.h"

namespace tavn {

// Everything of a query but its keys and explain flag, with the engine and learned state it ran
// on. The handle's parts are held, so their addresses stay theirs while the memo compares them.
struct CompositionSettings {
  EngineHandle view;
  std::vector<std::string> context;
  std::uint64_t lm_limit = 0;
  std::uint64_t desired_count = 0;
  ChineseInputLayout layout = ChineseInputLayout::letters;
  std::uint32_t fuzzy_mask = 0;
  bool traditional = false;
  bool character_mode = false;
  bool strict = false;
};

struct CompositionMemo {
  std::optional<CompositionSettings> settings;
  LatticeMemo lattice;
  ForwardMemo forward;
  WordGraphMemo graph;
  TransitionMemo transitions;
  // The last query's transition state, which the settings alone make: the next query goes on
  // with its contexts, rows and evidence instead of looking each up again.
  std::optional<TransitionState> state;
};

// Empties the memo unless its queries had these settings, then records them.
void continue_composition(CompositionMemo& memo, const EngineHandle& view, const RealtimeQuery& query, bool strict);

}  // namespace tavn
