// SPDX-License-Identifier: Apache-2.0
#pragma once
// The process log pointed at a test's own file, and its WARN lines read back without stamps.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "log/service_log.h"

namespace tavn::settings_link::testing {

class ConversationLog {
 public:
  explicit ConversationLog(std::filesystem::path file) : file_(std::move(file)) { set_log_file_path(file_); }

  // "WARN  <text>" lines as "<text>".
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);) {
      const std::size_t tag = line.find("] WARN  ");
      if (tag != std::string::npos) out.push_back(line.substr(tag + 8));
    }
    return out;
  }
  bool empty() const {
    std::error_code error;
    return !std::filesystem::exists(file_, error) || std::filesystem::file_size(file_, error) == 0;
  }

 private:
  std::filesystem::path file_;
};

}  // namespace tavn::settings_link::testing
