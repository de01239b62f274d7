// SPDX-License-Identifier: Apache-2.0
#include "ui/batch_ocr/open_dialog_paths.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/window_system/utf_text.h"

namespace tavn {
namespace {

std::filesystem::path utf8_path(std::u16string_view units) {
  return std::filesystem::path(window_system::utf16_to_utf8(units));
}

}  // namespace

std::vector<std::filesystem::path> open_dialog_paths(std::span<const char16_t> buffer) {
  std::vector<std::u16string_view> strings;
  for (auto at = buffer.begin(); at != buffer.end();) {
    const auto end = std::find(at, buffer.end(), u'\0');
    if (end == at) break;  // the empty string that ends the list
    strings.emplace_back(&*at, static_cast<std::size_t>(end - at));
    at = end == buffer.end() ? end : end + 1;
  }
  std::vector<std::filesystem::path> paths;
  if (strings.empty()) return paths;
  if (strings.size() == 1) {
    paths.push_back(utf8_path(strings.front()));
    return paths;
  }
  const std::filesystem::path folder = utf8_path(strings.front());
  for (std::size_t i = 1; i < strings.size(); ++i) paths.push_back(folder / utf8_path(strings[i]));
  return paths;
}

}  // namespace tavn
