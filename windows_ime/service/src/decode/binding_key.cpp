// SPDX-License-Identifier: Apache-2.0
#include "decode/binding_key.h"

#include <array>

#include "ime_core/json/json_write.h"

namespace tavn::decode {
namespace {

// Builds one fixed text from a batch's language and source list, hashes it, and derives each
// page's key from that hash and the page's place. binding_text feeds input_digest, and its 32
// bytes open the message that page_binding_key hashes. A change of separator, field order or
// integer width gives different keys for the same input. Integers are laid out by shifting, lowest
// byte first, so the host's byte order does not matter.
template <std::size_t N>
void put_le(std::uint8_t* out, std::uint64_t value) {
  for (std::size_t i = 0; i < N; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::string binding_text(std::string_view language, std::span<const SourceFile> sources) {
  std::string text = "[";
  append_json_string(text, "tavn.batch-ocr.input.v1");
  text += ',';
  append_json_string(text, language);
  text += ",[";
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const SourceFile& source = sources[i];
    if (i > 0) text += ',';
    text += '[';
    append_json_string(text, source.content_key);
    text += ',' + std::to_string(source.byte_length) + ',' + std::to_string(source.page_count) + ',';
    text += source.is_pdf ? "true" : "false";
    text += ']';
  }
  text += "]]";
  return text;
}

Sha256Digest input_digest(std::string_view language, std::span<const SourceFile> sources) {
  Sha256 hasher;
  hasher.update(binding_text(language, sources));
  return hasher.finish();
}

std::string page_binding_key(const Sha256Digest& input, std::uint64_t global_index, std::uint64_t source_index,
                             std::uint32_t page_index) {
  // The fields fill the array without a gap: 32 digest bytes, 8 at offset 32, 8 at 40 and 4 at 48,
  // 52 in all.
  std::array<std::uint8_t, 52> message{};
  std::copy(input.begin(), input.end(), message.begin());
  put_le<8>(message.data() + 32, global_index);
  put_le<8>(message.data() + 40, source_index);
  put_le<4>(message.data() + 48, page_index);
  return hex_lower(sha256_bytes(message));
}

}  // namespace tavn::decode
