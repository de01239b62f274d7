// SPDX-License-Identifier: Apache-2.0
// The compression function on the x86 SHA extensions: the state travels as the register pairs
// ABEF and CDGH that the round instruction works on, four schedule words per register.
#include "ime_core/sha256/sha256.h"

#include <cstdlib>

#include "round_constants.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tavn {

#if defined(__x86_64__)

bool sha256_hardware_available() {
  return __builtin_cpu_supports("sha") && __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
}

__attribute__((target("sha,sse4.1,ssse3"))) void sha256_compress_hardware(std::array<std::uint32_t, 8>& state,
                                                                          const std::uint8_t* block64) {
  // Big-endian words of the block.
  const __m128i byte_swap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);

  __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
  __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
  dcba = _mm_shuffle_epi32(dcba, 0xB1);             // C D A B
  hgfe = _mm_shuffle_epi32(hgfe, 0x1B);             // E F G H
  __m128i abef = _mm_alignr_epi8(dcba, hgfe, 8);    // A B E F
  __m128i cdgh = _mm_blend_epi16(hgfe, dcba, 0xF0);  // C D G H
  const __m128i abef_start = abef;
  const __m128i cdgh_start = cdgh;

  __m128i w[4];
  for (int i = 0; i < 16; ++i) {
    __m128i& words = w[i & 3];
    if (i < 4) {
      words = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block64 + 16 * i)), byte_swap);
    } else {
      // W[t-16] + s0(W[t-15]), then + W[t-7], then + s1(W[t-2]).
      __m128i next = _mm_sha256msg1_epu32(w[i & 3], w[(i + 1) & 3]);
      next = _mm_add_epi32(next, _mm_alignr_epi8(w[(i + 3) & 3], w[(i + 2) & 3], 4));
      words = _mm_sha256msg2_epu32(next, w[(i + 3) & 3]);
    }
    __m128i message =
        _mm_add_epi32(words, _mm_load_si128(reinterpret_cast<const __m128i*>(&kSha256RoundConstants[4 * i])));
    cdgh = _mm_sha256rnds2_epu32(cdgh, abef, message);
    message = _mm_shuffle_epi32(message, 0x0E);
    abef = _mm_sha256rnds2_epu32(abef, cdgh, message);
  }

  abef = _mm_add_epi32(abef, abef_start);
  cdgh = _mm_add_epi32(cdgh, cdgh_start);
  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  cdgh = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), _mm_blend_epi16(feba, cdgh, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), _mm_alignr_epi8(cdgh, feba, 8));
}

#else

bool sha256_hardware_available() { return false; }

void sha256_compress_hardware(std::array<std::uint32_t, 8>& state, const std::uint8_t* block64) {
  // Unreachable: callers ask sha256_hardware_available() first.
  (void)state;
  (void)block64;
  std::abort();
}

#endif

}  // namespace tavn
