// SPDX-License-Identifier: Apache-2.0
#include "net/result_source.h"

#include <gtest/gtest.h>

#include <string>

namespace tavn {
namespace {

using Kind = ApiError::Kind;

// Passes a successful text or an ApiError to result_source_label and checks each field of the
// ControlResult it fills in: success sets the text and its source, failure sets only the message.
TEST(ResultSourceLabel, ATextIsOkWithItsSource) {
  const struct {
    bool online;
    std::string source;
  } cases[] = {{true, "cloud"}, {false, "local"}};
  for (const auto& c : cases) {
    response::ControlResult result;
    result_source_label(result, SourcedText{"识别结果", c.online});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "识别结果");
    EXPECT_EQ(result.source, c.source);
    EXPECT_EQ(result.message, "");
  }
}

// Only the Message kind shows its own text to the user. The other kinds replace theirs with a
// fixed sentence, so "connection refused" never reaches the message.
TEST(ResultSourceLabel, AnErrorIsNotOkWithItsUserText) {
  const struct {
    ApiError error;
    std::string message;
  } cases[] = {
      {{Kind::InvalidResponse, "录音太短", 0}, "操作失败，请重试"},
      {{Kind::OfflineMode, "", 0}, "单机模式已开启，联网功能不可用"},
      {{Kind::Network, "connection refused", 0}, "网络连接失败，请检查网络后重试"},
      {{Kind::Message, "额度已用完", 0}, "额度已用完"},
      {{Kind::SignedOut, "", 0}, "请先登录"},
  };
  for (const auto& c : cases) {
    response::ControlResult result;
    result_source_label(result, std::unexpected(c.error));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.text, std::nullopt);
    EXPECT_EQ(result.source, "");
  }
}

}  // namespace
}  // namespace tavn
