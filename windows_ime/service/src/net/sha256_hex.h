// SPDX-License-Identifier: Apache-2.0
#pragma once
// The checksum the API sends and expects beside a body: SHA-256 in 64 lower-case hex digits.
#include <string>
#include <string_view>

#include "ime_core/base/bytes.h"
#include "ime_core/sha256/sha256.h"

namespace tavn {

inline std::string sha256_hex(std::string_view bytes) {
  const Sha256Digest digest = sha256_bytes(as_bytes(bytes));
  return hex_lower(ByteSpan(digest.data(), digest.size()));
}

}  // namespace tavn
