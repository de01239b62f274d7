// SPDX-License-Identifier: Apache-2.0
#pragma once
// Replaying a frozen choice: a record sealed when its candidate was shown may be learned from only
// while the current engine still derives the same path from the same query. The replay rebuilds the
// query's graph with the current assets and user layer, binds every arc again, checks that the path
// is connected, reads the whole query and is what the record's action says, scores it again and
// checks that its identity did not move. Nothing outside the result changes.
#include <cstdint>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/zh_realtime/candidate_records.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_realtime/word_graph.h"

namespace tavn {

// What realtime decoding builds for one query, scored; owned by whoever replays.
struct ReplayGraph {
  KeyParse parse;
  RealtimeState state;          // word graph, transitions, first-word scores, traditional table
  std::uint64_t terminal = 0;   // the number of input positions
};

class LatticeMemo;

// The query's keys parsed as realtime decoding parses them (its layout, fuzzy mask and the view's
// parse mode): no_assets when the engine has no Chinese input assets, no_reading when the keys
// read as no syllables.
Result<KeyParse> parse_replay_keys(const EngineHandle& view, const RealtimeQuery& query, std::string_view no_assets,
                                   std::string_view no_reading);

// A caller that replays the queries of one composition key by key may lend a lattice memo; the
// graph is the same with or without it.
Result<ReplayGraph> build_replay_graph(const EngineHandle& view, const RealtimeQuery& query,
                                       LatticeMemo* lattice_memo = nullptr);

// The checks of the record alone, made before any graph is built: sealed, bound to this query, a
// whole or sentence path over all keys with one trace per arc, and its origin's shape.
Result<void> check_frozen_record(const RealtimeQuery& query, const NativeChoice& frozen);

// Asks the graph for the transition of every arc of the record's path, from the graph's left
// context on, so that retained_transition_scores finds them all.
Result<void> retain_path_transitions(ReplayGraph& graph, const NativeChoice& record);

// A fresh copy of the frozen record with the current word ids and scores, or the first check's
// failure text.
Result<NativeChoice> replay_frozen_choice(const EngineHandle& view, const RealtimeQuery& query,
                                          const NativeChoice& frozen);

// The same on a graph built for this query by build_replay_graph, for a caller that replays
// several records of one query; scoring only adds to the graph's transition memo.
Result<NativeChoice> replay_frozen_choice(const EngineHandle& view, const RealtimeQuery& query,
                                          const NativeChoice& frozen, ReplayGraph& graph);

}  // namespace tavn
