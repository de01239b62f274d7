// SPDX-License-Identifier: Apache-2.0
#include "ime_core/base/utf8.h"

#include <fmt/format.h>

#include <cstring>

namespace tavn {

namespace {

// Bounds of the second byte after each lead byte; later continuation bytes are 80..BF.
struct LeadInfo {
  std::uint8_t length;
  std::uint8_t second_low;
  std::uint8_t second_high;
};

LeadInfo lead_info(std::uint8_t b) {
  if (b < 0x80) return {1, 0, 0};
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// Number of bytes of the longest prefix at `p` that is a valid start of a sequence (at least 1),
// and whether the sequence is complete.
std::size_t valid_prefix(const std::uint8_t* p, std::size_t n, bool& complete) {
  complete = false;
  LeadInfo info = lead_info(p[0]);
  if (info.length == 0) return 1;
  if (info.length == 1) {
    complete = true;
    return 1;
  }
  std::size_t i = 1;
  for (; i < info.length; ++i) {
    if (i >= n) return i;
    std::uint8_t low = i == 1 ? info.second_low : 0x80;
    std::uint8_t high = i == 1 ? info.second_high : 0xBF;
    if (p[i] < low || p[i] > high) return i;
  }
  complete = true;
  return info.length;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text) {
  if (text.empty()) return 0;
  bool complete = false;
  std::size_t n = valid_prefix(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), complete);
  return complete ? n : 0;
}

std::optional<Utf8Fault> first_utf8_fault(std::string_view text) {
  if (is_valid_utf8(text)) return std::nullopt;  // the common case, on the fast walk
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    bool complete = false;
    const std::size_t len = valid_prefix(p + i, n - i, complete);
    if (!complete) {
      // Cut short by the end of the text: every byte after the lead still fitted.
      const bool ends_inside = lead_info(p[i]).length > 1 && i + len == n;
      return Utf8Fault{i, ends_inside ? 0 : len};
    }
    i += len;
  }
  return std::nullopt;
}

std::string utf8_fault_text(const Utf8Fault& fault) {
  if (fault.length == 0) return fmt::format("incomplete utf-8 byte sequence from index {}", fault.valid_up_to);
  return fmt::format("invalid utf-8 sequence of {} bytes from index {}", fault.length, fault.valid_up_to);
}

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    // ASCII runs are the common case in asset files and JSON texts: eight bytes at a time.
    if (n - i >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p + i, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        i += 8;
        continue;
      }
    }
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    // Three-byte sequences (all of CJK) are checked inline: E0 needs A0.. and ED ..9F second.
    if ((p[i] & 0xF0) == 0xE0 && n - i >= 3) {
      const std::uint8_t low = p[i] == 0xE0 ? 0xA0 : 0x80;
      const std::uint8_t high = p[i] == 0xED ? 0x9F : 0xBF;
      if (p[i + 1] < low || p[i + 1] > high || (p[i + 2] & 0xC0) != 0x80) return false;
      i += 3;
      continue;
    }
    bool complete = false;
    std::size_t len = valid_prefix(p + i, n - i, complete);
    if (!complete) return false;
    i += len;
  }
  return true;
}

std::string utf8_lossy(ByteSpan bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::uint8_t* p = bytes.data();
  std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    bool complete = false;
    std::size_t len = valid_prefix(p + i, n - i, complete);
    if (complete) {
      out.append(reinterpret_cast<const char*>(p + i), len);
    } else {
      out.append("\xEF\xBF\xBD");
    }
    i += len;
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::u16string utf16_units_next(std::string_view text) {
  const std::string owned = is_valid_utf8(text) ? std::string(text) : utf8_lossy(as_bytes(text));
  std::u16string units;
  units.reserve(owned.size());
  std::string_view rest = owned;
  while (!rest.empty()) {
    const char32_t c = next_code_point(rest);
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else {
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return units;
}

char32_t next_code_point(std::string_view& text) {
  if (text.empty()) return kNoCodePoint;
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  if (p[0] < 0x80) {
    text.remove_prefix(1);
    return p[0];
  }
  // The one check of the sequence: it also keeps the reads below inside the text. Chinese text is
  // nearly all three-byte sequences with a lead of E1..EC, whose check needs no table of leads.
  std::size_t len = 3;
  const bool common_three = text.size() >= 3 && p[0] >= 0xE1 && p[0] <= 0xEC && (p[1] & 0xC0) == 0x80 &&
                            (p[2] & 0xC0) == 0x80;
  if (!common_three) {
    bool complete = false;
    len = valid_prefix(p, text.size(), complete);
    if (!complete) {
      text.remove_prefix(1);
      return kNoCodePoint;
    }
  }
  char32_t c;
  if (len == 2) {
    c = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
  } else if (len == 3) {
    c = ((p[0] & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
  } else {
    c = ((p[0] & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
  }
  text.remove_prefix(len);
  return c;
}

std::size_t count_chars(std::string_view text) {
  std::size_t n = 0;
  for (; !text.empty(); ++n) text.remove_prefix(char_length_at(text));
  return n;
}

std::size_t count_char_starts(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::vector<std::size_t> char_end_offsets(std::string_view text) {
  std::vector<std::size_t> offsets{0};
  std::string_view rest = text;
  while (!rest.empty()) {
    next_code_point(rest);
    offsets.push_back(text.size() - rest.size());
  }
  return offsets;
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim_unicode_white_space(std::string_view text) {
  // ASCII ends are decided by their byte; only a multi-byte character at an end is decoded.
  const auto ascii_space = [](unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D); };
  while (!text.empty()) {
    const auto b = static_cast<unsigned char>(text.front());
    if (b < 0x80) {
      if (!ascii_space(b)) break;
      text.remove_prefix(1);
      continue;
    }
    std::string_view rest = text;
    const char32_t c = next_code_point(rest);
    if (c == kNoCodePoint || !is_unicode_white_space(c)) break;
    text = rest;
  }
  while (!text.empty()) {
    const auto b = static_cast<unsigned char>(text.back());
    if (b < 0x80) {
      if (!ascii_space(b)) break;
      text.remove_suffix(1);
      continue;
    }
    // The last character starts at most three continuation bytes before the end.
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::string_view last = text.substr(start);
    const char32_t c = next_code_point(last);
    if (!last.empty() || c == kNoCodePoint || !is_unicode_white_space(c)) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

}  // namespace tavn
