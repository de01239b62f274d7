// SPDX-License-Identifier: Apache-2.0
#pragma once
// The FNV-1a state of a lexicon header with its digest field (bytes 40 to 47) left out: the
// start of the file digest, which continues over the bytes after the header in file order. The
// lexicon reader and the pack reader both begin their digest here.
#include <cstdint>

namespace tavn {

// n is the header's length; callers pass at least 56 bytes (the pack reader a whole version-5
// header). Bytes up to 40 and from 48 on are hashed, so a shorter buffer hashes what it holds.
std::uint64_t pack_record_hash(const std::uint8_t* header, std::uint64_t n);

}  // namespace tavn
