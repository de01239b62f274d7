// SPDX-License-Identifier: Apache-2.0
#include <gtest/gtest.h>

#include "ime_core/sha256/sha256.h"

namespace tavn {
namespace {

// Checks the one-call digest against the published SHA-256 values for "abc" and for empty input,
// which must give a digest and not an error.
TEST(Sha256Bytes, OneCallDigestOfAByteString) {
  EXPECT_EQ(hex_lower(sha256_bytes(as_bytes(std::string_view("abc")))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex_lower(sha256_bytes({})), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

}  // namespace
}  // namespace tavn
