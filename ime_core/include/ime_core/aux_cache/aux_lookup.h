// SPDX-License-Identifier: Apache-2.0
#pragma once
// Exact-key lookups over the engine's sorted string tables: a key list (one value per entry, a
// key may repeat) and a key-id table (one entry per key with its list of values). Both read the
// table in place, mapped or owned; only the returned values are copied.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ime_core/base/cancel_flag.h"
#include "ime_core/aux_cache/key_tables.h"

namespace tavn {

// Bounds the work of a key that many entries share (a common reading).
inline constexpr std::size_t kAuxLookupMaxValues = 400;

// The values of the first `entry_count` entries whose key equals key, in entry order, at most
// 400; nothing when the cancel flag is set before the search or before any entry.
std::optional<std::vector<std::uint32_t>> aux_lookup_all(const KeyList& table, std::string_view key,
                                                        std::size_t entry_count, const CancelFlag* cancel);

// A copy of the values stored for exactly key; nothing when no entry has that key.
std::optional<std::vector<std::uint32_t>> aux_lookup_one(const KeyIdTable& table, std::string_view key);

}  // namespace tavn
