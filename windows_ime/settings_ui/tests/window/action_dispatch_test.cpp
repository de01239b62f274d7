// SPDX-License-Identifier: Apache-2.0
// The dispatcher: the queue taken whole and run in order, actions queued meanwhile run in the next
// pass or from inside a dialog's loop, a destroyed window discards the rest, and the questions and
// dialogs that end an action before its work.
#include "window/action_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window_system/window_objects.h"
#include "settings_file/settings_transaction.h"
#include "shell/window_title.h"
#include "window/action_works.h"
#include "scripted_file_dialog.h"
#include "settings_window_fixture.h"
#include "window/published_window.h"
#include "window/window_messages.h"
#include "window/window_state_cell.h"
#include "window/window_state_setup.h"

namespace tavn::settings_window {
namespace {

constexpr WindowHandle kWindow{77};

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SettingsWindowState state(testing::empty_fonts());
    state.settings.ui_language = UiLanguage::En;
    install_window_state(std::move(state));
    publish_settings_window(kWindow);
    previous_asker_ = set_confirmation_asker([this](WindowHandle, const ConfirmationAsk& ask) {
      asked_.push_back(ask.prompt ? ask.prompt->title : std::string(*ask.item));
      if (during_question_) during_question_();
      return answer_;
    });
  }
  void TearDown() override {
    set_confirmation_asker(previous_asker_);
    for (std::size_t kind = 0; kind < std::variant_size_v<PendingAction>; ++kind) register_action_work(kind, {});
    clear_published_settings_window();
    if (window_state_cell().present()) discard_window_state();
  }

  static void queue(PendingAction action) {
    StateBorrow state = window_state_cell().borrow("test");
    state->pending_actions.push_back(std::move(action));
  }
  static std::string toast() {
    StateBorrow state = window_state_cell().borrow("test");
    return state->toast_text;
  }
  static void set_toast(std::string text) {
    StateBorrow state = window_state_cell().borrow("test");
    state->toast_text = std::move(text);
  }
  // A kind's work that notes its name and ends with the result.
  template <class Kind>
  void note_work(std::string name, std::optional<ToastResult> result = std::nullopt) {
    register_action_work<Kind>([this, name, result](const PendingAction&, const ActionStep& step) {
      ran_.push_back(name + (step.path ? ":" + step.path->filename().string() : ""));
      if (after_work_) after_work_(name);
      return result;
    });
  }

  std::vector<std::string> ran_;
  std::vector<std::string> asked_;
  bool answer_ = true;
  std::function<void()> during_question_;
  std::function<void(const std::string&)> after_work_;
  ConfirmationAsker previous_asker_;
  testing::ScopedScriptedFileDialog dialog_;
  UiTables en_ = ui_string_tables(UiLanguage::En);
};

TEST_F(DispatchTest, TheQueueRunsInOrderAndWhatIsQueuedMeanwhileToo) {
  note_work<pending::InstallFonts>("fonts");
  note_work<pending::OpenDataFolder>("folder");
  note_work<pending::RefreshWindowTitle>("title");
  // The folder's work queues one more action: it runs in the next pass, after the list.
  after_work_ = [](const std::string& name) {
    if (name == "folder") queue(pending::RefreshWindowTitle{});
  };
  queue(pending::OpenDataFolder{});
  queue(pending::InstallFonts{});
  run_settings_action(kWindow);
  EXPECT_EQ(ran_, (std::vector<std::string>{"folder", "fonts", "title"}));
  StateBorrow state = window_state_cell().borrow("test");
  EXPECT_TRUE(state->pending_actions.empty());
}

