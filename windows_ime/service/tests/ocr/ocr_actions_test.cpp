// SPDX-License-Identifier: Apache-2.0
// The recognition actions of the control channel against a loopback API and the stand-in kit:
// which route each language takes, what each failure reads, and which files are deleted.
#include "ocr/ocr_actions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../account/account_fixture.h"
#include "../offline/standin_kit_fixture.h"
#include "gfx/png.h"
#include "loopback_server/loopback_server.h"
#include "net/base64.h"
#include "store/settings_store.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackReply;

// Each test starts signed in as account 7, with the settings pointing at the loopback server and a
// model file in place for the traditional script, so a test only changes the condition it is
// about.
class OcrActionsTest : public testdata::StandinKitTest {
 protected:
  void SetUp() override {
    // The base comes first because the lines below use its dir_, runtime_ and store_.
    StandinKitTest::SetUp();
    tmp_ = dir_ / "data" / "tmp";
    fs::create_directories(tmp_);
    fs::create_directories(runtime_->layout.pkg / "data" / "ocr-data" / "mon_i");
    testdata::write_file(runtime_->layout.pkg / "data" / "ocr-data" / "mon_i" / "ocr_mw_x", "");
    // Only the address changes; the other settings are carried over from the current ones.
    Settings settings = *current_settings(*store_);
    settings.api_base_url = server_.base_url();
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
    sign_in(7);
  }

  // The token is made from the user's number, so a request's authorization header shows which
  // account sent it. Signing in and out both store the record first and raise the revision after
  // it.
  void sign_in(std::uint64_t user) {
    **store_->account.record.write() = AccountRecord{testdata::token_for_user(user), "", false};
    store_->account.revision.fetch_add(1);
  }
  void sign_out() {
    **store_->account.record.write() = std::nullopt;
    store_->account.revision.fetch_add(1);
  }

  OcrActionEnv env() const { return {runtime_, tmp_}; }

  // A fresh image file at path, its bytes kept for comparing with what was sent.
  fs::path image_at(const fs::path& path) {
    const std::vector<std::uint8_t> png = *encode_png(*Pixmap::create(3, 2));
    testdata::write_file(path, std::string(png.begin(), png.end()));
    image_ = png;
    return path;
  }

  // Without a file key the path is a picture of its own and may go to the cloud; with one it is a
  // page of a document and stays with the kit.
  response::ControlResult ocr_file(const fs::path& path, std::string_view lang,
                                   const std::optional<std::string>& file_key = std::nullopt) {
    return ocr_file_action(*store_, path.string(), lang, file_key, env());
  }

  // The account and address are what the caller believes to be current, and the action compares
  // them with the store. The defaults match SetUp; an empty api_base stands for the loopback
  // server's address.
  response::ControlResult screenshot(std::string_view name, std::string_view lang = "mn_cyrl",
                                     std::uint64_t account = 7, std::string api_base = "") {
    return screenshot_ocr_action(*store_, name, lang, api_base.empty() ? server_.base_url() : api_base, account, env());
  }

  // Fields other than the message keep their default values.
  static response::ControlResult failure(std::string message) {
    response::ControlResult result;
    result.message = std::move(message);
    return result;
  }

  // The reply depends on the target alone, so tests may send any number of requests in any order.
  testdata::LoopbackHttpServer server_{[](const testdata::LoopbackRequest& request) {
    return request.target == "/api/v1/ai/translate" ? LoopbackReply(200, R"({"text":"hello"})")
                                                     : LoopbackReply(200, R"({"text":"云端文字"})");
  }};
  fs::path tmp_;
  std::vector<std::uint8_t> image_;
};

