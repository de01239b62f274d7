// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/prefix_words.h"

#include <algorithm>

#include "ime_core/base/utf8.h"
#include "ime_core/format/lexicon_access.h"
#include "ime_core/aux_cache/aux_lookup.h"
#include "text_chars.h"

namespace tavn {

// Lists the ids of words that begin with a key. Keys of up to kShortPrefixChars characters are
// answered from the prefix index, and a lookup without a result gives an empty list. Longer keys
// take the run of ids found in the lexicon, cut to kMaxPrefixWordIds.
Result<std::vector<std::uint32_t>> prefix_word_ids(const Engine& engine, std::string_view key) {
  if (!text_chars::longer_than(key, kShortPrefixChars)) {
    return aux_lookup_one(engine.core.prefix_idx, key).value_or(std::vector<std::uint32_t>{});
  }
  const auto range = word_prefix_range(engine.lexicon, key);
  if (!range) return fail(describe_lexicon_damage(range.error()));
  std::vector<std::uint32_t> ids;
  // The range is half-open; this test also keeps the unsigned subtraction below from wrapping.
  if (range->end <= range->first) return ids;
  const std::uint64_t count = std::min<std::uint64_t>(range->end - range->first, kMaxPrefixWordIds);
  ids.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) ids.push_back(static_cast<std::uint32_t>(range->first + i));
  return ids;
}

}  // namespace tavn
