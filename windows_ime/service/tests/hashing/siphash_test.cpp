// SPDX-License-Identifier: Apache-2.0
#include "hashing/siphash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "siphash_reference/siphash_reference.h"

namespace tavn {
namespace {

using siphash_reference::reference_siphash;

std::vector<std::uint8_t> counting_bytes(std::size_t length) {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<std::uint8_t>(i);
  return bytes;
}

TEST(SipHashReference, MatchesThePapersVector) {
  // The SipHash-2-4 example of Aumasson and Bernstein's paper (appendix A) checks the reference.
  EXPECT_EQ(reference_siphash(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, counting_bytes(15), 2, 4),
            0xa129ca6149be45e5ULL);
}

TEST(SipHash13, EqualsTheDefinitionForEveryTailLengthAndKey) {
  // Every length of the last block (0 to 7 bytes over whole blocks), and lengths past 255, whose
  // length byte wraps; a zero key, the paper's key and keys whose halves differ only in one bit.
  const SipHashKey keys[] = {
      {0, 0},
      {0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL},
      {1, 0},
      {0, 1ULL << 63},
  };
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 24; ++n) lengths.push_back(n);
  lengths.push_back(255);
  lengths.push_back(256);
  lengths.push_back(263);
  for (const SipHashKey& key : keys) {
    for (const std::size_t n : lengths) {
      SCOPED_TRACE(testing::Message() << "key " << key[0] << "," << key[1] << " length " << n);
      const std::vector<std::uint8_t> message = counting_bytes(n);
      const std::optional<std::uint64_t> hashed = siphash13(key, message);
      ASSERT_TRUE(hashed.has_value()) << "the library offers SIPHASH";
      EXPECT_EQ(*hashed, reference_siphash(key[0], key[1], message, 1, 3));
    }
  }
}

TEST(SipHash13, IsNotSipHash24AndHearsEveryByte) {
  const SipHashKey key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
  const std::vector<std::uint8_t> message = counting_bytes(15);
  EXPECT_NE(siphash13(key, message), reference_siphash(key[0], key[1], message, 2, 4));
  std::vector<std::uint8_t> changed = message;
  changed[14] ^= 0x80;
  EXPECT_NE(siphash13(key, changed), siphash13(key, message));
  EXPECT_NE(siphash13({key[0], key[1] ^ 1}, message), siphash13(key, message));
}

}  // namespace
}  // namespace tavn
