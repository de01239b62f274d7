// SPDX-License-Identifier: Apache-2.0
// The dispatcher's link works over a real window: the secure links, the feedback mail with its
// clipboard fallback, and the data folder, with a recording opener in place of xdg-open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/filled_text.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/utf_text.h"
#include "settings_window_fixture.h"
#include "window/action_dispatch.h"
#include "window/link_works.h"
#include "window/shell_links.h"
#include "window/window_state_cell.h"

namespace tavn::settings_window {
namespace {

// Puts one link action at a time into the real window's state, has the dispatcher work it, and
// compares the toast, the clipboard and the targets handed to the opener. The opener is a
// recorder: it notes each target in spawned_ and returns answer_, which a test sets to false to
// play a desktop that can't open links. SetUp installs the recorder and the link works once the
// base has set up; TearDown takes both away before the base tears down. A test calls create()
// before its first run(), because the dispatcher and the clipboard need window_.
class LinkWorksTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    // The opener captures this test object, so it must not outlive it; the one it replaces is kept
    // in previous_ and put back by TearDown.
    previous_ = set_link_opener([this](const std::string& target) {
      spawned_.push_back(target);
      return answer_;
    });
    install_link_works();
  }
  void TearDown() override {
    register_action_work<pending::OpenLink>({});
    register_action_work<pending::OpenDataFolder>({});
    set_link_opener(previous_);
    SettingsWindowTest::TearDown();
  }

  // The inner block ends the first borrow before the dispatcher runs, as the work needs the same
  // state to take the action and set its toast. A work that sets no toast gives back "untouched"
  // instead of a message left from an earlier run.
  std::string run(PendingAction action) {
    {
      StateBorrow state = window_state_cell().borrow("test");
      state->pending_actions.push_back(std::move(action));
      state->toast_text = "untouched";
    }
    run_settings_action(window_);
    StateBorrow state = window_state_cell().borrow("test");
    return state->toast_text;
  }
  std::string clipboard() const {
    if (!open_clipboard(window_)) return "<busy>";
    const std::string text = window_system::utf16_to_utf8(clipboard_text().value_or(u"<none>"));
    (void)close_clipboard();
    return text;
  }
  std::string text(std::string_view key) const { return localized_text(texts_, key); }
  std::string open_failed(std::string_view target) const {
    return settings_model::ui_text_format(texts_, "msg.ctl.open_failed", {target});
  }

  UiTables texts_ = ui_string_tables(UiLanguage::En);
  std::vector<std::string> spawned_;
  bool answer_ = true;
  LinkOpener previous_;
};

// The plain http link is refused before the opener sees it. The refusal uses the texts carried by
// the action, while the "done" toast comes from the current tables.
TEST_F(LinkWorksTest, ALinkWithoutFallbackMustBeSecure) {
  create();
  EXPECT_EQ(run(pending::OpenLink{"http://x", std::nullopt, texts_}), text("msg.ctl.https_only"));
  EXPECT_TRUE(spawned_.empty());
  EXPECT_EQ(run(pending::OpenLink{"https://x/ime/legal/terms.html", std::nullopt, texts_}),
            localized_text(current_ui_string_tables(), "msg.done"));
  answer_ = false;
  EXPECT_EQ(run(pending::OpenLink{"https://y", std::nullopt, texts_}), open_failed("https://y"));
  EXPECT_EQ(spawned_, (std::vector<std::string>{"https://x/ime/legal/terms.html", "https://y"}));
}

TEST_F(LinkWorksTest, TheMailOpensWithoutTouchingTheClipboard) {
  create();
  // A known text is planted first, so that a fallback written without need would show as a change.
  ASSERT_TRUE(open_clipboard(window_) && empty_clipboard() && set_clipboard_text(u"before") && close_clipboard());
  EXPECT_EQ(run(pending::OpenLink{"mailto:a@b?subject=x", "the fallback", texts_}), text("msg.feedback_opened"));
  EXPECT_EQ(spawned_, std::vector<std::string>{"mailto:a@b?subject=x"});
  EXPECT_EQ(clipboard(), "before");
}

// Not a mail link, or a mail the opener could not open: the fallback is on the clipboard and the
// toast points to the copy button.
TEST_F(LinkWorksTest, AFailedMailPutsTheFallbackOnTheClipboard) {
  create();
  struct Case { std::string url; bool opener_answer; bool reaches_opener; };
  for (const Case& c : {Case{"https://x", true, false}, Case{"mailt", true, false}, Case{"mailto:a@b", false, true}}) {
    // Emptied on each pass, since the size checked at the end counts this case's targets alone.
    spawned_.clear();
    answer_ = c.opener_answer;
    ASSERT_TRUE(open_clipboard(window_) && empty_clipboard() && close_clipboard());
    const std::string fallback = "To: a@b\n" + c.url;
    EXPECT_EQ(run(pending::OpenLink{c.url, fallback, texts_}),
              open_failed(c.url) + "（" + text("msg.feedback_fallback") + "）")
        << c.url;
    EXPECT_EQ(clipboard(), fallback) << c.url;
    EXPECT_EQ(spawned_.size(), c.reaches_opener ? 1U : 0U) << c.url;
  }
}

TEST_F(LinkWorksTest, TheDataFolderOpensAsItsFileUrl) {
  create();
  // The value is copied into a string at once, because the pointer from getenv may no longer be
  // good after setenv.
  const char* old = std::getenv("TAVN_DATA_DIR");
  const std::string restore = old ? old : "";
  // The space in the name makes the URL need escaping: "data root" must arrive as "data%20root".
  const std::filesystem::path root = dir_ / "data root";
  ::setenv("TAVN_DATA_DIR", root.c_str(), 1);
  EXPECT_EQ(run(pending::OpenDataFolder{}), localized_text(current_ui_string_tables(), "msg.done"));
  answer_ = false;
  const std::string failed = run(pending::OpenDataFolder{});
  // The variable is restored before the ASSERT below, which would leave the test early. If it was
  // unset it is removed again, not set to an empty text.
  if (old) {
    ::setenv("TAVN_DATA_DIR", restore.c_str(), 1);
  } else {
    ::unsetenv("TAVN_DATA_DIR");
  }
  // The failure toast names the folder as a plain path, though the opener was given the file URL.
  EXPECT_EQ(failed, settings_model::ui_text_format(current_ui_string_tables(), "msg.ctl.open_failed", {root.string()}));
  ASSERT_EQ(spawned_.size(), 2U);
  EXPECT_EQ(spawned_[0], folder_file_url(root));
  EXPECT_NE(spawned_[0].find("data%20root"), std::string::npos);
}

}  // namespace
}  // namespace tavn::settings_window
