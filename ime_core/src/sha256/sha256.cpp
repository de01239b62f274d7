// SPDX-License-Identifier: Apache-2.0
#include "ime_core/sha256/sha256.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "ime_core/platform/fd_io.h"
#include "ime_core/platform/os_text.h"
#include "round_constants.h"

namespace tavn {
namespace {

// Computes SHA-256 digests of byte spans and files and renders them as lowercase hex. Input of any
// length passes through update(), which compresses full 64-byte blocks and buffers the rest;
// finish() pads that rest and writes out the state. Compression goes to the hardware or the
// portable routine, which share one signature. Between calls the fill count stays below 64, and
// finish() relies on that for its padding.
inline std::uint32_t load_u32_be(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return std::byteswap(v);
}

inline std::uint32_t big_sigma0(std::uint32_t x) { return std::rotr(x, 2) ^ std::rotr(x, 13) ^ std::rotr(x, 22); }
inline std::uint32_t big_sigma1(std::uint32_t x) { return std::rotr(x, 6) ^ std::rotr(x, 11) ^ std::rotr(x, 25); }
inline std::uint32_t small_sigma0(std::uint32_t x) { return std::rotr(x, 7) ^ std::rotr(x, 18) ^ (x >> 3); }
inline std::uint32_t small_sigma1(std::uint32_t x) { return std::rotr(x, 17) ^ std::rotr(x, 19) ^ (x >> 10); }

// One round with the working variables renamed instead of shifted: only d and h change.
inline void sha_round(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t& d, std::uint32_t e,
                  std::uint32_t f, std::uint32_t g, std::uint32_t& h, std::uint32_t k_plus_w) {
  // Reads the old h, so it has to come before h is overwritten.
  std::uint32_t t1 = h + big_sigma1(e) + ((e & f) ^ (~e & g)) + k_plus_w;
  std::uint32_t t2 = big_sigma0(a) + ((a & b) ^ (a & c) ^ (b & c));
  d += t1;
  h = t1 + t2;
}

// The schedule is kept as a 16-word ring: word i replaces word i - 16 in place.
inline std::uint32_t next_word(std::uint32_t* w, int i) {
  // For i = 16 this is w[0] += s1(w[14]) + w[9] + s0(w[1]), with w[0] still holding word 0. Each
  // call destroys an old word, so i must rise by one per call with none repeated.
  w[i & 15] += small_sigma1(w[(i - 2) & 15]) + w[(i - 7) & 15] + small_sigma0(w[(i - 15) & 15]);
  return w[i & 15];
}

}  // namespace

// Adds the result of 64 rounds into the state, which must therefore hold the outcome of the
// previous block. Exactly 64 bytes are read from the block.
void sha256_compress_portable(std::array<std::uint32_t, 8>& state, const std::uint8_t* block64) {
  std::uint32_t w[16];
  for (int i = 0; i < 16; ++i) w[i] = load_u32_be(block64 + 4 * i);

  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];

