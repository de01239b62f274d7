// SPDX-License-Identifier: Apache-2.0
// The in-window file picker asked of a real settings window of the test thread: its own loop
// takes the keys and clicks posted to the window and its path field, asks before a save replaces
// a file, and ends without an answer when the window or the loop goes.
#include "window/file_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/window_system/window_controls.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_geometry.h"
#include "platform/window_system/window_objects.h"
#include "settings_window_fixture.h"
#include "temp_dir/temp_dir.h"
#include "window/file_picker_layout.h"
#include "window/page_navigation.h"
#include "window/window_messages.h"

namespace tavn::settings_window {
namespace {

using testing::with_state;

// Drives run_file_picker, which does not return until the picker ends, so whatever should happen
// meanwhile is queued beforehand. Keys and clicks are posted to the window, and Probe steps run
// between them inside the picker's own loop, where they can look at the state or post more input.
// Posting order is therefore the script of a test. Many scripts finish with Esc, so that a picker
// which failed to answer ends the test with a wrong result instead of waiting forever.
constexpr std::uint32_t kProbeMessage = kWmApp + 201;

// Steps run inside the picker's loop, in the order posted, each after every message posted before it.
class Probe {
 public:
  // The window's callback holds this, which is why a Probe can be neither copied nor moved. Each
  // message carries the index of its step in wparam.
  Probe()
      : window_(create_window([this](std::uint32_t message, std::uintptr_t wparam, std::intptr_t) -> std::intptr_t {
          if (message == kProbeMessage && wparam < steps_.size()) steps_[wparam]();
          return 0;
        })) {}
  // Runs before the members are destroyed, so the callback is gone while steps_ still exists.
  ~Probe() { (void)destroy_window(window_); }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
  // Stores the step and posts its index. Steps are not removed, so an index keeps its meaning as
  // more are added. Steps capture locals of the test by reference, so those must live until the
  // loop has run them.
  void post(std::function<void()> step) {
    steps_.push_back(std::move(step));
    EXPECT_TRUE(post_message(window_, kProbeMessage, steps_.size() - 1, 0));
  }

 private:
  // Declared ahead of window_ and so constructed first: the callback may already be called while
  // the window is being created.
  std::vector<std::function<void()>> steps_;
  WindowHandle window_;
};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class FilePickerTest : public testing::SettingsWindowTest {
 protected:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    // The path field is the system's EDIT control.
    register_system_controls();
    create();
    with_state([](SettingsWindowState& s) {
      s.settings.ui_language = UiLanguage::En;
      s.page_models = testing::navigable_pages();
      relayout(s);
    });
    root_ = folder_.path();
    std::filesystem::create_directories(root_ / "sub");
    std::ofstream(root_ / "a.tsv") << "a";
    // A content that the save test can recognise afterwards, to show that the picker left the file
    // untouched.
    std::ofstream(root_ / "b.tsv") << "old bytes";
    (void)testing::take_queued_messages();
  }

  settings_platform::FileDialogRequest request(bool save, std::string name) const {
    settings_platform::FileDialogRequest r;
    r.owner = window_;
    r.title = "Phrases";
    r.filter_name = "TSV (*.tsv)";
    r.filter_patterns = "*.tsv";
    r.default_extension = "tsv";
    r.folder = root_;
    r.file_name = std::move(name);
    r.save = save;
    return r;
  }
  void post_key(WindowHandle to, std::uint32_t key) { EXPECT_TRUE(post_message(to, kWmKeyDown, key, 0)); }
  // Returns a copy of the record, or nothing when no picker is open. A later change to the picker
  // does not show in it, so steps ask again.
  static std::optional<FilePicker> open_picker() {
    return with_state([](SettingsWindowState& s) { return s.file_picker; });
  }
  // The path field: the window with the focus while the picker is open.
  static WindowHandle path_field() { return get_focus().value_or(WindowHandle{}); }
  // Sent rather than posted: the text is in the field before this returns, ahead of an Enter
  // posted next, and the pointer need only last for the call. The field is found through the
  // focus, so this works only while the picker is open.
  static void type(const std::string& text) {
    (void)send_message(path_field(), kWmSetText, 0, reinterpret_cast<std::intptr_t>(text.c_str()));
  }

