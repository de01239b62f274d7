// SPDX-License-Identifier: Apache-2.0
#pragma once
// The one MuPDF context of the decoder (the program has a single thread), whose allocator counts
// what MuPDF holds and refuses to go past a cap, so a hostile PDF cannot take the machine's memory.
#include <cstddef>

#include <mupdf/fitz.h>

namespace tavn::decode {

inline constexpr std::size_t kMupdfMemoryCap = std::size_t{1} << 30;

// Made at the first call; null only when even the context could not be allocated.
fz_context* mupdf_context();

// Bytes MuPDF holds now, and the most it has held since the last reset_mupdf_peak.
std::size_t mupdf_bytes_in_use();
std::size_t mupdf_peak_bytes();
void reset_mupdf_peak();

// Changes the cap for what follows (the fuzz target and the tests use a small one).
void set_mupdf_memory_cap(std::size_t cap);

}  // namespace tavn::decode
