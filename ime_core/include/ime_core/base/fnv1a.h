// SPDX-License-Identifier: Apache-2.0
#pragma once
// 64-bit FNV-1a: the lexicon checksum and the cache fingerprints.
#include <cstdint>

#include "ime_core/base/bytes.h"

namespace tavn {

inline constexpr std::uint64_t kFnv1a64Offset = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t kFnv1a64Prime = 0x100000001b3ULL;

// Continues a running hash over more bytes, so discontiguous ranges hash as one.
inline std::uint64_t fnv1a64(ByteSpan bytes, std::uint64_t hash = kFnv1a64Offset) {
  for (std::uint8_t b : bytes) {
    hash ^= b;
    hash *= kFnv1a64Prime;
  }
  return hash;
}

}  // namespace tavn
