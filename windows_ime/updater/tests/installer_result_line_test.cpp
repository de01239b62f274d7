// SPDX-License-Identifier: Apache-2.0
// The installer's result line: only one decimal number of 32 bits is a result; anything else
// leaves the exit status to count, so that a garbled line can never read as a success.
#include "platform/installer_result_line.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavn::updater {
namespace {

TEST(InstallerResultLine, OnlyOneDecimalNumberOf32BitsIsAResult) {
  const struct {
    const char* line;
    std::optional<std::uint32_t> code;
  } cases[] = {
      {"0\n", 0u},
      {"3010", 3010u},
      {"1641\r\n", 1641u},
      {"0003010\n", 3010u},
      {"4294967295\n", 4294967295u},
      {"3221225477", 3221225477u},
      // One past the end would wrap to a small code, 4294967296 to 0, "installed".
      {"4294967296\n", std::nullopt},
      {"-1073741819\n", std::nullopt},
      {"-0", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"\n", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5\n6\n", std::nullopt},
      {"0x10", std::nullopt},
      {"soon", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(parse_installer_result_line(c.line), c.code);
  }
}

}  // namespace
}  // namespace tavn::updater
