// SPDX-License-Identifier: Apache-2.0
// The data files' paths (settings.json, clipboard.json, account.bin) follow the data root the service
// uses, so both programs meet at one file.
#include "settings_file/data_file_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace tavn::settings_file {
namespace {

TEST(DataFilePathsTest, EveryFileIsInTheDataRoot) {
  std::optional<std::string> before;
  if (const char* old = std::getenv("TAVN_DATA_DIR")) before = old;
  ::setenv("TAVN_DATA_DIR", "/tmp/tavn data", 1);
  const std::filesystem::path settings = settings_json_path();
  const std::filesystem::path clipboard = clipboard_json_path();
  const std::filesystem::path phrases = phrases_path();
  const std::filesystem::path account = account_bin_path();
  if (before) {
    ::setenv("TAVN_DATA_DIR", before->c_str(), 1);
  } else {
    ::unsetenv("TAVN_DATA_DIR");
  }
  EXPECT_EQ(settings, std::filesystem::path("/tmp/tavn data/settings.json"));
  EXPECT_EQ(clipboard, std::filesystem::path("/tmp/tavn data/clipboard.json"));
  EXPECT_EQ(phrases, std::filesystem::path("/tmp/tavn data/phrases.tsv"));
  EXPECT_EQ(account, std::filesystem::path("/tmp/tavn data/account.bin"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/tavn data"));  // only computed
}

}  // namespace
}  // namespace tavn::settings_file
