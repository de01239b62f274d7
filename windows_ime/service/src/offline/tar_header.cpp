// SPDX-License-Identifier: Apache-2.0
#include "offline/tar_header.h"

#include <algorithm>
#include <span>
#include <vector>

#include "ime_core/base/fixed_text.h"

namespace tavn {
namespace {

constexpr std::size_t kNameAt = 0, kNameWidth = 100;
constexpr std::size_t kSizeAt = 124, kSizeWidth = 12;
constexpr std::size_t kMagicAt = 257;
constexpr std::size_t kPrefixAt = 345, kPrefixWidth = 155;
constexpr std::string_view kUstarMagic = "ustar";

std::string field_text(const TarBlock& block, std::size_t at, std::size_t width) {
  return fixed_text_field(ByteSpan(block).subspan(at, width), width);
}

std::string_view trim_nul_and_space(std::string_view text) {
  const auto kept = [](char c) { return c != '\0' && c != ' '; };
  while (!text.empty() && !kept(text.front())) text.remove_prefix(1);
  while (!text.empty() && !kept(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t at = text.find(separator, from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

}  // namespace

bool is_zero_block(const TarBlock& block) {
  return std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; });
}

Result<std::uint64_t> tar_entry_size(const TarBlock& block) {
  if ((block[kSizeAt] & 0x80) != 0) {
    // Base-256: the reader keeps the low eight bytes, which hold any size a 64-bit count can.
    std::uint64_t size = 0;
    for (std::size_t i = kSizeAt + 4; i < kSizeAt + kSizeWidth; ++i) size = (size << 8) | block[i];
    return size;
  }
  const std::string text = field_text(block, kSizeAt, kSizeWidth);
  const std::string_view trimmed = trim_nul_and_space(text);
  const auto refused = [&] { return fail(std::string(kTarSizeInvalidText) + std::string(trimmed)); };
  std::string_view digits = trimmed;
  if (digits.empty()) return 0;
  if (digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return refused();
  std::uint64_t size = 0;
  for (const char c : digits) {
    if (c < '0' || c > '7') return refused();
    if (size > (UINT64_MAX >> 3)) return refused();
    size = (size << 3) | static_cast<std::uint64_t>(c - '0');
  }
  return size;
}

std::string tar_header_name(const TarBlock& block) {
  std::string name = field_text(block, kNameAt, kNameWidth);
  const std::string_view magic(reinterpret_cast<const char*>(block.data() + kMagicAt), kUstarMagic.size());
  if (magic == kUstarMagic) {
    const std::string prefix = field_text(block, kPrefixAt, kPrefixWidth);
    if (!prefix.empty()) return prefix + "/" + name;
  }
  return name;
}

std::optional<std::string> normalize_entry_path(std::string_view name) {
  while (!name.empty() && name.back() == '\0') name.remove_suffix(1);
  if (name.empty()) return std::nullopt;
  if (name.front() == '/' || name.find_first_of("\\:") != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> segments;
  for (const std::string_view segment : split(name, '/')) {
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") return std::nullopt;
    segments.push_back(segment);
  }
  if (segments.empty()) return std::nullopt;
  // One folder of the packer's own (a package root) may stand before data.
  if (segments.front() != "data") {
    if (segments.size() < 2 || segments[1] != "data") return std::nullopt;
    segments.erase(segments.begin());
  }
  std::string path;
  for (const std::string_view segment : segments) {
    if (!path.empty()) path += '/';
    path += segment;
  }
  if (name.back() == '/') path += '/';
  return path;
}

bool is_offline_model_path(std::string_view path) {
  const std::vector<std::string_view> segments = split(path, '/');
  if (segments.size() != 4 || segments[0] != "data" || segments[1] != "ocr-data") return false;
  if (segments[2] != "mon_i" && segments[2] != "mon_o") return false;
  const std::string_view file = segments[3];
  return file.size() > 3 && file.front() != '.' && file.ends_with(".tvn");
}

}  // namespace tavn
