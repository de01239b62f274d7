// SPDX-License-Identifier: Apache-2.0
// Keys into a Scintilla editor under a transitory context: the commit goes into the editor
// itself and the service hears the text that landed there; in traditional Mongolian a variation
// selector is "manual" only while the text before the caret is what the last one left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_service_fixture.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_input.h"
#include "sim/scintilla/sim_scintilla.h"
#include "tip/scintilla/scintilla_messages.h"

namespace tavn::tip {
namespace {

constexpr std::uint32_t kVkSpace = 0x20;
constexpr std::uint32_t kVkJ = 'J';

class NativeEditorKeysTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    reset_key_state();
    registered_ = sim::scintilla::register_editor_class();
  }
  void TearDown() override {
    // The class can only go once no editor of it lives.
    for (const auto& context : contexts_) (void)host_.destroy_document_window(*context);
    KeyServiceTest::TearDown();
    if (registered_) EXPECT_TRUE(sim::scintilla::unregister_editor_class());
    reset_key_state();
  }
  // A focused Scintilla editor (UTF-8) holding text, under a transitory context.
  WindowHandle editor_with(std::string_view text) {
    sim::SimContext& document = open(u"", sim::DocumentWindow{scintilla::kClassName, true});
    const WindowHandle editor = host_.document_window(document);
    (void)send_message(editor, scintilla::kSciSetCodePage, static_cast<std::uintptr_t>(scintilla::kCodePageUtf8), 0);
    EXPECT_TRUE(sim::scintilla::set_editor_text(editor, text));
    return editor;
  }
  std::vector<request::KeyEvent> presses_of(std::uint32_t vk, std::size_t mark) const {
    std::vector<request::KeyEvent> found;
    for (const request::KeyEvent& key : sent_of<request::KeyEvent>(mark)) {
      if (key.vk == vk && !key.key_up && !key.test_only) found.push_back(key);
    }
    return found;
  }
  bool registered_ = false;
};

Response composing(std::string text) {
  response::KeyResponse reply;
  reply.eaten = true;
  reply.composing = std::move(text);
  return Response{reply};
}

Response committing(std::string text, std::uint64_t token) {
  response::KeyResponse reply;
  reply.eaten = true;
  reply.commit_text = std::move(text);
  reply.commit_token = token;
  return Response{reply};
}

TEST_F(NativeEditorKeysTest, ACommitGoesIntoTheEditorAndTheServiceHearsWhatLandedThere) {
  start();
  const WindowHandle editor = editor_with("ab");
  answer([](const request::KeyEvent& key) -> Response {
    if (key.key_up) return Response{response::KeyResponse{}};
    if (key.test_only) return testing::eaten_reply();
    return key.vk == kVkSpace ? committing("你", 3) : composing("ni");
  });
  (void)host_.stroke(sim::KeyStroke{'N'});
  const std::size_t mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkSpace});
  EXPECT_EQ(sim::scintilla::editor_text(editor), "ab你");
  const std::vector<request::CommitApplied> reports = sent_of<request::CommitApplied>(mark);
  ASSERT_EQ(reports.size(), 1U);
  EXPECT_EQ(reports[0].token, 3U);
  EXPECT_TRUE(reports[0].success);
  ASSERT_TRUE(reports[0].applied.has_value());
  EXPECT_EQ(reports[0].applied->inserted_utf16, (Utf16Text{u'你'}));
  EXPECT_FALSE(service_->composition().active());
}

TEST_F(NativeEditorKeysTest, TheJPositionIsAManualSelectorOnlyWhileTheTextBeforeIsWhatTheLastOneLeft) {
  service_language("mvf");
  start();
  const WindowHandle editor = editor_with("ᠮ");
  // The J position (scan 0x24) commits a free variation selector while composing.
  answer([](const request::KeyEvent& key) -> Response {
    if (key.key_up) return Response{response::KeyResponse{}};
    if (key.test_only) return testing::eaten_reply();
    if (key.vk == kVkJ) {
      response::KeyResponse reply;
      reply.eaten = true;
      reply.commit_text = "\u180B";
      return Response{reply};
    }
    return Response{response::KeyResponse{}};
  });
  std::size_t mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkJ});
  std::vector<request::KeyEvent> presses = presses_of(kVkJ, mark);
  ASSERT_EQ(presses.size(), 1U);
  EXPECT_FALSE(presses[0].manual_fvs) << "no selector typed here before";
  // The editor shows the selector as the commit left it; the next J compares with the mirror.
  ASSERT_TRUE(sim::scintilla::set_editor_text(editor, "ᠮ\u180B"));
  mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkJ});
  presses = presses_of(kVkJ, mark);
  ASSERT_EQ(presses.size(), 1U);
  EXPECT_TRUE(presses[0].manual_fvs);
  // Something else typed in between: no longer the same place.
  ASSERT_TRUE(sim::scintilla::set_editor_text(editor, "ᠮ\u180B\u180Bᠠ"));
  mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkJ});
  presses = presses_of(kVkJ, mark);
  ASSERT_EQ(presses.size(), 1U);
  EXPECT_FALSE(presses[0].manual_fvs);
}

}  // namespace
}  // namespace tavn::tip
