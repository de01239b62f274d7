// SPDX-License-Identifier: Apache-2.0
// The two Mongolian scripts go to the OCR kit on this machine: the stand-in kit's answer comes
// back, a kit failure is logged and shown as the generic offline notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../offline/standin_kit_fixture.h"
#include "gfx/png.h"
#include "ocr/ocr_routing.h"

namespace tavn {
namespace {

class LocalOcrRoutingTest : public testdata::StandinKitTest {
 protected:
  std::expected<std::string, ApiError> recognize(std::string_view code, const std::function<bool()>& still_wanted = {}) {
    return route_capture_image(runtime_, code, png_, client_, still_wanted);
  }

  std::vector<std::uint8_t> png_ = *encode_png(*Pixmap::create(4, 3));
  // Never used: the local path makes no request.
  ApiClient client_ = join_api_url("https://unused.invalid", std::nullopt, nullptr);
};

TEST_F(LocalOcrRoutingTest, CyrillicMongolianIsTheKitsAndTheSourceBecomesLocal) {
  runtime_->last_source = "cloud";
  const auto text = recognize("mn_cyrl");
  ASSERT_TRUE(text.has_value()) << text.error().text;
  EXPECT_TRUE(text->starts_with("mn 4x3 ")) << *text;
  EXPECT_EQ(runtime_->last_source, "local");
}

TEST_F(LocalOcrRoutingTest, AKitFailureIsLoggedAndShownAsTheOfflineNotice) {
  runtime_->last_source = "cloud";
  // No model folder for the traditional script: the kit refuses the session.
  EXPECT_EQ(recognize("mvf"), std::unexpected(ApiError{ApiError::Kind::CatalogText, "offline.st.error", 0}));
  EXPECT_EQ(log_.count(LogLevel::Warn, "本地识字失败：BallerOCRSessionBegin(mw)：未找到资源文件（12007）"), 1u);
  EXPECT_EQ(runtime_->last_source, "cloud");
}

TEST_F(LocalOcrRoutingTest, ACaptureNoLongerWantedIsCancelledAroundTheKit) {
  const ApiError cancelled{ApiError::Kind::InvalidResponse, "识别已取消", 0};
  // Asked on entry, before the kit and after it.
  for (const int first_no : {1, 2, 3}) {
    int asked = 0;
    EXPECT_EQ(recognize("mn_cyrl", [&] { return ++asked < first_no; }), std::unexpected(cancelled)) << first_no;
    EXPECT_EQ(asked, first_no);
  }
  // Only the last run reached the kit, and its text was dropped.
  EXPECT_EQ(counts().put, 1);
  EXPECT_EQ(runtime_->last_source, "");
}

}  // namespace
}  // namespace tavn
