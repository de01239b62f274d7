// SPDX-License-Identifier: Apache-2.0
#pragma once
// Prefix tables over texts sorted bytewise. In sorted valid UTF-8 the texts that share a prefix
// of k characters form one run, so each prefix length is one walk over runs and the four walks
// merge in key order: no sort of the prefixes themselves.
#include <cstdint>
#include <span>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/aux_cache/key_tables.h"

namespace tavn {

struct PrefixSource {
  std::string_view text;  // valid UTF-8
  std::uint32_t id;
  std::uint32_t count;
};

// Every prefix of 1 to max_chars characters of the texts, with up to max_ids ids: highest count
// first, ties by id; with distinct_ids an id is listed once per prefix. sorted_sources must be in
// bytewise order of their texts.
Result<KeyIdTable> ranked_prefix_table(std::span<const PrefixSource> sorted_sources, std::size_t max_chars,
                                       std::size_t max_ids, bool distinct_ids);

}  // namespace tavn
