// SPDX-License-Identifier: Apache-2.0
#include "ime_core/platform/os_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace tavn {
namespace {

// Checks random bytes by what shows from outside: separate draws differ, buffers do not stay zero,
// and hex names have the right length and alphabet. Two equal draws of 32 bytes are possible only
// in theory.
TEST(OsRandom, CallsGiveDifferentBytes) {
  std::array<std::uint8_t, 32> a{};
  std::array<std::uint8_t, 32> b{};
  ASSERT_TRUE(os_random_bytes(a).has_value());
  ASSERT_TRUE(os_random_bytes(b).has_value());
  EXPECT_NE(a, b);
  EXPECT_NE(a, (std::array<std::uint8_t, 32>{}));
}

TEST(OsRandom, FillingCoversTheWholeBuffer) {
  // A large request comes back from the kernel in pieces; every byte must still be drawn.
  std::vector<std::uint8_t> big(1 << 20, 0);
  ASSERT_TRUE(fill_random_bytes(big).has_value());
  // Among 4096 random bytes about 4096 / 256 = 16 are zero. A tail never filled would count 4096,
  // far above the 200 allowed below, while no zero at all would mean the bytes are not evenly
  // spread.
  EXPECT_GT(std::count(big.end() - 4096, big.end(), 0), 0);
  EXPECT_LT(std::count(big.end() - 4096, big.end(), 0), 200);
  std::array<std::uint8_t, 32> a{};
  ASSERT_TRUE(fill_random_bytes(a).has_value());
  EXPECT_NE(a, (std::array<std::uint8_t, 32>{}));
}

TEST(OsRandom, HexNamesAreLowercaseHexOfTwiceTheLength) {
  for (std::size_t n : {0u, 1u, 8u, 33u}) {
    Result<std::string> name = random_hex_name(n);
    ASSERT_TRUE(name.has_value());
    // Each byte gives two digits, so 33 bytes give 66 characters and 0 bytes an empty name.
    EXPECT_EQ(name->size(), 2 * n);
    EXPECT_TRUE(std::all_of(name->begin(), name->end(),
                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
        << *name;
  }
  EXPECT_NE(random_hex_name(16).value(), random_hex_name(16).value());
}

}  // namespace
}  // namespace tavn