TEST_F(OcrActionsTest, EachLanguageTakesItsRouteAndTheFileInTmpIsDeletedAfterwards) {
  const struct {
    const char* lang;
    const char* cloud_tag;  // none: recognised by the kit
    const char* message;    // a failure's text
  } cases[] = {
      {"zh", "zh", nullptr},
      {"en", "en", nullptr},
      {"latin", "en", nullptr},
      {"ru", "ru", nullptr},
      {"mvf", nullptr, nullptr},
      {"mn_cyrl", nullptr, nullptr},
      {"bo", nullptr, "当前语种不支持离线识字"},
      {"ug", nullptr, "当前语种不支持离线识字"},
      {"kk_arab", nullptr, "当前语种不支持离线识字"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    // The server's list grows over the whole table, so each case is measured against the count at
    // its own start.
    const std::size_t requests_before = server_.requests().size();
    const fs::path file = image_at(tmp_ / "page.png");
    const response::ControlResult result = ocr_file(file, c.lang);
    // Checked before the cases part, so it holds for a refused language as well as for the cloud
    // and the kit.
    EXPECT_FALSE(fs::exists(file));
    if (c.message != nullptr) {
      EXPECT_EQ(result, failure(c.message));
      EXPECT_EQ(server_.requests().size(), requests_before);
      continue;
    }
    // The text is dereferenced further down, so a failed result has to end the test here.
    ASSERT_TRUE(result.ok) << result.message;
    if (c.cloud_tag != nullptr) {
      EXPECT_EQ(result.text, "云端文字");
      EXPECT_EQ(result.source, "cloud");
      ASSERT_EQ(server_.requests().size(), requests_before + 1);
      const testdata::LoopbackRequest sent = server_.requests().back();
      EXPECT_EQ(sent.target, "/api/v1/ai/ocr");
      // The picture must go out byte for byte, and under the tag: "latin" is sent as "en".
      EXPECT_EQ(sent.body, R"({"image":")" + base64_encode(image_) + R"(","lang":")" + c.cloud_tag + R"("})");
      EXPECT_EQ(sent.header("authorization"), "Bearer " + testdata::token_for_user(7));
    } else {
      const std::string tag = std::string_view(c.lang) == "mvf" ? "mw" : "mn";
      EXPECT_TRUE(result.text->starts_with(tag + " 3x2 ")) << *result.text;
      EXPECT_EQ(result.source, "local");
      EXPECT_EQ(server_.requests().size(), requests_before);
    }
  }
}

TEST_F(OcrActionsTest, APageOfADocumentIsTheKitsSoChineseIsUnavailable) {
  // "zh" would go to the cloud as a single picture; the file key alone makes it unavailable.
  const fs::path file = image_at(tmp_ / "page.png");
  EXPECT_EQ(ocr_file(file, "zh", "file-key"), failure("当前语种不支持离线识字"));
  EXPECT_TRUE(server_.requests().empty());
  // The picture is written again so that this call does not depend on what the first one left
  // behind.
  const auto local = ocr_file(image_at(tmp_ / "page.png"), "mvf", "file-key");
  EXPECT_EQ(local.source, "local");
}

TEST_F(OcrActionsTest, FailuresReadAsTheServiceSaysThem) {
  EXPECT_EQ(ocr_file(tmp_ / "missing.png", "zh"), failure("操作失败，请重试"));

  set_offline_mode_switch(true);
  const fs::path offline = image_at(tmp_ / "offline.png");
  const auto refused = ocr_file(offline, "zh");
  // Turned off before the checks, since the switch is shared by the whole process.
  set_offline_mode_switch(false);
  EXPECT_EQ(refused, failure("单机模式已开启，联网功能不可用"));
  // A refused request still uses up its file in tmp.
  EXPECT_FALSE(fs::exists(offline));

  // The kit's code 14005 is for the log only; the user reads the generic notice.
  script(R"({"put":14005})");
  EXPECT_EQ(ocr_file(image_at(tmp_ / "page.png"), "mn_cyrl"), failure("离线识字出现问题"));
  EXPECT_EQ(log_.count(LogLevel::Warn, "本地识字失败：BallerOCRPut：没有结果（14005）"), 1u);

  // Local recognition needs a signed-in account, the cloud route does not, so the same state gives
  // two different outcomes.
  sign_out();
  EXPECT_EQ(ocr_file(image_at(tmp_ / "page.png"), "mvf"), failure("请先登录"));
  EXPECT_EQ(ocr_file(image_at(tmp_ / "page.png"), "zh").text, "云端文字") << "the cloud takes a request signed out too";
}

TEST_F(OcrActionsTest, OnlyAFileLyingInTmpIsDeleted) {
  fs::create_directories(dir_ / "pictures");
  const fs::path own = image_at(dir_ / "pictures" / "scan.png");
  const fs::path link = tmp_ / "link.png";
  // The link lies in tmp but its target does not. Deleting by either path would lose something the
  // action does not own, so both must be recognised and both must stay.
  fs::create_symlink(own, link);
  for (const fs::path& named : {own, link}) {
    const response::ControlResult result = ocr_file(named, "mn_cyrl");
    EXPECT_TRUE(result.ok) << named << result.message;
  }
  EXPECT_TRUE(fs::exists(own));
  // symlink_status looks at the link itself; a plain exists would follow it and report on the
  // picture.
  EXPECT_TRUE(fs::exists(fs::symlink_status(link)));
  // Too big to be recognised: refused unread.
  testdata::write_file(tmp_ / "huge.png", std::string(25'165'825, 'x'));
  // The file has 25,165,825 bytes, one more than 24 MiB (24 × 1,048,576), and reads the same to
  // the user as a missing file.
  EXPECT_EQ(ocr_file(tmp_ / "huge.png", "mn_cyrl"), failure("操作失败，请重试"));
}

TEST_F(OcrActionsTest, ScreenshotsAreNamedByTheClientsPatternAndStay) {
  const struct {
    const char* name;
    bool accepted;
  } names[] = {
      {"offline-screenshot-1.png", true},
      {"offline-screenshot-2026-12-29.png", true},
      {"offline-screenshot-.png", false},
      {"offline-screenshot-12a4.png", false},
      {"offline-screenshot-1.PNG", false},
      {"offline-screenshot-1.jpg", false},
      {"a/offline-screenshot-1.png", false},
  };
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    // Needed for the name with a folder in it. The file really exists in every case, so a refusal
    // can only come from the name.
    fs::create_directories((tmp_ / n.name).parent_path());
    const fs::path file = image_at(tmp_ / n.name);
    const response::ControlResult result = screenshot(n.name);
    if (n.accepted) {
      EXPECT_TRUE(result.ok) << result.message;
      EXPECT_EQ(result.source, "local");
    } else {
      EXPECT_EQ(result, failure("截图失败，请重新选择区域"));
    }
    // Unlike a file given to ocr_file, a screenshot is left in tmp whether it was accepted or not.
    EXPECT_TRUE(fs::exists(file));
  }
  // The fixed parts take 19 characters in front and 4 behind, so one digit between them gives 24,
  // the shortest name accepted above.
  EXPECT_EQ(std::string_view("offline-screenshot-1.png").size(), 24u);
  EXPECT_EQ(screenshot("offline-screenshot-9.png"), failure("截图失败，请重新选择区域")) << "not written";
}

