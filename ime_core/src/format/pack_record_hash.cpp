// SPDX-License-Identifier: Apache-2.0
#include "ime_core/format/pack_record_hash.h"

#include <algorithm>

#include "ime_core/base/fnv1a.h"
#include "ime_core/format/imlx.h"

namespace tavn {

// Hashes the n header bytes with the eight-byte checksum field left out, so the stored checksum
// never affects the result; the first range's hash seeds the second.
std::uint64_t pack_record_hash(const std::uint8_t* header, std::uint64_t n) {
  constexpr std::uint64_t kFieldEnd = imlx_field::kChecksum + 8;
  std::uint64_t hash = fnv1a64(ByteSpan(header, static_cast<std::size_t>(std::min(n, imlx_field::kChecksum))));
  if (n > kFieldEnd) hash = fnv1a64(ByteSpan(header + kFieldEnd, static_cast<std::size_t>(n - kFieldEnd)), hash);
  return hash;
}

}  // namespace tavn
