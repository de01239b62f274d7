// SPDX-License-Identifier: Apache-2.0
#include "ocr/batch/new_pages.h"

#include <array>
#include <utility>

#include "ime_core/sha256/sha256.h"

namespace tavn {
namespace {

// Turns the decoder's pages into job pages and derives each id by hashing, so the same user, time
// and binding hash give the same id again. The integers are cut into bytes by shifting, lowest
// first, which keeps the hash independent of the machine's own byte order: 0x0102 over 8 bytes is
// 02 01 and six zeros.
template <std::size_t N, typename T>
std::array<std::uint8_t, N> little_endian(T value) {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return bytes;
}

}  // namespace

std::string page_request_id(std::uint64_t user_id, unsigned __int128 time, std::string_view binding_hash) {
  Sha256 hasher;
  hasher.update(little_endian<8>(user_id));
  hasher.update(little_endian<16>(time));
  hasher.update(binding_hash);
  Sha256Digest digest = hasher.finish();
  // The high half of byte 6 becomes the version and the top two bits of byte 8 the variant: 0xA7
  // turns into 0x47, and 0xFF into 0xBF.
  digest[6] = static_cast<std::uint8_t>((digest[6] & 0x0f) | 0x40);
  digest[8] = static_cast<std::uint8_t>((digest[8] & 0x3f) | 0x80);
  const std::string hex = hex_lower(ByteSpan(digest.data(), 16));
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) + "-" +
         hex.substr(20);
}

std::vector<Page> new_pages_from_input(const std::vector<InputPage>& pages, std::uint64_t user_id,
                                       unsigned __int128 time) {
  std::vector<Page> made;
  made.reserve(pages.size());
  for (const InputPage& input : pages) {
    Page page;
    page.input = input;
    // User and time are the same for the whole list, so within one call the ids differ only where
    // the binding hashes do.
    page.request_id = page_request_id(user_id, time, input.binding_hash);
    made.push_back(std::move(page));
  }
  return made;
}

}  // namespace tavn
