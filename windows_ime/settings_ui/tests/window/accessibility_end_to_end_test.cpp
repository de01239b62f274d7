// SPDX-License-Identifier: Apache-2.0
// A screen reader's way through the window: it asks the window for its UI Automation root while a
// question waits, reads the confirming button's name, invokes Cancel, and after the answer finds
// the page's nodes again; and while a file picker waits, selects, opens and cancels through the
// picker's nodes as clicks would. Needs the window's routes of the dialog button and accessibility
// request messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/accessibility.h"
#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "settings_window_fixture.h"
#include "temp_dir/temp_dir.h"
#include "window/confirm_dialog.h"
#include "window/file_picker.h"
#include "window/file_picker_layout.h"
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

// A picker over a real folder ("sub", "a.tsv", "b.tsv") waits on the window thread while a reader
// on its own thread works through its nodes.
class PickerReader : public AccessibilityEndToEnd {
 protected:
  void SetUp() override {
    // The path field is the system's EDIT control.
    register_system_controls();
    AccessibilityEndToEnd::SetUp();
    testing::with_state([](SettingsWindowState& s) { s.settings.ui_language = UiLanguage::En; });
    root_ = folder_.path();
    std::filesystem::create_directories(root_ / "sub");
    std::ofstream(root_ / "a.tsv") << "a";
    std::ofstream(root_ / "b.tsv") << "b";
  }

