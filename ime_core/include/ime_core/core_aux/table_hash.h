// SPDX-License-Identifier: Apache-2.0
#pragma once
// The hash of an asset table's bytes that the caches built from a table carry in their
// fingerprints: every load hashes the whole table, so it must be cheap per byte.
#include <cstdint>

#include "ime_core/base/bytes.h"

namespace tavn {

// FNV-1a in eight interleaved lanes (lane j takes bytes 8i + j), the lane values then hashed in
// order; a changed byte still changes its lane.
std::uint64_t asset_table_hash(ByteSpan bytes, std::uint64_t seed);

}  // namespace tavn
