// SPDX-License-Identifier: Apache-2.0
#include "ui/clipboard_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "captured_log/captured_log.h"
#include "clipboard_holder.h"
#include "log/log_sink.h"
#include "net_records/clipboard_history.h"
#include "platform/window_system/clipboard.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "platform/window_system/window_image.h"
#include "platform/window_system/window_types.h"
#include "quirks/foreground_state.h"
#include "quirks/quirks.h"
#include "temp_dir/temp_dir_test.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using Texts = std::vector<std::string>;

constexpr std::int64_t kNow = 1'800'000'000;

void show_foreground(std::optional<std::string> process) {
  if (process) {
    ForeignForeground foreground;
    foreground.process_image = *process;
    foreground.process_id = 4242;
    set_foreign_foreground(foreground);
  } else {
    set_foreign_foreground(std::nullopt);
  }
  invalidate_foreground_quirk_state();
}

// The host window stand-in: a window of the test thread registered as clipboard listener, whose
// WM_CLIPBOARDUPDATE runs the capture, over a store of the test's folder with the history on.
class ClipboardUpdate : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Settings settings;
    settings.clipboard_enabled = true;
    store_ = std::make_shared<SettingsStore>(data_paths_in(dir_), LoadedSettings{settings, std::nullopt}, store_log_);
    store_->quirks.replace(load_quirks(kBuiltinQuirksJson).value());
    show_foreground("notepad.exe");
    host_ = create_window([this](std::uint32_t message, std::uintptr_t, std::intptr_t) -> std::intptr_t {
      if (message == kWmClipboardUpdate) on_clipboard_update(state_);
      return 0;
    });
    writer_ = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; });
    state_ = clipboard_capture_state(host_, store_, queue_);
    state_.clock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); };
    state_.sleep = [this](std::chrono::milliseconds pause) {
      pauses_.push_back(pause);
      if (on_pause_) on_pause_(pauses_.size());
    };
  }
  void TearDown() override {
    (void)remove_clipboard_format_listener(host_);
    (void)destroy_window(host_);
    (void)destroy_window(writer_);
    show_foreground(std::nullopt);
    // No line ever holds what was copied.
    for (LogLevel level : {LogLevel::Error, LogLevel::Warn, LogLevel::Info, LogLevel::Debug}) {
      for (const std::string& line : ui_lines_.lines(level)) {
        for (const std::string& text : copied_) EXPECT_EQ(line.find(text), std::string::npos) << line;
      }
    }
    TempDirTest::TearDown();
  }

  void start() { ASSERT_TRUE(start_clipboard_listener(state_)); }

  // Another window of the desktop copies; put sets the formats.
  void copy(const std::function<void()>& put) {
    ASSERT_TRUE(open_clipboard(writer_));
    ASSERT_TRUE(empty_clipboard());
    put();
    ASSERT_TRUE(close_clipboard());
    (void)process_queued_messages();
  }
  void copy_text(const std::u16string& text) {
    copy([&] { ASSERT_TRUE(set_clipboard_text(text)); });
  }
  void note_copied(const std::string& text) { copied_.push_back(text); }

  Texts stored() {
    Texts texts;
    for (const ClipItem& item : store_->clipboard.lock_ignoring_poison()->items) texts.push_back(item.text);
    return texts;
  }
  Texts queued() {
    auto texts = queue_->texts.lock_ignoring_poison();
    return {texts->begin(), texts->end()};
  }
  void forget() {
    store_->clipboard.lock_ignoring_poison()->items.clear();
    queue_->texts.lock_ignoring_poison()->clear();
  }

  testdata::CapturedLog ui_lines_;
  ScopedUiLog scoped_log_{ui_lines_};
  NullLogSink store_log_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<ClipUploadQueue> queue_ = std::make_shared<ClipUploadQueue>();
  WindowHandle host_;
  WindowHandle writer_;
  ClipboardCaptureState state_;
  std::vector<std::chrono::milliseconds> pauses_;
  std::function<void(std::size_t)> on_pause_;
  Texts copied_;
};