  // Runs the picker here while read works on the tree. A reader that fails, or whose last act
  // leaves the picker open, presses Esc, which the picker answers with nothing: a fault ends the
  // test rather than hanging it.
  settings_platform::FileDialogAnswer pick(bool save, const std::function<bool(WindowHandle)>& read) {
    settings_platform::FileDialogRequest request;
    request.owner = window_;
    request.title = "Phrases";
    request.filter_patterns = "*.tsv";
    request.default_extension = "tsv";
    request.folder = root_;
    request.save = save;
    const WindowHandle window = window_;
    bool read_through = false;
    std::atomic<bool> answered{false};
    std::thread reader([&] {
      read_through = read(window);
      for (int attempt = 0; read_through && attempt < 100; ++attempt) {
        if (answered) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      (void)post_message(window, kWmKeyDown, kVkEscape, 0);
    });
    const settings_platform::FileDialogAnswer answer = run_file_picker(request);
    answered = true;
    reader.join();
    EXPECT_TRUE(read_through);
    return answer;
  }

  // The node once the picker's tree shows it.
  static AutomationProviderPtr wait_for(WindowHandle window, std::string_view id) {
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (AutomationProviderPtr found = element_with_id(automation_root(window), id)) return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
  }

  testdata::TempDir folder_;
  std::filesystem::path root_;
};

TEST_F(PickerReader, SelectingAFileThenOpenAnswersItAndTheNodesStandWhereTheyAreDrawn) {
  std::string accept_name;
  std::string entry_name;
  bool selected_after = false;
  AutomationRect entry_bounds;
  const settings_platform::FileDialogAnswer answer = pick(false, [&](WindowHandle window) {
    const AutomationProviderPtr entry = wait_for(window, "picker.entry.1");
    if (!entry || !entry->select()) return false;
    entry_name = entry->name();
    entry_bounds = entry->bounding_rectangle().value_or(AutomationRect{});
    // A new tree: the selection is the window's now, the keys still the path field's.
    const AutomationProviderPtr selected = element_with_id(automation_root(window), "picker.entry.1");
    if (!selected || !selected->is_selected().value_or(false) || selected->has_keyboard_focus()) return false;
    // Given the focus, the entry takes the keys from the field.
    if (!selected->set_focus()) return false;
    const AutomationProviderPtr focused = element_with_id(automation_root(window), "picker.entry.1");
    selected_after = focused && focused->has_keyboard_focus();
    const AutomationProviderPtr accept = element_with_id(automation_root(window), "picker.accept");
    if (!accept) return false;
    accept_name = accept->name();
    return accept->invoke().has_value();
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (std::vector<std::filesystem::path>{root_ / "a.tsv"}));
  EXPECT_EQ(entry_name, "a.tsv");
  EXPECT_EQ(accept_name, "Open");
  EXPECT_TRUE(selected_after) << "the selected entry, given the focus, has the keys";

  // The entry's rectangle on screen, back in the client area, is where a click finds entry 1.
  const WindowPoint origin = client_to_screen(window_, {0, 0}).value_or(WindowPoint{});
  const FilePickerLayout layout = testing::with_state([](SettingsWindowState& s) {
    return file_picker_layout(static_cast<float>(s.client_width), static_cast<float>(s.client_height), s.scale);
  });
  FilePicker shown;
  shown.entries = {{"sub", true}, {"a.tsv", false}, {"b.tsv", false}};
  EXPECT_EQ(picker_entry_at(layout, shown, static_cast<float>(entry_bounds.left - origin.x + entry_bounds.width / 2),
                            static_cast<float>(entry_bounds.top - origin.y + entry_bounds.height / 2)),
            std::optional<std::size_t>(1));
  EXPECT_FALSE(testing::with_state([](SettingsWindowState& s) { return s.file_picker_field.has_value(); }))
      << "the field's handle goes with the picker";
}

TEST_F(PickerReader, CancelInvokedEndsThePickerWithoutAnAnswerAndThePageReturns) {
  const settings_platform::FileDialogAnswer answer = pick(false, [](WindowHandle window) {
    const AutomationProviderPtr cancel = wait_for(window, "picker.cancel");
    return cancel && cancel->name() == "Cancel" && cancel->invoke().has_value();
  });
  EXPECT_FALSE(answer.has_value());
  const WindowHandle window = window_;
  std::future<std::vector<std::string>> after =
      std::async(std::launch::async, [window] { return child_ids(automation_root(window)); });
  const std::vector<std::string> ids = pump_until(after);
  ASSERT_FALSE(ids.empty());
  EXPECT_TRUE(ids.front().starts_with("section.")) << ids.front();
}

TEST_F(PickerReader, AnEntryInvokedOpensAsADoubleClickDoes) {
  const settings_platform::FileDialogAnswer answer = pick(false, [this](WindowHandle window) {
    const AutomationProviderPtr folder = wait_for(window, "picker.entry.0");
    if (!folder || !folder->invoke()) return false;
    // Inside "sub", which is empty: its tree shows no entries.
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (!element_with_id(automation_root(window), "picker.entry.0")) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const AutomationProviderPtr dialog = element_with_id(automation_root(window), "picker.dialog");
    const AutomationValue folder_help =
        dialog ? dialog->get_property_value(kUiaHelpTextPropertyId).value_or(AutomationValue{}) : AutomationValue{};
    const bool inside = folder_help == AutomationValue{(root_ / "sub").string()};
    const AutomationProviderPtr up = element_with_id(automation_root(window), "picker.up");
    if (!inside || !up || !up->invoke()) return false;
    const AutomationProviderPtr file = wait_for(window, "picker.entry.2");
    return file && file->name() == "b.tsv" && file->invoke().has_value();
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (std::vector<std::filesystem::path>{root_ / "b.tsv"}));
}

TEST_F(PickerReader, OpenInvokedTakesTheNameTypedInThePathField) {
  const settings_platform::FileDialogAnswer answer = pick(true, [this](WindowHandle window) {
    const AutomationProviderPtr accept = wait_for(window, "picker.accept");
    // The path field has the keys of a single choice.
    std::optional<WindowHandle> field = get_focus();
    for (int attempt = 0; attempt < 200 && (!field || *field == window); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      field = get_focus();
    }
    if (!accept || !field || *field == window) return false;
    const std::string typed = (root_ / "new").string();
    (void)send_message(*field, kWmSetText, 0, reinterpret_cast<std::intptr_t>(typed.c_str()));
    return accept->name() == "Save" && accept->invoke().has_value();
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (std::vector<std::filesystem::path>{root_ / "new.tsv"}));
}

}  // namespace
}  // namespace tavn::settings_window
