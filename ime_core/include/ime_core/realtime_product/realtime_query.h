// SPDX-License-Identifier: Apache-2.0
#pragma once
// The entry of realtime decoding: one Chinese key string with its settings, read against the
// engine an owner holds. This file holds the query's opening steps: the checks and early exits
// up to the lattice, its accepted end and the query's personal evidence, and the small services
// every later step shares.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/engine_handle.h"
#include "ime_core/pinyin/key_parse.h"
#include "ime_core/realtime_product/realtime_product.h"
#include "ime_core/zh_realtime/realtime_query_record.h"
#include "ime_core/zh_lattice/syllable_lattice.h"
#include "ime_core/zh_personal_evidence/personal_evidence_query.h"

namespace tavn {

struct RetainedPool;
struct CompositionMemo;

// How one query runs, beside what it asks (the RealtimeQuery); the defaults are the plain query.
struct RealtimeQueryOptions {
  const CancelFlag* cancel = nullptr;
  // Gets the query's retained pool when the swap gate ran and the query succeeds; otherwise it is
  // left as it was. Only realtime_query fills it.
  RetainedPool* retained_pool = nullptr;
  // Candidates only for a complete reading of every key; otherwise the empty product.
  bool strict = false;
  // The memo of the composition this query continues, or none; the query reads and refreshes it.
  CompositionMemo* composition = nullptr;
};

// The context without its texts that are not UTF-8: the other query entries take such a context
// as absent, and here each text of the list is dropped alone. Nothing is copied in the usual case;
// otherwise the kept texts go to `kept`, which the result views.
std::span<const std::string> well_formed_context(const std::vector<std::string>& context,
                                                 std::vector<std::string>& kept);

// Succeeds unless the flag is set; then "cancelled".
Result<void> cancelled_status(const CancelFlag* cancel);

// Parse mode 1 (every correction) when the owner's first two options are on, else 2 (none).
ParseMode realtime_parse_mode(const EngineHandle& view);

// The product of a key string that yields no candidates: its unsegmented preview, every list
// empty. A preview failure is the query's failure.
Result<RealtimeProduct> empty_realtime_product(std::string_view keys, const CancelFlag* cancel);

// The key parse of keys (the full string or a prefix of it) under the query's layout and fuzzy
// mask and the owner's parse mode: nothing when the engine has no Chinese input assets or the
// layout cannot read the keys; "cancelled", or the parse's own text for a string too long.
Result<std::optional<KeyParse>> reparse_prefix(const EngineHandle& view, std::string_view keys,
                                               ChineseInputLayout layout, std::uint32_t fuzzy_mask,
                                               const CancelFlag* cancel);

// What the opening steps leave for the word graph.
struct RealtimeFrame {
  KeyParse primary;  // pruned to its complete plain readings for a strict query
  Lattice lattice;
  std::size_t accepted_end = 0;  // the furthest position the rows reach from 0
  QueryPersonalEvidence evidence;
  std::optional<std::size_t> first_non_exact;  // the position of the first key not typed as itself
};

// A query finished early with its product, or the frame the later steps go on with.
using RealtimeStart = std::variant<RealtimeProduct, RealtimeFrame>;

// The position of key index k: one more for each separator position at or before the running
// position.
std::size_t key_index_position(const KeyParse& parse, std::size_t k);

// The opening steps: cancel check; the candidate demand ("invalid request: candidate demand
// overflow" when desired_count + 1 would overflow); the empty product for an engine without
// Chinese input assets, for empty keys, for keys the layout cannot read, for a parse without keys
// or separators, and for a strict query without a complete reading of every key; otherwise the
// frame, whose evidence reads the context without its texts that are not UTF-8. Failures of the
// steps pass through with their texts.
Result<RealtimeStart> start_realtime_query(const EngineHandle& view, const RealtimeQuery& query,
                                           const RealtimeQueryOptions& options = {});

}  // namespace tavn
