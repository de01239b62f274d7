// SPDX-License-Identifier: Apache-2.0
#pragma once
// The vocabulary words that extend a typed prefix, grouped by the character after it, with the
// words a context filters out; the same grouping over an observed row; and whether one
// continuation may be offered after a context. Everything is memoised in the query's source.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/format/observed_row.h"
#include "ime_core/zh_prediction/prediction_source.h"
#include "ime_core/zh_prediction/prediction_status.h"
#include "ime_core/zh_prediction/prefix_range.h"

namespace tavn {

// The prefix's strict id range with its base counts by next character; with a context, less the
// words that the block lists and the context's rules take out. A range lives in the source's
// arena: no one may hold it past the source.
PredictionResult<PrefixRangeRef> lookup_prefix_range(PredictionSource& source, std::string_view prefix,
                                                     std::optional<std::string_view> context, const CancelFlag* cancel);
// lookup_prefix_range of a prefix that the caller knows no vocabulary word begins with: the
// empty range without a search, the prefix kept as barren as the search would keep it.
PredictionResult<PrefixRangeRef> lookup_wordless_prefix_range(PredictionSource& source, std::string_view prefix,
                                                              std::optional<std::string_view> context,
                                                              const CancelFlag* cancel);
// The same two, answering with the range where the source's caches keep it: it stays there, as it
// is, while the source lives, and a caller that reads it there takes no hold of its own.
PredictionResult<const PrefixRangeRef*> find_prefix_range(PredictionSource& source, std::string_view prefix,
                                                          std::optional<std::string_view> context,
                                                          const CancelFlag* cancel);
PredictionResult<const PrefixRangeRef*> find_wordless_prefix_range(PredictionSource& source, std::string_view prefix,
                                                                   std::optional<std::string_view> context,
                                                                   const CancelFlag* cancel);

// The row's counts over the range by next character, less the counts of the range's filtered
// words: characters ascending, no zero counts.
PredictionResult<std::shared_ptr<const CharCounts>> sparse_row_groups(PredictionSource& source, const ObservedRow& row,
                                                                      std::string_view prefix, const PrefixRange& range,
                                                                      const CancelFlag* cancel);

// False for a blocked or excluded text, or one a rule of the context forbids.
PredictionResult<bool> is_admissible_continuation(PredictionSource& source, std::string_view text,
                                                  std::string_view context, const CancelFlag* cancel);

// The first id in [lo, hi) whose word does not begin with the prefix; the words that do must
// come first.
PredictionResult<std::uint32_t> prefix_block_end(PredictionSource& source, std::uint32_t lo, std::uint32_t hi,
                                                 std::string_view prefix, const CancelFlag* cancel);

// The word's bytes, checked to be UTF-8 in a version 5 table.
PredictionResult<std::string_view> fetch_word_text(PredictionSource& source, std::uint32_t id);

// Adds the id of the word prefix + suffix to the set when it lies in [lo, hi).
PredictionResult<void> filter_extension_word(PredictionSource& source, std::string_view prefix,
                                             std::string_view suffix, std::uint32_t lo, std::uint32_t hi,
                                             std::set<std::uint32_t>& ids, const CancelFlag* cancel);

}  // namespace tavn
