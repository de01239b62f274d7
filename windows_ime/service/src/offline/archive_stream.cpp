// SPDX-License-Identifier: Apache-2.0
#include "offline/archive_stream.h"

namespace tavn {

Result<std::size_t> read_until_full(ArchiveStream& stream, std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    auto got = stream.read_some(out.subspan(filled));
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    filled += *got;
  }
  return filled;
}

}  // namespace tavn
