// SPDX-License-Identifier: Apache-2.0
// The control actions that open the batch OCR window: the order of their checks, what reaches the
// window, and the interface-language text of each refusal.
#include "server/batch_ocr_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "store/account_refresh.h"
#include "store_fixture.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
namespace act = control_action;

constexpr std::uint64_t kUser = 5;
constexpr std::uint64_t kOtherUser = 6;
const std::string kServiceDown = "The input method service is not running; it starts when you switch to Tavn Type";
const std::string kSignedOut = "Not Signed In";
const std::string kChooseImages = "Choose images or PDF";

class BatchOcrControlTest : public testdata::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    make_context();
    // English, so that a text taken from the default table instead would show.
    ASSERT_TRUE(update_settings(*store_, [](Settings& s) { s.ui_language = UiLanguage::En; }).has_value());
  }

  // The settings program signs in (or out) in account.bin; the service reads it when it asks.
  void sign_in(std::uint64_t user) {
    ASSERT_TRUE(store_account_file(data() / "account.bin", AccountRecord{testdata::token_for_user(user), "", false}));
  }

  BatchOcrWindowEntry window() {
    return [this](BatchOcrOpenRequest request) {
      received_.push_back(std::move(request));
      return window_answer_;
    };
  }
  BatchOcrImport import() {
    return [this](std::uint64_t account_id, std::span<const fs::path> paths) {
      return open_batch_ocr(*store_, window(), account_id, paths);
    };
  }
  response::ControlAck import_files(std::uint64_t account_id, std::vector<fs::path> paths) {
    return import_batch_ocr_action(*store_, act::ImportBatchOcrFiles{account_id, std::move(paths)}, import());
  }

  std::vector<BatchOcrOpenRequest> received_;
  bool window_answer_ = true;
};

TEST_F(BatchOcrControlTest, OpenBatchOcrShowsTheWindowForNoAccount) {
  EXPECT_EQ(open_batch_ocr_action(*store_, window()), (response::ControlAck{true, "", {}}));
  ASSERT_EQ(received_.size(), 1U);
  EXPECT_FALSE(received_[0].account.has_value());
  EXPECT_TRUE(received_[0].files.empty());
  window_answer_ = false;
  EXPECT_EQ(open_batch_ocr_action(*store_, window()), (response::ControlAck{false, kServiceDown, {}}));
}

TEST_F(BatchOcrControlTest, TheSignedInAccountsFilesReachTheWindowWithItsAccount) {
  sign_in(kUser);  // after the store was loaded: the action takes the file again
  const std::vector<fs::path> paths = {"/a/b.PDF", "/nowhere/c.Jpeg"};
  EXPECT_EQ(import_files(kUser, paths), (response::ControlAck{true, "", {}}));
  ASSERT_EQ(received_.size(), 1U);
  ASSERT_TRUE(received_[0].account.has_value());
  EXPECT_EQ(received_[0].account->user_id, kUser);
  EXPECT_EQ(received_[0].account->access_token, testdata::token_for_user(kUser));
  EXPECT_EQ(received_[0].files, paths);
}

TEST_F(BatchOcrControlTest, APathThatFailsTheFileTestOpensNothing) {
  sign_in(kUser);
  for (const char* bad : {"b.png", "/a/.png", "/a/noext", "/a/b.webp", "/a/b.abcdefghijklmnop"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(import_files(kUser, {"/a/ok.png", bad}), (response::ControlAck{false, kChooseImages, {}}));
  }
  EXPECT_EQ(import_files(kUser, {}), (response::ControlAck{false, kChooseImages, {}}));
  EXPECT_TRUE(received_.empty());
}

TEST_F(BatchOcrControlTest, AnotherAccountIsRefusedBeforeThePathsAreTested) {
  EXPECT_EQ(import_files(kUser, {"/a/b.png"}), (response::ControlAck{false, kSignedOut, {}}));  // signed out
  sign_in(kOtherUser);
  for (const std::vector<fs::path>& paths : {std::vector<fs::path>{"b.webp"}, std::vector<fs::path>{}}) {
    EXPECT_EQ(import_files(kUser, paths), (response::ControlAck{false, kSignedOut, {}}));
  }
  EXPECT_TRUE(received_.empty());
}

TEST_F(BatchOcrControlTest, AnAccountChangedBetweenTheTwoReadsMeetsTheServiceAsDown) {
  sign_in(kUser);
  const BatchOcrImport switched = [&](std::uint64_t account_id, std::span<const fs::path> paths) {
    sign_in(kOtherUser);
    refresh_account_state(*store_);
    return open_batch_ocr(*store_, window(), account_id, paths);
  };
  const response::ControlAck ack =
      import_batch_ocr_action(*store_, act::ImportBatchOcrFiles{kUser, {"/a/b.png"}}, switched);
  EXPECT_EQ(ack, (response::ControlAck{false, kServiceDown, {}}));
  EXPECT_TRUE(received_.empty());  // the other account's window gets none of these files
}

TEST_F(BatchOcrControlTest, AWindowThatCannotBeReachedMeetsTheServiceAsDown) {
  sign_in(kUser);
  window_answer_ = false;
  EXPECT_EQ(import_files(kUser, {"/a/b.png"}), (response::ControlAck{false, kServiceDown, {}}));
  EXPECT_EQ(received_.size(), 1U);
}

TEST_F(BatchOcrControlTest, OpeningForAnAccountNotSignedInDropsThePaths) {
  const std::vector<fs::path> paths = {"/a/b.png"};
  EXPECT_FALSE(open_batch_ocr(*store_, window(), kUser, paths));  // nobody signed in
  sign_in(kOtherUser);
  refresh_account_state(*store_);
  EXPECT_FALSE(open_batch_ocr(*store_, window(), kUser, paths));
  EXPECT_TRUE(received_.empty());
  EXPECT_TRUE(open_batch_ocr(*store_, window(), kOtherUser, paths));
  EXPECT_EQ(received_.size(), 1U);
}

TEST_F(BatchOcrControlTest, RefusalsAreInTheInterfaceLanguage) {
  ASSERT_TRUE(update_settings(*store_, [](Settings& s) { s.ui_language = UiLanguage::Zh; }).has_value());
  EXPECT_EQ(import_files(kUser, {"/a/b.png"}).message, "未登录");
  sign_in(kUser);
  EXPECT_EQ(import_files(kUser, {"/a/b.webp"}).message, "选择图片或 PDF");
  window_answer_ = false;
  EXPECT_EQ(import_files(kUser, {"/a/b.png"}).message, "输入法服务未运行，切换到 Tavn Type 后自动启动");
}

}  // namespace
}  // namespace tavn
