// SPDX-License-Identifier: Apache-2.0
#pragma once
// SipHash with any number of compression and finalization rounds, written from the paper's
// description (Aumasson and Bernstein, "SipHash: a fast short-input PRF"), for the tests of the
// hashes made through the crypto library. Slow and plain on purpose.
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

namespace tavn::siphash_reference {

inline std::uint64_t reference_siphash(std::uint64_t k0, std::uint64_t k1, std::span<const std::uint8_t> message,
                                       int c, int d) {
  std::uint64_t v0 = 0x736f6d6570736575ULL ^ k0, v1 = 0x646f72616e646f6dULL ^ k1;
  std::uint64_t v2 = 0x6c7967656e657261ULL ^ k0, v3 = 0x7465646279746573ULL ^ k1;
  const auto round = [&] {
    v0 += v1, v1 = std::rotl(v1, 13), v1 ^= v0, v0 = std::rotl(v0, 32);
    v2 += v3, v3 = std::rotl(v3, 16), v3 ^= v2;
    v0 += v3, v3 = std::rotl(v3, 21), v3 ^= v0;
    v2 += v1, v1 = std::rotl(v1, 17), v1 ^= v2, v2 = std::rotl(v2, 32);
  };
  // The message padded with zeros to a multiple of eight bytes, less one, and its length mod 256.
  std::vector<std::uint8_t> padded(message.begin(), message.end());
  padded.resize((message.size() / 8 + 1) * 8, 0);
  padded.back() = static_cast<std::uint8_t>(message.size());
  for (std::size_t at = 0; at < padded.size(); at += 8) {
    std::uint64_t m = 0;
    for (int i = 0; i < 8; ++i) m |= std::uint64_t{padded[at + i]} << (8 * i);
    v3 ^= m;
    for (int i = 0; i < c; ++i) round();
    v0 ^= m;
  }
  v2 ^= 0xff;
  for (int i = 0; i < d; ++i) round();
  return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace tavn::siphash_reference