  for (int i = 0; i < 16; i += 8) {
    // The arguments move one place per round, so after eight rounds each variable is back in its
    // own role and the loop can step by 8.
    sha_round(a, b, c, d, e, f, g, h, kSha256RoundConstants[i + 0] + w[i + 0]);
    sha_round(h, a, b, c, d, e, f, g, kSha256RoundConstants[i + 1] + w[i + 1]);
    sha_round(g, h, a, b, c, d, e, f, kSha256RoundConstants[i + 2] + w[i + 2]);
    sha_round(f, g, h, a, b, c, d, e, kSha256RoundConstants[i + 3] + w[i + 3]);
    sha_round(e, f, g, h, a, b, c, d, kSha256RoundConstants[i + 4] + w[i + 4]);
    sha_round(d, e, f, g, h, a, b, c, kSha256RoundConstants[i + 5] + w[i + 5]);
    sha_round(c, d, e, f, g, h, a, b, kSha256RoundConstants[i + 6] + w[i + 6]);
    sha_round(b, c, d, e, f, g, h, a, kSha256RoundConstants[i + 7] + w[i + 7]);
  }
  for (int i = 16; i < 64; i += 8) {
    sha_round(a, b, c, d, e, f, g, h, kSha256RoundConstants[i + 0] + next_word(w, i + 0));
    sha_round(h, a, b, c, d, e, f, g, kSha256RoundConstants[i + 1] + next_word(w, i + 1));
    sha_round(g, h, a, b, c, d, e, f, kSha256RoundConstants[i + 2] + next_word(w, i + 2));
    sha_round(f, g, h, a, b, c, d, e, kSha256RoundConstants[i + 3] + next_word(w, i + 3));
    sha_round(e, f, g, h, a, b, c, d, kSha256RoundConstants[i + 4] + next_word(w, i + 4));
    sha_round(d, e, f, g, h, a, b, c, kSha256RoundConstants[i + 5] + next_word(w, i + 5));
    sha_round(c, d, e, f, g, h, a, b, kSha256RoundConstants[i + 6] + next_word(w, i + 6));
    sha_round(b, c, d, e, f, g, h, a, kSha256RoundConstants[i + 7] + next_word(w, i + 7));
  }

  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

void sha256_compress(std::array<std::uint32_t, 8>& state, const std::uint8_t* block64) {
  // The processor is queried once, on the first call, and the answer is kept for the life of the
  // process.
  static const bool hardware = sha256_hardware_available();
  if (hardware) {
    sha256_compress_hardware(state, block64);
  } else {
    sha256_compress_portable(state, block64);
  }
}

// With 60 bytes buffered and 100 arriving, 4 complete the buffer, 64 are compressed straight from
// the input and 32 are buffered.
void Sha256::update(ByteSpan bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  // An empty span may carry a null pointer, which must not reach memcpy.
  if (n == 0) return;
  if (fill_ > 0) {
    std::size_t take = std::min<std::size_t>(64 - fill_, n);
    std::memcpy(buffer_.data() + fill_, p, take);
    fill_ += static_cast<std::uint32_t>(take);
    p += take;
    n -= take;
    if (fill_ < 64) return;
    sha256_compress(state_, buffer_.data());
    ++blocks_;
    fill_ = 0;
  }
  for (; n >= 64; p += 64, n -= 64) {
    sha256_compress(state_, p);
    ++blocks_;
  }
  // The buffer is empty at this point, so the tail goes to its start.
  if (n > 0) {
    std::memcpy(buffer_.data(), p, n);
    fill_ = static_cast<std::uint32_t>(n);
  }
}

// Pads a copy of the state and buffer, so the hasher is unchanged and can take more input
// afterwards.
Sha256Digest Sha256::finish() const {
  std::array<std::uint32_t, 8> state = state_;
  std::uint8_t block[64];
  std::memcpy(block, buffer_.data(), fill_);
  block[fill_] = 0x80;
  std::size_t pos = fill_ + 1;
  // The length needs the last 8 bytes of a block. With 55 bytes buffered, pos is 56 and it still
  // fits; with 56, pos is 57 and a second block is needed.
  if (pos > 56) {
    // No room left for the length: it goes into one more block.
    std::memset(block + pos, 0, 64 - pos);
    sha256_compress(state, block);
    // Makes the next memset clear the first 56 bytes of the extra block.
    pos = 0;
  }
  std::memset(block + pos, 0, 56 - pos);
  // Lengths wrap modulo 2^64 bits, as the standard's length field does.
  std::uint64_t bits = (blocks_ * 64 + fill_) * 8;
  // On a little-endian host the swap puts the most significant byte first, as the digest words
  // below also need.
  bits = std::byteswap(bits);
  std::memcpy(block + 56, &bits, sizeof bits);
  sha256_compress(state, block);

  Sha256Digest digest;
  for (int i = 0; i < 8; ++i) {
    std::uint32_t be = std::byteswap(state[i]);
    std::memcpy(digest.data() + 4 * i, &be, sizeof be);
  }
  return digest;
}

// Two digits per byte, high half first: 0xa5 becomes "a5", and an empty span gives an empty
// string.
std::string hex_lower(ByteSpan bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(bytes.size() * 2, '\0');
  char* out = text.data();
  for (std::uint8_t b : bytes) {
    *out++ = kDigits[b >> 4];
    *out++ = kDigits[b & 0x0f];
  }
  return text;
}

// The digest does not depend on the piece size, since update() accepts any split and short reads
// are fine. The size must be above zero, because a read of 0 bytes is taken as the end of the
// file.
Result<std::string> file_sha256_hex_in_pieces(const std::filesystem::path& path, std::size_t piece_size) {
  auto file = open_file(path);
  if (!file) return fail(os_text(file.error()));
  // Left uninitialised, as only the bytes a read reports are hashed.
  auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(piece_size);
  Sha256 hasher;
  for (;;) {
    Result<std::size_t> got = read_some(file->get(), {piece.get(), piece_size});
    if (!got) return std::unexpected(got.error());
    if (*got == 0) break;
    hasher.update(ByteSpan(piece.get(), *got));
  }
  Sha256Digest digest = hasher.finish();
  return hex_lower(digest);
}

Result<std::string> file_sha256_hex(const std::filesystem::path& path) {
  // Pieces of 1 MiB keep memory use constant however large the file is.
  auto digest = file_sha256_hex_in_pieces(path, std::size_t{1} << 20);
  if (!digest) return fail("读取分发包失败：" + digest.error());
  return digest;
}

}  // namespace tavn
