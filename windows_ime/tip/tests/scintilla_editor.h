// SPDX-License-Identifier: Apache-2.0
#pragma once
// A simulated Scintilla editor as an application shows one: a child of the application's window
// in the foreground, with the keyboard focus; the class is registered for the test and goes with
// it, after the editors.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foreground_window.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_focus.h"
#include "sim/scintilla/sim_scintilla.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip::testing {

class ScintillaEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim::scintilla::register_editor_class());
    frame_ = application_.make();
  }
  void TearDown() override {
    // Posted updates and the holders' hidden windows go before the class does.
    (void)process_queued_messages();
    application_.destroy();
    EXPECT_TRUE(sim::scintilla::unregister_editor_class()) << "an editor window outlived its test";
  }

  // A focused editor holding text with the caret at its end.
  WindowHandle open_editor(std::string_view text, std::int64_t code_page = scintilla::kCodePageUtf8) {
    const std::optional<WindowHandle> editor = sim::scintilla::create_editor(frame_, code_page);
    EXPECT_TRUE(editor);
    if (!editor) return {};
    EXPECT_TRUE(sim::scintilla::set_editor_text(*editor, text));
    (void)set_focus(*editor);
    (void)process_queued_messages();
    return *editor;
  }

  static std::int64_t call(WindowHandle editor, std::uint32_t message, std::uintptr_t wparam = 0,
                           std::intptr_t lparam = 0) {
    return send_message(editor, message, wparam, lparam);
  }
  static void select(WindowHandle editor, std::int64_t anchor, std::int64_t caret) {
    (void)call(editor, scintilla::kSciSetSel, static_cast<std::uintptr_t>(anchor), caret);
  }

  WindowHandle frame() const { return frame_; }

 private:
  ForegroundWindow application_{"TavnScintillaApplication"};
  WindowHandle frame_;
};

}  // namespace tavn::tip::testing