  testdata::TempDir folder_;
  std::filesystem::path root_;
};

TEST_F(FilePickerTest, OpenRefusesAFolderAndAMissingFileThenTakesAFile) {
  Probe probe;
  std::vector<std::string> seen;
  // The proposed name is missing: Enter leaves the picker open.
  post_key(window_, kVkReturn);
  probe.post([&] {
    const std::optional<FilePicker> picker = open_picker();
    // A picker that already holds a decision counts as closed, even if its record is still there.
    seen.push_back(picker && !picker->decision ? "open at " + picker->folder.filename().string() : "closed");
    EXPECT_NE(path_field(), window_) << "the path field has the keys";
    type((root_ / "sub").string());
    post_key(path_field(), kVkReturn);
    // Posted from within the first step so that it queues behind the Enter just above. Posted at
    // the start, it would run before that Enter and still see the first folder.
    probe.post([&] {
      const std::optional<FilePicker> picker = open_picker();
      seen.push_back(picker && !picker->decision ? "open at " + picker->folder.filename().string() : "closed");
      type((root_ / "a.tsv").string());
      post_key(path_field(), kVkReturn);
      // Should the picker still be open, Esc ends it.
      post_key(window_, kVkEscape);
    });
  });
  const settings_platform::FileDialogAnswer answer = run_file_picker(request(false, "missing.tsv"));
  EXPECT_EQ(seen, (std::vector<std::string>{"open at " + root_.filename().string(), "open at sub"}));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, (std::vector<std::filesystem::path>{root_ / "a.tsv"}));
  EXPECT_FALSE(open_picker().has_value()) << "the record goes with the answer";
  EXPECT_EQ(get_focus(), std::optional<WindowHandle>(window_)) << "the field went with it";
}

TEST_F(FilePickerTest, SaveAsksBeforeReplacingAndCancelThereReturnsNone) {
  for (const bool replace : {false, true}) {
    SCOPED_TRACE(replace ? "replace" : "cancel");
    Probe probe;
    // Copied out by the step, because the question no longer exists once run_file_picker has
    // returned.
    std::optional<ConfirmDialog> question;
    bool picker_under_question = false;
    // Enter accepts the name "b", which becomes b.tsv; that file exists, so the question opens
    // before the step below runs.
    post_key(window_, kVkReturn);
    probe.post([&] {
      with_state([&](SettingsWindowState& s) {
        question = s.confirm_dialog;
        picker_under_question = s.file_picker.has_value();
      });
      // Goes to the question, not to the picker. Esc there ends the whole picker without an
      // answer, with no second Esc needed.
      post_key(window_, replace ? kVkReturn : kVkEscape);
    });
    const settings_platform::FileDialogAnswer answer = run_file_picker(request(true, "b"));
    // The checks below dereference the question, so the test stops if none was seen.
    ASSERT_TRUE(question.has_value());
    EXPECT_EQ(question->title, "Replace file?");
    EXPECT_EQ(question->body, "“b.tsv” already exists. Do you want to replace it?");
    EXPECT_EQ(question->confirm_label, "Replace");
    EXPECT_TRUE(picker_under_question);
    if (replace) {
      EXPECT_EQ(answer, settings_platform::FileDialogAnswer(std::vector<std::filesystem::path>{root_ / "b.tsv"}));
    } else {
      EXPECT_EQ(answer, std::nullopt);
    }
    EXPECT_EQ(file_text(root_ / "b.tsv"), "old bytes") << "the picker writes nothing";
    EXPECT_FALSE(open_picker().has_value());
  }
}

