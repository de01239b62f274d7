// A screen reader's way through the window: it asks the window for its UI Automation root while a
// question waits, reads the confirming button's name, invokes Cancel, and after the answer finds
// the page's nodes again. Needs the window's routes of the dialog button and accessibility
// request messages.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/accessibility.h"
#include "settings_window_fixture.h"
#include "window/confirm_dialog.h"
#include "window/page_navigation.h"

namespace tavn::settings_window {
namespace {

// The root's children as a client walks them: first child, then next siblings.
std::vector<AutomationProviderPtr> children_of(const AutomationProviderPtr& root) {
  std::vector<AutomationProviderPtr> children;
  if (!root) return children;
  for (AutomationProviderPtr child = root->navigate(NavigateDirection::FirstChild); child && children.size() < 500;
       child = child->navigate(NavigateDirection::NextSibling)) {
    children.push_back(child);
  }
  return children;
}

// The dialog's buttons are children of the dialog's node: the search goes one level down too.
AutomationProviderPtr element_with_id(const AutomationProviderPtr& root, std::string_view id) {
  for (const AutomationProviderPtr& child : children_of(root)) {
    if (child->automation_id() == id) return child;
    for (const AutomationProviderPtr& inner : children_of(child)) {
      if (inner->automation_id() == id) return inner;
    }
  }
  return nullptr;
}

std::vector<std::string> child_ids(const AutomationProviderPtr& root) {
  std::vector<std::string> ids;
  for (const AutomationProviderPtr& child : children_of(root)) ids.push_back(child->automation_id());
  return ids;
}

// Runs the window's messages on this thread until the client's answer is there.
template <class T>
T pump_until(std::future<T>& answer) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (answer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
         std::chrono::steady_clock::now() < deadline) {
    WindowMessage message;
    while (peek_message(message, true)) (void)dispatch_message(message);
  }
  return answer.get();
}

class AccessibilityEndToEnd : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    create();
    testing::with_state([](SettingsWindowState& s) {
      s.page_models = testing::navigable_pages();
      relayout(s);
    });
  }
};

TEST_F(AccessibilityEndToEnd, AReaderAnswersTheDialogAndThePageReturns) {
  const WindowHandle window = window_;
  std::string ok_name;
  bool invoked = false;
  std::thread reader([&] {
    // The dialog opens on the window thread; wait until the tree shows it.
    AutomationProviderPtr cancel;
    for (int attempt = 0; attempt < 200 && !cancel; ++attempt) {
      const AutomationProviderPtr root = automation_root(window);
      if (const AutomationProviderPtr ok = element_with_id(root, "confirm.ok")) ok_name = ok->name();
      cancel = element_with_id(root, "confirm.cancel");
      if (!cancel) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    invoked = cancel && cancel->invoke().has_value();
    // Without the answer the question would wait for ever: close it, which the checks below see.
    if (!invoked) (void)post_message(window, kWmClose, 0, 0);
  });
  const bool confirmed = run_confirm_dialog(window_, "Restore default settings?", "All settings return.", "ui.ok", true);
  reader.join();
  EXPECT_TRUE(invoked) << "Cancel's invoke reached the dialog";
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(ok_name, localized_text(testing::with_state([](SettingsWindowState& s) { return state_ui_tables(s); }), "ui.ok"));

  std::future<std::vector<std::string>> after =
      std::async(std::launch::async, [window] { return child_ids(automation_root(window)); });
  const std::vector<std::string> ids = pump_until(after);
  ASSERT_FALSE(ids.empty());
  EXPECT_TRUE(ids.front().starts_with("section.")) << ids.front();
  EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string("confirm.ok")), 0);
}

}  // namespace
}  // namespace tavn::settings_window
