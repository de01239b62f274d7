// SPDX-License-Identifier: Apache-2.0
#pragma once
// The decompressed bytes of a package archive as the tar reader pulls them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ime_core/base/result.h"

namespace tavn {

// The end of the data where more was due: a gzip file that ends inside a member, or a read of a
// given length that the stream ends before.
inline constexpr std::string_view kStreamEndedText = "unexpected end of file";

class ArchiveStream {
 public:
  virtual ~ArchiveStream() = default;
  // Up to out.size() bytes; 0 only at the end of the stream.
  virtual Result<std::size_t> read_some(std::span<std::uint8_t> out) = 0;
};

// Reads until out is full or the stream ends: how many bytes came.
Result<std::size_t> read_until_full(ArchiveStream& stream, std::span<std::uint8_t> out);

}  // namespace tavn