TEST_F(FilePickerTest, ClicksSelectAndADoubleClickAnswers) {
  // Must match the client size and scale of the test window, or the computed points miss the rows.
  const FilePickerLayout layout = file_picker_layout(1000, 720, 1.0F);
  // Gives the middle of a row: row 2 lies 2.5 row heights below the top of the list.
  const auto row_point = [&](std::size_t row) {
    return make_point_lparam(static_cast<std::int32_t>(layout.list.x + 40),
                             static_cast<std::int32_t>(layout.list.y + layout.row_height * (static_cast<float>(row) + 0.5F)));
  };
  Probe probe;
  std::optional<std::size_t> selected;
  // Entries: sub/, a.tsv, b.tsv.
  EXPECT_TRUE(post_message(window_, kWmLButtonDown, 0, row_point(2)));
  EXPECT_TRUE(post_message(window_, kWmLButtonUp, 0, row_point(2)));
  probe.post([&] {
    if (const std::optional<FilePicker> picker = open_picker()) selected = picker->selected;
    // Aimed at a different row from the one selected before, so the answer shows that the double
    // click itself picks the file.
    EXPECT_TRUE(post_message(window_, kWmLButtonDblClk, 0, row_point(1)));
    post_key(window_, kVkEscape);
  });
  const settings_platform::FileDialogAnswer answer = run_file_picker(request(false, "x.tsv"));
  EXPECT_EQ(selected, std::optional<std::size_t>(2));
  EXPECT_EQ(answer, settings_platform::FileDialogAnswer(std::vector<std::filesystem::path>{root_ / "a.tsv"}));
}

TEST_F(FilePickerTest, TheButtonsCancelGoUpAndAnswer) {
  const FilePickerLayout layout = file_picker_layout(1000, 720, 1.0F);
  const auto centre = [](const settings_layout::Rect& r) {
    return make_point_lparam(static_cast<std::int32_t>(r.x + r.width / 2), static_cast<std::int32_t>(r.y + r.height / 2));
  };
  // Only queues the press and release. They are handled once a picker runs, which is why clicks
  // can come before the call they are meant for.
  const auto click = [&](const settings_layout::Rect& r) {
    EXPECT_TRUE(post_message(window_, kWmLButtonDown, 0, centre(r)));
    EXPECT_TRUE(post_message(window_, kWmLButtonUp, 0, centre(r)));
  };
  click(layout.cancel_button);
  EXPECT_EQ(run_file_picker(request(false, "a.tsv")), std::nullopt);

  // Starts in "sub", while a.tsv lies in its parent. After going up, a name that had been kept
  // would match a real file and be answered, so getting no answer shows that it was dropped.
  settings_platform::FileDialogRequest in_sub = request(false, "a.tsv");
  in_sub.folder = root_ / "sub";
  click(layout.up_button);
  click(layout.accept_button);
  post_key(window_, kVkEscape);
  // Up leaves the proposed name behind: Open then answers nothing, and Esc ends the picker.
  EXPECT_EQ(run_file_picker(in_sub), std::nullopt);
  (void)testing::take_queued_messages();

  Probe probe;
  click(layout.up_button);
  // The path is typed only after the click on Up has been handled, since changing folder rewrites
  // the field.
  probe.post([&] {
    type((root_ / "a.tsv").string());
    click(layout.accept_button);
    post_key(window_, kVkEscape);
  });
  EXPECT_EQ(run_file_picker(in_sub), settings_platform::FileDialogAnswer(std::vector<std::filesystem::path>{root_ / "a.tsv"}));
}

// The path field sits in the drawn field, and follows it when the window is resized.
TEST_F(FilePickerTest, ThePathFieldFollowsThePicker) {
  // Turns the field's screen rectangle into client coordinates by taking off the client origin. A
  // failed call counts as zeros, which shows up as a wrong rectangle.
  const auto field_in_client = [&] {
    const WindowPoint origin = client_to_screen(window_, {0, 0}).value_or(WindowPoint{});
    const WindowRect r = get_window_rect(path_field()).value_or(WindowRect{});
    return WindowRect{r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
  };
  // The control sits 4 pixels inside the drawn field on each side: a field drawn from 100 to 500
  // gives 104 to 496.
  const auto expected = [](float width, float height) {
    const settings_layout::Rect drawn = file_picker_layout(width, height, 1.0F).path_field;
    return WindowRect{static_cast<std::int32_t>(drawn.x) + 4, static_cast<std::int32_t>(drawn.y) + 4,
                      static_cast<std::int32_t>(drawn.right()) - 4, static_cast<std::int32_t>(drawn.bottom()) - 4};
  };
  Probe probe;
  std::vector<WindowRect> seen;
  probe.post([&] {
    seen.push_back(field_in_client());
    (void)set_window_pos(window_, ZPlace::Keep, 100, 100, 1216, 928, kSwpNoActivate | kSwpNoZOrder);
    // A second step, so that messages posted by the resize are handled before the field is
    // measured again.
    probe.post([&] {
      seen.push_back(field_in_client());
      post_key(window_, kVkEscape);
    });
  });
  EXPECT_EQ(run_file_picker(request(false, "a.tsv")), std::nullopt);
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0], expected(1000, 720));
  // The window was set to 1216 by 928 outside, and its frame takes 16 and 8 of that.
  EXPECT_EQ(seen[1], expected(1200, 920));
}

