// SPDX-License-Identifier: Apache-2.0
#include "decode/source_name.h"

#include <algorithm>
#include <vector>

namespace tavn::decode {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// A drive such as "C:" counts as a root, not as a name.
bool is_drive(std::string_view component) {
  return component.size() == 2 && component[1] == ':' &&
         ((component[0] >= 'A' && component[0] <= 'Z') || (component[0] >= 'a' && component[0] <= 'z'));
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string source_file_name(std::string_view path) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || is_separator(path[i])) {
      if (i > start) components.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  while (!components.empty() && components.back() == ".") components.pop_back();
  if (components.empty()) return {};
  const std::string_view last = components.back();
  if (last == ".." || (components.size() == 1 && is_drive(last))) return {};
  return std::string(last);
}

bool is_pdf_source(std::string_view file_name, std::span<const unsigned char> content) {
  const std::size_t dot = file_name.rfind('.');
  if (file_name != ".." && dot != std::string_view::npos && dot != 0) {
    const std::string_view extension = file_name.substr(dot + 1);
    if (extension.size() == 3 && ascii_lower(extension[0]) == 'p' && ascii_lower(extension[1]) == 'd' &&
        ascii_lower(extension[2]) == 'f') {
      return true;
    }
  }
  static constexpr unsigned char kMagic[] = {0x25, 0x50, 0x44, 0x46, 0x2D};
  return content.size() >= sizeof kMagic && std::equal(std::begin(kMagic), std::end(kMagic), content.begin());
}

}  // namespace tavn::decode
