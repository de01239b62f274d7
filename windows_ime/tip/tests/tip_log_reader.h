// SPDX-License-Identifier: Apache-2.0
#pragma once
// The messages of a tip.log the tests aimed at a folder of their own, without time and ids.
#include <filesystem>
#include <string>
#include <vector>

#include "temp_dir/temp_dir.h"

namespace tavn::tip::testing {

inline std::vector<std::string> logged_messages(const std::filesystem::path& data_folder) {
  std::vector<std::string> messages;
  const std::filesystem::path path = data_folder / "TavnType" / "logs" / "tip.log";
  if (!std::filesystem::exists(path)) return messages;
  const std::string text = testdata::read_file(path);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end - start);
    const std::size_t at = line.find("] ");
    messages.push_back(at == std::string::npos ? line : line.substr(at + 2));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return messages;
}

}  // namespace tavn::tip::testing
