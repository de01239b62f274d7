// SPDX-License-Identifier: Apache-2.0
#pragma once
// Word references of realtime decoding.
#include <cstdint>

namespace tavn {

// Bit 31 clear: a lexicon word id. Bit 31 set: the low 31 bits index the user layer's word table
// (kReadingWordBit). 0xFFFFFFFF stands for the sentence start.
using WordRef = std::uint32_t;

}  // namespace tavn
