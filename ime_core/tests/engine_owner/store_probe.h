// SPDX-License-Identifier: Apache-2.0
#pragma once
// The probe program as a second process on the store fixture's folder: started with its
// arguments, read a line at a time, ended by closing its input.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "store_fixture.h"

namespace tavn::testdata {

using Fields = std::vector<std::string>;

inline std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

class StoreProbeTest : public StoreTest {
 protected:
  // options come before the language, the model and the identity, the call after them.
  ChildProcess start_probe(const std::filesystem::path& folder, std::vector<std::string> arguments,
                           std::vector<std::string> options = {}) const {
    options.insert(options.end(),
                   {"zh", (folder / "zh_user.json").string(), (folder / ".local-installation").string()});
    arguments.insert(arguments.begin(), options.begin(), options.end());
    auto child = spawn_child_process(TAVN_MODEL_STORE_PROBE, arguments);
    if (!child) ADD_FAILURE() << child.error();
    return child ? std::move(*child) : ChildProcess{};
  }
  ChildProcess start_probe(std::vector<std::string> arguments) const { return start_probe(dir_, std::move(arguments)); }

  // The next line the probe printed, split at its tabs; nothing once its output ended.
  static std::optional<std::vector<std::string>> next_line(ChildProcess& child) {
    std::string line;
    std::uint8_t byte = 0;
    for (;;) {
      auto got = read_some(child.output.get(), std::span(&byte, 1));
      if (!got || *got == 0) return line.empty() ? std::nullopt : std::optional(split_fields(line));
      if (byte == '\n') return split_fields(line);
      line.push_back(static_cast<char>(byte));
    }
  }

  static ChildExit finish(ChildProcess& child) {
    child.input.reset();
    auto ended = wait_child_process(child.pid);
    EXPECT_TRUE(ended.has_value());
    return ended.value_or(ChildExit{-1, 0});
  }

  std::filesystem::path text_file(const std::string& name, const std::string& text) const {
    const std::filesystem::path texts = dir_ / "texts";
    std::filesystem::create_directories(texts);
    write_file(texts / name, text);
    return texts / name;
  }
};

}  // namespace tavn::testdata
