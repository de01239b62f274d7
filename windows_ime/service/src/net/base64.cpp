// SPDX-License-Identifier: Apache-2.0
#include "net/base64.h"

namespace tavn {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  out.resize(start + base64_encoded_size(bytes.size()));
  char* next = out.data() + start;
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    *next++ = kAlphabet[(group >> 18) & 63];
    *next++ = kAlphabet[(group >> 12) & 63];
    *next++ = kAlphabet[(group >> 6) & 63];
    *next++ = kAlphabet[group & 63];
  }
  const std::size_t left = bytes.size() - i;
  if (left == 0) return;
  // The last one or two bytes, zero-filled to a group; what the filling alone makes is padding.
  const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (left == 2 ? std::uint32_t{bytes[i + 1]} << 8 : 0);
  *next++ = kAlphabet[(group >> 18) & 63];
  *next++ = kAlphabet[(group >> 12) & 63];
  *next++ = left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
  *next = '=';
}

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  append_base64(out, bytes);
  return out;
}

}  // namespace tavn