TEST_F(FilePickerTest, TheWaitEndsWithoutAnAnswer) {
  // WM_QUIT ends it and is posted again for the loop outside.
  post_quit_message(3);
  EXPECT_EQ(run_file_picker(request(false, "a.tsv")), std::nullopt);
  EXPECT_FALSE(open_picker().has_value());
  const std::vector<WindowMessage> left = testing::take_queued_messages();
  const auto quit = std::ranges::find(left, kWmQuit, &WindowMessage::message);
  ASSERT_NE(quit, left.end());
  // The exit code given to post_quit_message has to survive, or the outer loop would end with a
  // different one.
  EXPECT_EQ(quit->wparam, 3U);

  // Another window, and a picker or question already open, show nothing.
  settings_platform::FileDialogRequest elsewhere = request(false, "a.tsv");
  // A handle that is not the settings window's.
  elsewhere.owner = WindowHandle{window_.value + 999};
  EXPECT_EQ(run_file_picker(elsewhere), std::nullopt);
  // Puts a picker in the state without running a loop, so the next call finds one open and must
  // return at once.
  with_state([&](SettingsWindowState& s) { open_file_picker_state(s, request(false, "b.tsv")); });
  EXPECT_EQ(run_file_picker(request(false, "a.tsv")), std::nullopt);
  EXPECT_EQ(open_picker()->request.file_name, "b.tsv") << "the open one is left alone";
  // Has to be cleared, or the runs below would be turned away for the same reason.
  with_state([](SettingsWindowState& s) { s.file_picker.reset(); });

  // Closing the window cancels the picker, as Esc would, and the window stays.
  {
    Probe closer;
    closer.post([&] { (void)post_message(window_, kWmClose, 0, 0); });
    EXPECT_EQ(run_file_picker(request(false, "a.tsv")), std::nullopt);
    EXPECT_TRUE(is_window(window_));
    EXPECT_FALSE(open_picker().has_value());
  }

  // The window destroyed while the picker waits.
  Probe probe;
  // Comes last because the window does not exist afterwards; nothing may touch it or its state
  // from here on.
  probe.post([&] { (void)destroy_window(window_); });
  EXPECT_EQ(run_file_picker(request(false, "a.tsv")), std::nullopt);
}

// A screen reader's request reaches the picker only while no question stands over it.
TEST_F(FilePickerTest, NodeRequestsActOnThePickerUnlessAQuestionIsOverIt) {
  const settings_uia::NodeRequest cancel{"picker.cancel", settings_uia::NodeRequestMode::Activate};
  EXPECT_EQ(picker_node_request(window_, cancel), std::nullopt) << "no picker: the page answers";
  // Sets the picker and the question directly, with no loop running, so only the node requests can
  // change them.
  with_state([&](SettingsWindowState& s) {
    open_file_picker_state(s, request(true, "b"));
    s.confirm_dialog = make_confirm_dialog(state_ui_tables(s), "Replace file?", "It exists.", "ui.ok", false, 4);
  });
  EXPECT_EQ(picker_node_request(window_, cancel), std::nullopt);
  EXPECT_FALSE(open_picker()->decision) << "the picker under the question is left alone";
  with_state([](SettingsWindowState& s) { s.confirm_dialog.reset(); });
  // The same request as before, now that the question is gone: it is taken and cancels the picker.
  EXPECT_EQ(picker_node_request(window_, cancel), std::optional<std::intptr_t>(1));
  EXPECT_EQ(open_picker()->decision, (std::optional<PickerDecision>(picker_decision::Cancel{})));
  // The decision was only recorded; no loop is there to act on it and remove the picker.
  with_state([](SettingsWindowState& s) { s.file_picker.reset(); });
}

}  // namespace
}  // namespace tavn::settings_window