TEST_F(OcrActionsTest, AScreenshotIsTheSignedInAccountsAndOnlyWhileItStaysSo) {
  image_at(tmp_ / "offline-screenshot-1.png");
  sign_out();
  // Nobody is signed in at this point, yet the language is what gets reported: it is checked
  // first.
  EXPECT_EQ(screenshot("offline-screenshot-1.png", "zh"), failure("当前语种不支持离线识字")) << "before the account";
  EXPECT_EQ(screenshot("offline-screenshot-1.png"), failure("请先登录"));
  sign_in(7);
  // Either difference is enough to refuse: another account number, or the right account on another
  // address.
  EXPECT_EQ(screenshot("offline-screenshot-1.png", "mvf", 8), failure("账号已切换，请重新选择文件"));
  EXPECT_EQ(screenshot("offline-screenshot-1.png", "mvf", 7, "https://other.example"),
            failure("账号已切换，请重新选择文件"));

  // Signed out while the kit works: the text is dropped.
  script(R"({"put_delay_ms":300})");
  // The kit is held for 300 ms and the sign-out comes after about 100, so it falls between the
  // check at the start and the one after the kit.
  std::thread sign_out_meanwhile([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sign_out();
  });
  const response::ControlResult dropped = screenshot("offline-screenshot-1.png");
  // Joined before the checks, as a std::thread destroyed while still joinable ends the process.
  sign_out_meanwhile.join();
  EXPECT_EQ(dropped, failure("操作失败，请重试"));
  // One put in the whole test: the dropped run did reach the kit, and the refusals before it did
  // not.
  EXPECT_EQ(counts().put, 1);
}

// The translation takes its address from the store's settings, so it reaches the same loopback
// server without an OcrActionEnv.
TEST_F(OcrActionsTest, ATranslationIsTheClouds) {
  const response::ControlResult result = translate_action(*store_, "你好", "auto", "en");
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.text, "hello");
  EXPECT_EQ(result.source, "cloud");
}

}  // namespace
}  // namespace tavn