TEST_F(ClipboardUpdate, WhatACopyLeavesInTheHistoryAndTheUploadQueue) {
  using namespace std::string_literals;
  start();
  const std::u16string x3000(3000, u'x');
  const std::u16string x5001(5001, u'x');
  struct Case {
    const char* name;
    std::function<void()> put;
    Texts stored;
    Texts queued;
  };
  const auto text = [](std::u16string units) { return [units] { ASSERT_TRUE(set_clipboard_text(units)); }; };
  const std::vector<Case> cases = {
      {"a text", text(u"复制的文字"), {"复制的文字"}, {"复制的文字"}},
      {"up to the first NUL", text(u"ab\0cd"s), {"ab"}, {"ab"}},
      {"a lone surrogate", text(u"a\xD800z"), {"a\uFFFDz"}, {"a\uFFFDz"}},
      {"NUL first", text(u"\0ab"s), {}, {}},
      {"spaces only", text(u"  \u3000\t"), {}, {}},
      {"3000 characters: 2000 kept, all sent", text(x3000), {std::string(2000, 'x')}, {std::string(3000, 'x')}},
      {"5001 characters: 2000 kept, none sent", text(x5001), {std::string(2000, 'x')}, {}},
      {"a picture is no text", [] { ASSERT_TRUE(set_clipboard_image(WindowImage{1, 1, {0xFF000000u}})); }, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forget();
    copy(c.put);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(queued(), c.queued);
    for (const std::string& kept : c.stored) note_copied(kept);
  }
  EXPECT_TRUE(pauses_.empty());
}

TEST_F(ClipboardUpdate, TheForegroundProgramsRuleKeepsTheCopyOut) {
  start();
  struct Case {
    std::optional<std::string> process;
    bool kept;
  };
  const Case cases[] = {
      {"keepass.exe", false},  // no_clipboard
      {"putty.exe", false},    // passthrough
      {"notepad.exe", true},
      {std::nullopt, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.process.value_or("none"));
    forget();
    show_foreground(c.process);
    const std::string text = "password " + std::to_string(++n);
    copy_text(std::u16string(text.begin(), text.end()));
    EXPECT_EQ(stored(), c.kept ? Texts{text} : Texts{});
    EXPECT_EQ(queued(), c.kept ? Texts{text} : Texts{});
    note_copied(text);
  }
  // Without a sync link the copy is kept and sent nowhere.
  forget();
  state_.sync_link = nullptr;
  copy_text(u"kept here");
  EXPECT_EQ(stored(), Texts{"kept here"});
  EXPECT_EQ(queued(), Texts{});
}

TEST_F(ClipboardUpdate, NothingIsSentWhileTheHistoryIsOffOrIncognito) {
  start();
  Settings incognito = *current_settings(*store_);
  incognito.incognito = true;
  Settings off = *current_settings(*store_);
  off.clipboard_enabled = false;
  for (const Settings& settings : {incognito, off}) {
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
    copy_text(u"typed in private");
    EXPECT_EQ(stored(), Texts{});
    EXPECT_EQ(queued(), Texts{});
  }
  note_copied("typed in private");
}

TEST_F(ClipboardUpdate, ACopyMarkedForNoMonitorIsNeitherStoredNorQueued) {
  start();
  for (const std::string_view name : kClipboardOptOutFormats) {
    SCOPED_TRACE(name);
    forget();
    copy([&] {
      ASSERT_TRUE(set_clipboard_text(u"s3cret"));
      ASSERT_TRUE(set_clipboard_data(register_clipboard_format(name), {0, 0, 0, 0}));
    });
    EXPECT_EQ(stored(), Texts{});
    EXPECT_EQ(queued(), Texts{});
  }
  note_copied("s3cret");
  // Another registered format beside the text marks nothing.
  forget();
  copy([] {
    ASSERT_TRUE(set_clipboard_text(u"page text"));
    ASSERT_TRUE(set_clipboard_data(register_clipboard_format("HTML Format"), {'<', 'p', '>'}));
  });
  EXPECT_EQ(stored(), Texts{"page text"});
  EXPECT_EQ(queued(), Texts{"page text"});
}

TEST_F(ClipboardUpdate, OnlyChangesAfterTheStartAreCaptured) {
  copy_text(u"there at start");
  start();
  ASSERT_TRUE(post_message(host_, kWmClipboardUpdate, 0, 0));
  (void)process_queued_messages();
  EXPECT_EQ(stored(), Texts{});

  copy_text(u"copied later");
  EXPECT_EQ(stored(), Texts{"copied later"});
  EXPECT_EQ(queued(), Texts{"copied later"});
  // The same change heard again is not captured again (it would queue a second copy).
  ASSERT_TRUE(post_message(host_, kWmClipboardUpdate, 0, 0));
  (void)process_queued_messages();
  EXPECT_EQ(queued(), Texts{"copied later"});
  note_copied("there at start");
}

TEST_F(ClipboardUpdate, ABusyClipboardIsTriedFiveTimesThenDropped) {
  start();
  {
    ClipboardHolder holder(u"held text");
    ASSERT_TRUE(holder.holding());
    (void)process_queued_messages();
    EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>(5, 20ms));
    EXPECT_EQ(stored(), Texts{});
    holder.release();
    // Not tried again: the change was counted before the read.
    ASSERT_TRUE(post_message(host_, kWmClipboardUpdate, 0, 0));
    (void)process_queued_messages();
  }
  EXPECT_EQ(pauses_.size(), 5u);
  EXPECT_EQ(stored(), Texts{});
  note_copied("held text");
}

TEST_F(ClipboardUpdate, AClipboardFreedDuringTheRetriesIsRead) {
  start();
  ClipboardHolder holder(u"held text");
  ASSERT_TRUE(holder.holding());
  on_pause_ = [&](std::size_t pauses) {
    if (pauses == 2) holder.release();
  };
  (void)process_queued_messages();
  EXPECT_EQ(pauses_, std::vector<std::chrono::milliseconds>(2, 20ms));
  EXPECT_EQ(stored(), Texts{"held text"});
  note_copied("held text");
}

TEST_F(ClipboardUpdate, ARefusedListenerRecordsNothing) {
  // Listening already: the registration at start is refused.
  ASSERT_TRUE(add_clipboard_format_listener(host_));
  EXPECT_FALSE(start_clipboard_listener(state_));
  EXPECT_EQ(ui_lines_.lines(LogLevel::Warn), Texts{std::string(kClipboardListenerFailed)});
  copy_text(u"not recorded");
  EXPECT_EQ(stored(), Texts{});
  EXPECT_EQ(queued(), Texts{});
  note_copied("not recorded");
}

}  // namespace
}  // namespace tavn
