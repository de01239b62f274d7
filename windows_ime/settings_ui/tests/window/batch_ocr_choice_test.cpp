// SPDX-License-Identifier: Apache-2.0
// The batch OCR file choice: the multi-select dialog it asks for, and the chosen files handed to
// the service only for the account that asked, as the stored login names it after the dialog.
#include "window/batch_ocr_choice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../../../service/tests/account/account_fixture.h"
#include "account/account_file.h"
#include "action_work_fixture.h"
#include "job_test_support.h"
#include "platform/file_dialog.h"

namespace tavn::settings_window {
namespace {

using settings_platform::FileDialogAnswer;
using settings_platform::FileDialogRequest;

// Answers every dialog with the scripted answer, running what the user does meanwhile first.
class ScriptedDialog final : public settings_platform::FileDialog {
 public:
  // The request is noted before meanwhile runs, and the answer is read after it, so meanwhile
  // could still change the answer. An empty meanwhile is skipped, since calling an empty
  // std::function throws.
  FileDialogAnswer choose(const FileDialogRequest& request) override {
    requests.push_back(request);
    if (meanwhile) meanwhile();
    return answer;
  }
  std::vector<FileDialogRequest> requests;
  std::function<void()> meanwhile;
  // No value stands for a cancelled dialog, an empty list for one that closed without a file. The
  // tests expect the same from both: nothing is sent.
  FileDialogAnswer answer;
};

constexpr std::uint64_t kAsker = 7;

class BatchOcrChoiceTest : public testing::ActionWorkTest {
 protected:
  // The settings are written before the window is created, so that it starts with them. The
  // account is stored last, which makes kAsker the signed-in user at the start of each test.
  void SetUp() override {
    ActionWorkTest::SetUp();
    write_settings(R"({"ui_language": "en", "onboarding_done": true})");
    create();
    previous_dialog_ = settings_platform::set_file_dialog(dialog_);
    register_batch_ocr_choice_work();
    sign_in(kAsker);
  }
  // Jobs still running use the scripted route, so they are joined before the work is unregistered
  // and the earlier dialog put back.
  void TearDown() override {
    starter_.join_all();
    register_action_work<pending::ChooseBatchOcrFiles>({});
    settings_platform::set_file_dialog(previous_dialog_);
    ActionWorkTest::TearDown();
  }
  // Replaces the stored login, which is how a test changes the account while the dialog is open. A
  // failed ASSERT leaves just this helper; the calling test goes on with the failure recorded.
  void sign_in(std::uint64_t user) const {
    ASSERT_TRUE(store_account_file(dir_ / "account.bin", AccountRecord{testdata::token_for_user(user), "", false}));
  }
  // What reached the service once the jobs ended.
  std::vector<ControlAction> sent() {
    // Without the join a job could still be on its way to the route, and an empty answer would
    // prove nothing.
    starter_.join_all();
    return route_.actions();
  }

  testing::EmptyJobQueue queue_;
  testing::JoiningJobStarter starter_;
  testing::ScriptedJobRoute route_{Response{response::ControlAck{true, "", std::nullopt, std::nullopt}}};
  std::shared_ptr<ScriptedDialog> dialog_ = std::make_shared<ScriptedDialog>();
  std::shared_ptr<settings_platform::FileDialog> previous_dialog_;
};

// A cancelled dialog is enough here, as the request is noted before the answer is given.
TEST_F(BatchOcrChoiceTest, TheDialogChoosesSeveralImagesOrPdfsInTheTextsOfNow) {
  dialog_->answer = std::nullopt;
  EXPECT_EQ(run(pending::ChooseBatchOcrFiles{kAsker}), testing::kToastBeforeWork) << "a cancel shows nothing";
  ASSERT_EQ(dialog_->requests.size(), 1U);
  const FileDialogRequest& asked = dialog_->requests[0];
  EXPECT_EQ(asked.owner, window_);
  const UiTables now = current_ui_string_tables();
  EXPECT_EQ(asked.title, localized_text(now, "batch_ocr.choose"));
  // Comparing with the table alone would also pass if both sides fell back to the bare key, so the
  // key itself is ruled out.
  EXPECT_NE(asked.title, "batch_ocr.choose");
  EXPECT_EQ(asked.filter_name, localized_text(now, "batch_ocr.files_filter"));
  EXPECT_NE(asked.filter_name, "batch_ocr.files_filter");
  EXPECT_EQ(asked.filter_patterns, "*.pdf;*.png;*.jpg;*.jpeg;*.bmp;*.gif;*.tif;*.tiff");
  EXPECT_TRUE(asked.multiple);
  EXPECT_FALSE(asked.save);
  EXPECT_TRUE(sent().empty());
}

// The account is compared after the dialog closed. User 7 asks; if the stored login then names
// user 8, or is gone, the chosen files are dropped, so one account's choice never goes out under
// another.
TEST_F(BatchOcrChoiceTest, TheFilesGoToTheServiceOnlyForTheAccountThatAsked) {
  // A space and an upper-case extension, both of which have to arrive unchanged.
  const std::vector<std::filesystem::path> files = {"/docs/a.pdf", "/docs/b photo.PNG"};
  struct Case {
    const char* what;
    FileDialogAnswer answer;
    std::function<void()> meanwhile;
    bool handed_over;
  };
  const Case cases[] = {
      {"the same account", files, nullptr, true},
      {"another account signed in during the dialog", files, [this] { sign_in(8); }, false},
      {"signed out during the dialog", files, [this] { std::filesystem::remove(dir_ / "account.bin"); }, false},
      {"no file chosen", std::vector<std::filesystem::path>{}, nullptr, false},
      {"cancelled", std::nullopt, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have left user 8 or no login at all, so the asker is signed in again.
    sign_in(kAsker);
    route_.clear();
    dialog_->answer = c.answer;
    dialog_->meanwhile = c.meanwhile;
    EXPECT_EQ(run(pending::ChooseBatchOcrFiles{kAsker}), testing::kToastBeforeWork) << "never a toast of its own";
    const std::vector<ControlAction> expected =
        c.handed_over ? std::vector<ControlAction>{ControlAction(control_action::ImportBatchOcrFiles{kAsker, files})}
                      : std::vector<ControlAction>{};
    // sent() joins the jobs first, so the results taken next are complete and none is left for the
    // following case.
    EXPECT_EQ(sent(), expected);
    (void)take_job_results();
  }
}

}  // namespace
}  // namespace tavn::settings_window