TEST_F(DispatchTest, AnActionQueuedInsideADialogsLoopRunsBeforeTheRestOfTheOuterList) {
  note_work<pending::ResetDefaults>("reset");
  note_work<pending::InstallFonts>("fonts");
  note_work<pending::OpenDataFolder>("folder");
  // A job result drained inside the question's loop queues an action, and the loop runs the
  // dispatcher again as the window procedure does.
  during_question_ = [this] {
    during_question_ = nullptr;
    queue(pending::OpenDataFolder{});
    run_settings_action(kWindow);
  };
  queue(pending::ResetDefaults{en_});
  queue(pending::InstallFonts{});
  run_settings_action(kWindow);
  EXPECT_EQ(ran_, (std::vector<std::string>{"folder", "reset", "fonts"}));
}

TEST_F(DispatchTest, AWindowDestroyedDuringADialogDiscardsTheRest) {
  note_work<pending::ResetDefaults>("reset");
  note_work<pending::InstallFonts>("fonts");
  during_question_ = [] { clear_published_settings_window(); };
  queue(pending::ResetDefaults{en_});
  queue(pending::InstallFonts{});
  run_settings_action(kWindow);
  EXPECT_EQ(ran_, (std::vector<std::string>{"reset"}));
  // Nothing runs for a window that is not the published one.
  publish_settings_window(WindowHandle{78});
  queue(pending::InstallFonts{});
  run_settings_action(kWindow);
  EXPECT_EQ(ran_, (std::vector<std::string>{"reset"}));
}

TEST_F(DispatchTest, TheToastRule) {
  struct Case {
    std::optional<ToastResult> result;
    std::string toast;
  };
  for (const Case& c : {Case{ToastResult{true, ""}, ""}, Case{ToastResult{false, ""}, "Done"},
                        Case{ToastResult{false, "x"}, "x"}, Case{std::nullopt, "before"}}) {
    note_work<pending::InstallFonts>("fonts", c.result);
    set_toast("before");
    queue(pending::InstallFonts{});
    run_settings_action(kWindow);
    EXPECT_EQ(toast(), c.toast);
  }
}

TEST_F(DispatchTest, CancelledDialogsAndRefusedQuestions) {
  note_work<pending::PhraseFile>("phrases");
  note_work<pending::DictionaryFile>("lexicon");
  note_work<pending::BrowseEnglishApp>("program");
  note_work<pending::ExportText>("export");
  note_work<pending::ChooseImageText>("image");
  note_work<pending::ChooseDocument>("pdf");
  struct Case {
    PendingAction action;
    std::string toast;
  };
  // A cancelled dialog: "Done" for the phrase, dictionary, program and export dialogs, nothing for
  // the image and PDF ones; the work never runs.
  for (const Case& c : {Case{pending::PhraseFile{en_, true}, "Done"}, Case{pending::DictionaryFile{en_, Language::Mvf, 1}, "Done"},
                        Case{pending::BrowseEnglishApp{en_}, "Done"}, Case{pending::ExportText{"t", "a.txt", en_}, "Done"},
                        Case{pending::ChooseImageText{"", "zh", en_}, "before"}, Case{pending::ChooseDocument{en_}, "before"}}) {
    set_toast("before");
    dialog_->cancel();
    queue(c.action);
    run_settings_action(kWindow);
    EXPECT_EQ(toast(), c.toast) << c.action.index();
  }
  EXPECT_TRUE(ran_.empty());
  // A chosen file reaches the work.
  dialog_->answer(std::filesystem::path("/tmp/in.tsv"));
  queue(pending::PhraseFile{en_, false});
  run_settings_action(kWindow);
  EXPECT_EQ(ran_, (std::vector<std::string>{"phrases:in.tsv"}));

  // A refused question: "Done" only for the offline packs.
  note_work<pending::DeleteOfflinePacks>("packs");
  note_work<pending::ResetDefaults>("reset");
  note_work<pending::DeletePhrase>("phrase");
  answer_ = false;
  for (const Case& c : {Case{pending::DeleteOfflinePacks{en_}, "Done"}, Case{pending::ResetDefaults{en_}, "before"},
                        Case{pending::DeletePhrase{"p_1", "谢谢"}, "before"}}) {
    set_toast("before");
    queue(c.action);
    run_settings_action(kWindow);
    EXPECT_EQ(toast(), c.toast) << c.action.index();
  }
  EXPECT_EQ(asked_, (std::vector<std::string>{"Delete offline packs?", "Restore default settings?", "谢谢"}));
  EXPECT_EQ(ran_, (std::vector<std::string>{"phrases:in.tsv"}));
}

}  // namespace
}  // namespace tavn::settings_window

