// SPDX-License-Identifier: Apache-2.0
#include "tip/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace tavn::com {
namespace {

// The length prefix sits just before the text, as BSTR callers expect of SysStringByteLen.
constexpr std::size_t kPrefix = sizeof(std::uint32_t);

std::uint32_t* prefix_of(BSTR text) {
  return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(text) - kPrefix);
}

}  // namespace

BSTR SysAllocStringLen(const char16_t* text, std::uint32_t length) {
  // The byte count must fit the 32-bit prefix.
  if (length > (std::numeric_limits<std::uint32_t>::max() - kPrefix - sizeof(char16_t)) / sizeof(char16_t)) {
    return nullptr;
  }
  const std::size_t bytes = std::size_t{length} * sizeof(char16_t);
  auto* block = static_cast<unsigned char*>(std::malloc(kPrefix + bytes + sizeof(char16_t)));
  if (block == nullptr) return nullptr;
  const auto byte_count = static_cast<std::uint32_t>(bytes);
  std::memcpy(block, &byte_count, kPrefix);
  auto* out = reinterpret_cast<char16_t*>(block + kPrefix);
  if (text != nullptr) {
    std::memcpy(out, text, bytes);
  } else {
    std::memset(out, 0, bytes);
  }
  out[length] = u'\0';
  return out;
}

BSTR SysAllocString(const char16_t* text) {
  if (text == nullptr) return nullptr;
  std::uint32_t length = 0;
  while (text[length] != u'\0') ++length;
  return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(prefix_of(text));
}

std::uint32_t SysStringLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, prefix_of(text), kPrefix);
  return bytes / sizeof(char16_t);
}

void* CoTaskMemAlloc(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void CoTaskMemFree(void* block) { std::free(block); }

}  // namespace tavn::com
