// SPDX-License-Identifier: Apache-2.0
#include "ime_core/core_aux/table_hash.h"

#include <string>

#include "ime_core/base/fnv1a.h"

namespace tavn {

// Eight independent chains of multiplications run several times faster than one.
std::uint64_t asset_table_hash(ByteSpan bytes, std::uint64_t seed) {
  std::uint64_t l0 = seed, l1 = seed, l2 = seed, l3 = seed, l4 = seed, l5 = seed, l6 = seed, l7 = seed;
  constexpr std::uint64_t P = kFnv1a64Prime;
  const std::uint8_t* p = bytes.data();
  // With 19 bytes, whole is 16, and bytes 16 to 18 are left for the tail loop.
  const std::size_t whole = bytes.size() / 8 * 8;
  for (std::size_t i = 0; i < whole; i += 8) {
    const std::uint64_t w = load_u64_le(p + i);
    // Lane n takes byte n of each word and depends on no other lane's product.
    l0 = (l0 ^ (w & 0xFF)) * P;
    l1 = (l1 ^ ((w >> 8) & 0xFF)) * P;
    l2 = (l2 ^ ((w >> 16) & 0xFF)) * P;
    l3 = (l3 ^ ((w >> 24) & 0xFF)) * P;
    l4 = (l4 ^ ((w >> 32) & 0xFF)) * P;
    l5 = (l5 ^ ((w >> 40) & 0xFF)) * P;
    l6 = (l6 ^ ((w >> 48) & 0xFF)) * P;
    l7 = (l7 ^ (w >> 56)) * P;
  }
  std::uint64_t lanes[8] = {l0, l1, l2, l3, l4, l5, l6, l7};
  // At most seven bytes remain, and they continue lanes 0 upwards; in the 19-byte case, lanes 0, 1
  // and 2.
  for (std::size_t i = whole; i < bytes.size(); ++i) lanes[i - whole] = (lanes[i - whole] ^ p[i]) * P;
  std::string joined;
  // Serialising the lanes in a fixed byte order keeps the final hash independent of the host.
  for (std::uint64_t lane : lanes) append_u64_le(joined, lane);
  return fnv1a64(as_bytes(joined), seed);
}

}  // namespace tavn