namespace tavn::settings_window {
namespace {

// The confirmed reset over a real window: the file back to its defaults, and the title told again
// whether the reset worked or not.
class ResetDefaultsTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    previous_ = set_confirmation_asker([](WindowHandle, const ConfirmationAsk&) { return true; });
  }
  void TearDown() override {
    set_confirmation_asker(previous_);
    // install_action_works registered every built kind; none may outlive the test.
    for (std::size_t kind = 0; kind < std::variant_size_v<PendingAction>; ++kind) register_action_work(kind, {});
    SettingsWindowTest::TearDown();
  }
  void reset_over(const std::filesystem::path& path) {
    install_action_works(path);
    {
      StateBorrow state = window_state_cell().borrow("test");
      state->pending_actions.push_back(pending::ResetDefaults{ui_string_tables(UiLanguage::En)});
    }
    run_settings_action(window_);
  }
  ConfirmationAsker previous_;
};

TEST_F(ResetDefaultsTest, TheFileGoesBackToItsDefaultsAndTheTitleIsToldAgain) {
  write_settings(R"({"onboarding_done": true, "win_font_size": 30})");
  create();
  const std::string other = "Other";
  (void)send_message(window_, kWmSetText, 0, reinterpret_cast<std::intptr_t>(other.c_str()));
  ASSERT_EQ(window_text(window_), "Other");
  reset_over(settings_path());
  EXPECT_EQ(settings_file::read_settings_locked(settings_path()).win_font_size,
            settings_file::default_settings().win_font_size);
  EXPECT_EQ(window_text(window_), settings_shell::settings_window_title());
  StateBorrow state = window_state_cell().borrow("test");
  EXPECT_EQ(state->toast_text, localized_text(current_ui_string_tables(), "msg.reset_done"));
  EXPECT_EQ(state->settings.win_font_size, settings_file::default_settings().win_font_size);
}

TEST_F(ResetDefaultsTest, AFailedResetShowsItsErrorAndStillRetitlesTheWindow) {
  create();
  const std::string other = "Other";
  (void)send_message(window_, kWmSetText, 0, reinterpret_cast<std::intptr_t>(other.c_str()));
  // A folder where the file should be: the transaction cannot write it.
  const std::filesystem::path blocked = dir_ / "blocked";
  std::filesystem::create_directories(blocked / "settings.json");
  reset_over(blocked / "settings.json");
  EXPECT_EQ(window_text(window_), settings_shell::settings_window_title());
  StateBorrow state = window_state_cell().borrow("test");
  EXPECT_FALSE(state->toast_text.empty());
  EXPECT_NE(state->toast_text, localized_text(current_ui_string_tables(), "msg.reset_done"));
}

}  // namespace
}  // namespace tavn::settings_window

namespace tavn::settings_window {
namespace {

// The window procedure runs what its handlers queued once they have returned.
TEST_F(ResetDefaultsTest, AQueuedActionRunsAfterTheRefreshMessage) {
  create();
  std::vector<std::string> ran;
  register_action_work<pending::InstallFonts>([&](const PendingAction&, const ActionStep& step) {
    ran.push_back(step.window == window_ ? "fonts" : "elsewhere");
    return std::optional<ToastResult>{};
  });
  {
    StateBorrow state = window_state_cell().borrow("test");
    state->pending_actions.push_back(pending::InstallFonts{});
  }
  (void)send_message(window_, kRefreshMessage, 0, 0);
  register_action_work<pending::InstallFonts>({});
  EXPECT_EQ(ran, std::vector<std::string>{"fonts"});
}

}  // namespace
}  // namespace tavn::settings_window
