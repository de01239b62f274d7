// SPDX-License-Identifier: Apache-2.0
#include "sim/scintilla/editor_positions.h"

#include <algorithm>

#include "tip/scintilla/scintilla_messages.h"

namespace tavn::sim::scintilla {
namespace {

bool is_trail(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
std::int64_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The well-formed UTF-8 character starting at position, or 1 for a byte that starts none.
std::int64_t utf8_character_at(std::string_view bytes, std::int64_t position) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t length = utf8_length(static_cast<unsigned char>(bytes[position]));
  if (length <= 1 || position + length > size) return 1;
  for (std::int64_t i = 1; i < length; ++i) {
    if (!is_trail(static_cast<unsigned char>(bytes[position + i]))) return 1;
  }
  return length;
}

bool is_double_byte_page(std::int64_t code_page) {
  return code_page == 932 || code_page == 936 || code_page == 949 || code_page == 950 || code_page == 1361;
}

bool is_lead_byte(std::int64_t code_page, unsigned char byte) {
  switch (code_page) {
    case 932: return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 1361:
      return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xDE) || (byte >= 0xE0 && byte <= 0xF9);
    default: return byte >= 0x81 && byte <= 0xFE;
  }
}

std::int64_t character_length(std::string_view bytes, std::int64_t code_page, std::int64_t position) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (code_page == ::tavn::scintilla::kCodePageUtf8) return utf8_character_at(bytes, position);
  if (is_double_byte_page(code_page) && position + 1 < size &&
      is_lead_byte(code_page, static_cast<unsigned char>(bytes[position]))) {
    return 2;
  }
  return 1;
}

}  // namespace

std::int64_t position_before(std::string_view bytes, std::int64_t code_page, std::int64_t position) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  position = std::clamp<std::int64_t>(position, 0, size);
  if (position == 0) return 0;
  if (code_page == ::tavn::scintilla::kCodePageUtf8) {
    // A character ends here when a lead at most three bytes back reaches exactly here.
    for (std::int64_t start = position - 1; start >= 0 && start >= position - 4; --start) {
      if (!is_trail(static_cast<unsigned char>(bytes[start]))) {
        return start + utf8_character_at(bytes, start) == position ? start : position - 1;
      }
    }
    return position - 1;
  }
  if (!is_double_byte_page(code_page)) return position - 1;
  // Lead and trail bytes overlap in these pages: only a walk from the start tells them apart.
  std::int64_t start = 0;
  for (;;) {
    const std::int64_t next = start + character_length(bytes, code_page, start);
    if (next >= position) return start;
    start = next;
  }
}

std::int64_t position_after(std::string_view bytes, std::int64_t code_page, std::int64_t position) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  position = std::clamp<std::int64_t>(position, 0, size);
  if (position == size) return size;
  if (is_double_byte_page(code_page)) {
    // From the start of the character the position lies in.
    const std::int64_t start = position_before(bytes, code_page, position + 1);
    return std::min(size, start + character_length(bytes, code_page, start));
  }
  return position + character_length(bytes, code_page, position);
}

}  // namespace tavn::sim::scintilla
