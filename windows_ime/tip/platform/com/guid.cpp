// SPDX-License-Identifier: Apache-2.0
#include "tip/com/guid.h"

#include <sys/random.h>

#include <cerrno>

namespace tavn::com {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void put_hex(std::string& out, std::uint64_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

std::optional<std::uint64_t> read_hex(std::string_view text) {
  std::uint64_t value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::string guid_utf8(const GUID& guid) {
  std::string out = "{";
  put_hex(out, guid.Data1, 8);
  out += '-';
  put_hex(out, guid.Data2, 4);
  out += '-';
  put_hex(out, guid.Data3, 4);
  out += '-';
  put_hex(out, guid.Data4[0], 2);
  put_hex(out, guid.Data4[1], 2);
  out += '-';
  for (std::size_t i = 2; i < 8; ++i) put_hex(out, guid.Data4[i], 2);
  out += '}';
  return out;
}

std::u16string guid_text(const GUID& guid) {
  const std::string ascii = guid_utf8(guid);
  return std::u16string(ascii.begin(), ascii.end());
}

std::optional<GUID> parse_guid(std::string_view text) {
  if (text.size() != kGuidStringLength || text.front() != '{' || text.back() != '}' || text[9] != '-' ||
      text[14] != '-' || text[19] != '-' || text[24] != '-') {
    return std::nullopt;
  }
  const auto d1 = read_hex(text.substr(1, 8));
  const auto d2 = read_hex(text.substr(10, 4));
  const auto d3 = read_hex(text.substr(15, 4));
  if (!d1 || !d2 || !d3) return std::nullopt;
  GUID guid{static_cast<std::uint32_t>(*d1), static_cast<std::uint16_t>(*d2), static_cast<std::uint16_t>(*d3), {}};
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t at = i < 2 ? 20 + 2 * i : 25 + 2 * (i - 2);
    const auto byte = read_hex(text.substr(at, 2));
    if (!byte) return std::nullopt;
    guid.Data4[i] = static_cast<std::uint8_t>(*byte);
  }
  return guid;
}

int StringFromGUID2(const GUID& guid, char16_t* buffer, int capacity) {
  constexpr int kWritten = static_cast<int>(kGuidStringLength) + 1;
  if (buffer == nullptr || capacity < kWritten) return 0;
  const std::u16string text = guid_text(guid);
  for (std::size_t i = 0; i < text.size(); ++i) buffer[i] = text[i];
  buffer[text.size()] = u'\0';
  return kWritten;
}

HRESULT CoCreateGuid(GUID* guid) {
  if (guid == nullptr) return E_INVALIDARG;
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    filled += static_cast<std::size_t>(got);
  }
  GUID made;
  made.Data1 = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  made.Data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  // Version 4 (random), variant 10xx, as UuidCreate makes them.
  made.Data3 = static_cast<std::uint16_t>((((bytes[6] << 8) | bytes[7]) & 0x0FFF) | 0x4000);
  for (std::size_t i = 0; i < 8; ++i) made.Data4[i] = bytes[8 + i];
  made.Data4[0] = static_cast<std::uint8_t>((made.Data4[0] & 0x3F) | 0x80);
  *guid = made;
  return S_OK;
}

}  // namespace tavn::com
