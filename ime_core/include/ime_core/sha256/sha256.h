// SPDX-License-Identifier: Apache-2.0
#pragma once
// SHA-256 (FIPS 180-4): file digests of pack installation, asset fingerprints, query and choice
// identities, overlay records and the user-model store names all hash through this one hasher.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ime_core/base/bytes.h"
#include "ime_core/base/result.h"

namespace tavn {

using Sha256Digest = std::array<std::uint8_t, 32>;

// One application of the compression function to the chaining words, with the processor's SHA
// instructions where it has them.
void sha256_compress(std::array<std::uint32_t, 8>& state, const std::uint8_t* block64);

// The two ways sha256_compress can go, so that tests can hold them to each other. The hardware
// one may run only when sha256_hardware_available() says so.
void sha256_compress_portable(std::array<std::uint32_t, 8>& state, const std::uint8_t* block64);
bool sha256_hardware_available();
void sha256_compress_hardware(std::array<std::uint32_t, 8>& state, const std::uint8_t* block64);

class Sha256 {
 public:
  Sha256() = default;

  // Complete blocks are compressed at once; at most 63 bytes stay buffered.
  void update(ByteSpan bytes);
  void update(std::string_view text) { update(as_bytes(text)); }

  // Pads a copy of the state, so the hasher itself is left as it was and may keep growing.
  Sha256Digest finish() const;

 private:
  std::array<std::uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> buffer_{};
  std::uint32_t fill_ = 0;
  std::uint64_t blocks_ = 0;
};

// The digest of a byte string in one call.
inline Sha256Digest sha256_bytes(ByteSpan bytes) {
  Sha256 hasher;
  hasher.update(bytes);
  return hasher.finish();
}

// Two lower-case digits per byte, high nibble first, no separators.
std::string hex_lower(ByteSpan bytes);

// hex_lower of the digest of the whole file, read in pieces of piece_size bytes; the failure is
// the system's text of the open or the read.
Result<std::string> file_sha256_hex_in_pieces(const std::filesystem::path& path, std::size_t piece_size);

// hex_lower of the digest of the whole file, read in pieces of 1 MiB.
// Failure: "读取分发包失败：" followed by the system's error text.
Result<std::string> file_sha256_hex(const std::filesystem::path& path);

}  // namespace tavn
