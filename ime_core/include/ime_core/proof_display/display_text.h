// SPDX-License-Identifier: Apache-2.0
#pragma once
// A candidate's text in its display form: the engine's display conversion table (simplified to
// traditional) applied by greedy longest match, at most its longest source length at a time.
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/base/result.h"
#include "ime_core/engine/asset_tables.h"

namespace tavn {

// Source text to display text, with the length in characters of the longest source.
using DisplayConversionTable = S2tTables;

// Code points read but not yet converted.
using PendingCodePoints = std::vector<char32_t>;

// The display text of a candidate; the text itself when table is null. Fails only with
// "cancelled".
Result<std::string> resolve_candidate_text(const DisplayConversionTable* table, std::string_view text,
                                           const CancelFlag* cancel);

// Feeds text through the conversion: what is decided so far; the tail that a longer source might
// still match stays in pending. A byte that begins no well-formed sequence ends every match: it
// is copied as it stands after what was pending.
Result<std::string> convert_display_text(const DisplayConversionTable* table, PendingCodePoints& pending,
                                         std::string_view text, const CancelFlag* cancel);

// Converts everything still pending.
Result<std::string> flush_display_text(const DisplayConversionTable* table, PendingCodePoints& pending,
                                       const CancelFlag* cancel);

// One match at the front of pending: the longest source found is replaced by its display text,
// else the first code point passes unchanged.
Result<void> display_convert_step(const DisplayConversionTable& table, PendingCodePoints& pending, std::string& out,
                                  const CancelFlag* cancel);

}  // namespace tavn
