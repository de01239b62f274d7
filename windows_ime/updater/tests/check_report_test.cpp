// SPDX-License-Identifier: Apache-2.0
#include "flow/check_report.h"

#include <gtest/gtest.h>

namespace tavn::updater {
namespace {

// Pins down how a release is judged against the running build, which these expectations show as
// 1.1.99 with code 10199, and how that verdict is written as JSON. A release is built from two
// codes, while its name and notes stay fixed. The notes hold quotes, a line break and Chinese
// text, so comparing the report also covers escaping.
ReleaseInfo release(std::uint32_t code, std::uint32_t min_supported) {
  ReleaseInfo info;
  info.version_code = code;
  info.version_name = "1.2.0";
  info.min_supported_code = min_supported;
  info.notes = "修复 \"引号\"\n第二行";
  return info;
}

TEST(CheckReportTest, StateByTheBuildsCodeAndTheOldestSupportedOne) {
  // The release's code is compared first: 10199 with a minimum of 10200 is still "uptodate",
  // because nothing newer is offered. For the newer 10200, a minimum of 10199 gives "available"
  // and 10200 gives "required".
  const struct {
    std::uint32_t code, min_supported;
    std::string_view state;
  } cases[] = {
      {10199, 0, "uptodate"},     {10199, 10200, "uptodate"}, {10100, 0, "uptodate"},  {10200, 0, "available"},
      {10200, 10199, "available"}, {10200, 10200, "required"}, {20000, 10300, "required"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(update_state_name(update_state(release(c.code, c.min_supported))), c.state) << c.code << " " << c.min_supported;
  }
}

TEST(CheckReportTest, SixKeysInOrderOnOneCompactLine) {
  EXPECT_EQ(check_report_json(release(10200, 0)),
            R"({"localCode":10199,"localName":"1.1.99","notes":"修复 \"引号\"\n第二行","remoteCode":10200,)"
            R"("remoteName":"1.2.0","state":"available"})");
  // The remote name is still 1.2.0 here, yet the state is "uptodate": the codes decide, not the
  // names.
  EXPECT_EQ(check_report_json(release(10199, 0)),
            R"({"localCode":10199,"localName":"1.1.99","notes":"修复 \"引号\"\n第二行","remoteCode":10199,)"
            R"("remoteName":"1.2.0","state":"uptodate"})");
}

}  // namespace
}  // namespace tavn::updater
