// SPDX-License-Identifier: Apache-2.0
// The service's panels answer later, perhaps after the application lost the focus to them: an
// emoji or a translation is written back only where the user was typing when the panel opened,
// once the focus is back there, and dropped (and for translations logged) on every mismatch.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "foreground_window.h"
#include "key_service_fixture.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_input.h"
#include "platform/window_system/window_types.h"
#include "sim/scintilla/sim_scintilla.h"
#include "tip/scintilla/scintilla_messages.h"
#include "tip/tsf/input_scope.h"

namespace tavn::tip {
namespace {

// The tests open a panel by triggering an action on the service, take the capture number that came
// with it, and hand a made-up answer carrying that number back through the service. What came of
// it is read in three places: the document's text, the service's pending target, and the requests
// sent since a mark. The mark has to be taken right before the step whose requests are counted.
// Between opening and answering, the tests move the focus, edit the text or change the target's
// connection epoch, as the answer depends on these. A derived fixture repeats the translation
// tests on an editor that holds its own text.
constexpr std::uint32_t kVkEscape = 0x1B;
constexpr std::uint32_t kVkNumLock = 0x90;

class PanelTargetsTest : public testing::KeyServiceTest {
 protected:
  // The key state is reset here and again after the base's teardown, so a toggle such as Num Lock
  // cannot carry over from one test to the next.
  void SetUp() override {
    KeyServiceTest::SetUp();
    reset_key_state();
    start();
  }
  void TearDown() override {
    KeyServiceTest::TearDown();
    reset_key_state();
  }
  // The epoch is read from the pipe at the time of the call, so the action counts as coming from
  // the current connection. A test of a stale connection changes the target's epoch instead.
  ServerAction event(ServerActionKind kind, std::uint64_t capture, std::u16string text = u"") const {
    ServerAction made;
    made.kind = kind;
    made.epoch = service_->pipe().connection_epoch().load();
    made.capture = capture;
    made.text = std::move(text);
    return made;
  }
  // The pump runs whatever the action left waiting, so the checks after a delivery see its final
  // effect.
  void deliver(const ServerAction& action) {
    service_->ApplyServerAction(action);
    (void)host_.pump();
  }
  // Searches every request sent so far and takes the last, so a second call gives the newer
  // capture. 0 means that no panel was asked for; real captures skip that number.
  std::uint64_t open_emoji() {
    service_->TriggerPreservedAction("emoji");
    (void)host_.pump();
    const std::vector<request::OpenEmojiPanel> opened = sent_of<request::OpenEmojiPanel>();
    EXPECT_FALSE(opened.empty());
    return opened.empty() ? 0 : opened.back().capture;
  }
  // The capture comes from the service's own target, not from the request. The plain and the OCR
  // action fill the same target, so one helper serves both.
  std::uint64_t open_translation(bool ocr = false) {
    service_->TriggerPreservedAction(ocr ? "ocr" : "translate");
    (void)host_.pump();
    EXPECT_TRUE(service_->translation_target()) << "no translation target";
    return service_->translation_target() ? service_->translation_target()->capture : 0;
  }
  // mark is an earlier request_count(); cancels sent before it are left out.
  std::size_t cancels_since(std::size_t mark) const { return sent_of<request::CancelTranslationPanel>(mark).size(); }
  std::uint64_t window_of(const sim::SimContext& context) const { return host_.document_window(context).value; }
};

TEST_F(PanelTargetsTest, AnEmojiChosenInThePanelIsWrittenWhenTheFocusComesBackToItsWindow) {
  sim::SimContext& document = open(u"ab");
  const std::uint64_t capture = open_emoji();
  const std::vector<request::OpenEmojiPanel> opened = sent_of<request::OpenEmojiPanel>();
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0].host_window, window_of(document));
  // A capture of 0 would be the helper's failure value, and the commit below would then test
  // nothing.
  ASSERT_NE(capture, 0U);
  // The panel has the focus while the user picks.
  (void)host_.set_thread_focus(false);
  // The commit arrives while the thread has no focus, so its text is kept in the target until the
  // focus returns.
  deliver(event(ServerActionKind::EmojiPanelCommit, capture, u"😀"));
  EXPECT_EQ(document.text(), u"ab") << "nothing is written while another program has the focus";
  (void)host_.set_thread_focus(true);
  (void)host_.pump();
  // line() shows the caret as a bar: the emoji went in at the caret and the caret moved behind it.
  EXPECT_EQ(line(document), "ab😀|");
  EXPECT_FALSE(service_->emoji_target());
}

TEST_F(PanelTargetsTest, AnEmojiWhoseUserWentToAnotherWindowIsDroppedSilently) {
  sim::SimContext& document = open(u"ab");
  // The capture is taken before the second document exists, so it belongs to the window of the
  // first.
  const std::uint64_t capture = open_emoji();
  contexts_.push_back(host_.new_document(u"cd"));
  sim::SimContext& other = *contexts_.back();
  (void)host_.set_thread_focus(false);
  deliver(event(ServerActionKind::EmojiPanelCommit, capture, u"😀"));
  // The user clicks into another window of the application instead of coming back.
  const std::size_t mark = request_count();
  (void)host_.focus_document(other);
  (void)host_.set_thread_focus(true);
  (void)host_.pump();
  (void)host_.focus_document(document);
  (void)host_.pump();
  // Going back to the first window later does not revive the emoji; by then the target had been
  // given up.
  EXPECT_EQ(document.text(), u"ab");
  EXPECT_EQ(other.text(), u"cd");
  // The mark was taken after the commit, so a cancel sent on dropping the target would show up
  // here.
  EXPECT_TRUE(sent_of<request::CancelEmojiPanel>(mark).empty()) << "the panel answered already";
  EXPECT_FALSE(service_->emoji_target());
}

TEST_F(PanelTargetsTest, AnEmojiArrivingWhileTheUserIsInAnotherWindowOfTheApplicationIsDropped) {
  sim::SimContext& document = open(u"ab");
  const std::uint64_t capture = open_emoji();
  // A window of the application without a document of its own, such as a dialog.
  testing::ForegroundWindow dialog{"PanelTargetsTestDialog"};
  // The thread keeps its focus in this test, unlike the two before. The commit is therefore
  // decided at once instead of waiting for the focus to return.
  dialog.make();
  deliver(event(ServerActionKind::EmojiPanelCommit, capture, u"😀"));
  EXPECT_FALSE(service_->emoji_target());
  // With the dialog gone and the document focused again, a result still being held would now be
  // written; the unchanged text shows that none was.
  dialog.destroy();
  (void)host_.focus_document(document);
  (void)host_.pump();
  EXPECT_EQ(document.text(), u"ab");
}

TEST_F(PanelTargetsTest, AnEmojiCommitOfAnotherCaptureOrConnectionOrASecondOneIsIgnored) {
  sim::SimContext& document = open(u"ab");
  const std::uint64_t capture = open_emoji();
  (void)host_.set_thread_focus(false);
  // The capture is one too high, so the action matches no open panel and must leave the target as
  // it was.
  deliver(event(ServerActionKind::EmojiPanelCommit, capture + 1, u"x"));
  // Here the capture is right and the epochs differ: the action carries the current one while the
  // target is set to 0 for a moment.
  ServerAction older = event(ServerActionKind::EmojiPanelCommit, capture, u"y");
  service_->emoji_target()->epoch = 0;  // captured on a connection gone since
  // Applied without a pump, so the target's epoch is put back before any further host work can see
  // the altered value.
  service_->ApplyServerAction(older);
  service_->emoji_target()->epoch = service_->pipe().connection_epoch().load();
  // Still waiting: neither mismatch used up the target, so the proper commit below can be
  // accepted.
  EXPECT_EQ(service_->emoji_target()->state, EmojiTargetState::Waiting);
  deliver(event(ServerActionKind::EmojiPanelCommit, capture, u"😀"));
  // Same capture and same epoch, but the target already holds a result. Without this rule the
  // later emoji would overwrite the first while both wait for the focus.
  deliver(event(ServerActionKind::EmojiPanelCommit, capture, u"🙃"));
  EXPECT_EQ(service_->emoji_target()->text, u"😀") << "the first result stays";
  (void)host_.set_thread_focus(true);
  (void)host_.pump();
  EXPECT_EQ(document.text(), u"ab😀");
}

TEST_F(PanelTargetsTest, EditingTheDocumentWhileTheTranslationPanelIsOpenCancelsItAndSaysHow) {
  sim::SimContext& document = open(u"abc");
  const struct {
    const char* name;
    std::function<void()> edit;
    const char* logged;
  } cases[] = {
      {"the selection moved", [&] { (void)host_.application_set_caret(document, 0); }, "翻译目标失效：宿主选区变化"},
      {"the text changed", [&] {
         // Changing the text does not by itself tell the service; the end-edit notification after
         // it does. Its flags lead to the log line for changed text, not the one for a moved
         // selection.
         document.replace_text(0, 1, u"X");
         (void)host_.notify_end_edit(document, sim::EditChanges{false, true});
       }, "翻译目标失效：宿主文本变化"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The caret goes to the end in every round, because the first case leaves it at 0 and moving
    // it there must be a real change.
    document.set_selection(document.text().size(), document.text().size());
    const std::uint64_t capture = open_translation();
    const std::size_t mark = request_count();
    c.edit();
    // Read without a further pump: the cancel has been sent by the time the edit returns.
    const std::vector<request::CancelTranslationPanel> cancels = sent_of<request::CancelTranslationPanel>(mark);
    ASSERT_EQ(cancels.size(), 1U);
    EXPECT_EQ(cancels[0].capture, capture);
    EXPECT_TRUE(logged(c.logged));
    // The target is kept but marked invalid, so that a commit arriving later can still be
    // recognised and logged.
    EXPECT_FALSE(service_->translation_target()->valid);
    // Clears the invalid target, so that the next round starts without one.
    service_->DropTranslationTarget(false);
  }
}

TEST_F(PanelTargetsTest, ATranslationForTheCaretWaitsForTheFocusAndOneReplacingTextNeedsIt) {
  sim::SimContext& document = open(u"ab");
  // For the caret: inserted once the focus is back.
  std::uint64_t capture = open_translation();
  const std::vector<request::OpenTranslationPanel> opened = sent_of<request::OpenTranslationPanel>();
  ASSERT_EQ(opened.size(), 1U);
  // The caret has no selection, so the result is an insertion, and an insertion may wait for the
  // focus.
  EXPECT_FALSE(opened[0].replace_selection);
  EXPECT_EQ(opened[0].host_window, window_of(document));
  (void)host_.set_thread_focus(false);
  deliver(event(ServerActionKind::TranslationPanelCommit, capture, u"好"));
  EXPECT_EQ(document.text(), u"ab");
  (void)host_.set_thread_focus(true);
  (void)host_.pump();
  EXPECT_EQ(line(document), "ab好|");

  // Replacing a selection: written at once with the focus on the window...
  document.set_selection(0, 2);
  capture = open_translation();
  // selected_text is a narrow string while the document holds UTF-16. Of "ab好" the range 0 to 2
  // gives "ab".
  EXPECT_EQ(sent_of<request::OpenTranslationPanel>().back().selected_text, "ab");
  EXPECT_TRUE(sent_of<request::OpenTranslationPanel>().back().replace_selection);
  deliver(event(ServerActionKind::TranslationPanelCommit, capture, u"XY"));
  // "XY" took the place of units 0 to 2, and the caret stands behind it, at 2.
  EXPECT_EQ(line(document), "XY|好");
  // ...and dropped, silently, while the focus is elsewhere, as an OCR result is.
  for (const bool ocr : {false, true}) {
    SCOPED_TRACE(ocr ? "an OCR result" : "a replacement");
    document.set_selection(0, 2);
    // For OCR the loss of focus below already removes the target, as the test of cancelled panels
    // shows; its commit then finds nothing to write to.
    capture = open_translation(ocr);
    (void)host_.set_thread_focus(false);
    deliver(event(ServerActionKind::TranslationPanelCommit, capture, u"ZZ"));
    // Checked before the focus returns: the target is gone rather than waiting, unlike an
    // insertion at the caret.
    EXPECT_FALSE(service_->translation_target());
    (void)host_.set_thread_focus(true);
    (void)host_.pump();
    EXPECT_EQ(document.text(), u"XY好");
  }
}

TEST_F(PanelTargetsTest, ATranslationIsDroppedAndLoggedWhenItsTargetNoLongerHolds) {
  sim::SimContext& document = open(u"abc");
  // From before a reconnection.
  std::uint64_t capture = open_translation();
  // Only the epoch is changed. The log then shows valid=1, so a differing epoch is enough to drop
  // the result.
  service_->translation_target()->epoch = 0;
  deliver(event(ServerActionKind::TranslationPanelCommit, capture, u"好"));
  EXPECT_TRUE(logged("翻译写回丢弃：valid=1 epoch=0"));
  EXPECT_EQ(document.text(), u"abc");
  // The document changed behind the framework's back.
  capture = open_translation();
  // No notification follows this edit, so no cancel is sent and the target still counts as valid.
  // The commit has to compare the document with what was captured: "abc" has become "Qbc".
  document.replace_text(0, 1, u"Q");
  deliver(event(ServerActionKind::TranslationPanelCommit, capture, u"好"));
  EXPECT_TRUE(logged("翻译写回丢弃：原选区或文档已变化"));
  EXPECT_EQ(document.text(), u"Qbc");
  EXPECT_FALSE(service_->translation_target());
}

TEST_F(PanelTargetsTest, CaptureNumbersSkipZeroAndOneScreenCaptureAtATime) {
  (void)open(u"ab");
  // The next number after the largest 64-bit value wraps to 0, which is skipped, so the capture
  // becomes 1.
  service_->panel_capture_counter() = std::numeric_limits<std::uint64_t>::max();
  EXPECT_EQ(open_emoji(), 1U);
  sim::SimContext& document = *contexts_.back();
  // Called directly to see the HRESULT. S_FALSE, expected from the second call, is also a success
  // code, so a test for success alone could not tell a refused capture from a started one.
  EXPECT_EQ(service_->BeginTranslationPanel(&document, false, true), com::S_OK);
  EXPECT_FALSE(service_->emoji_target()) << "one panel at a time";
  EXPECT_EQ(service_->BeginTranslationPanel(&document, false, true), com::S_FALSE) << "a capture is pending";
  EXPECT_TRUE(service_->IsOcrCapture());
}

TEST_F(PanelTargetsTest, TheTranslateActionTellsTheServiceOnlyWhenNoPanelOpened) {
  sim::SimContext& document = open(u"ab");
  const struct {
    const char* name;
    std::function<void()> setup;
    // Whether the service gets a PreservedKey request for the action, as happens when no panel
    // could be opened.
    bool told;
  } cases[] = {
      {"the panel opened", [] {}, false},
      {"the opening session was queued", [&] { host_.edit_sessions().queue_async_sessions(true); }, false},
      {"a password field", [&] {
         // This case has to stay last: the password scope is not taken off the shared document
         // again.
         document.set_input_scopes(0, document.text().size(), {tsf::IS_PASSWORD});
         service_->UpdateInputScope(&document, CTextService::kNoCookie, true);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    const std::size_t mark = request_count();
    service_->TriggerPreservedAction("translate");
    // Queueing ends before the pump, so the session held back can run and the next case starts
    // with the normal behaviour.
    host_.edit_sessions().queue_async_sessions(false);
    (void)host_.pump();
    // In the queued case the outcome is not known yet when the action returns; that must not be
    // taken for a failure to open.
    EXPECT_EQ(sent_of<request::PreservedKey>(mark).size(), c.told ? 1U : 0U);
    service_->DropTranslationTarget(false);
  }
}

TEST_F(PanelTargetsTest, EscapeWithNoModifierClosesAScreenCapture) {
  sim::SimContext& document = open(u"ab");
  (void)document;
  const std::uint64_t capture = open_translation(true);
  // With Num Lock on the modifier word is not 0: the key goes on as any key.
  (void)host_.stroke(sim::KeyStroke{kVkNumLock});
  std::size_t mark = request_count();
  (void)host_.stroke(sim::KeyStroke{kVkEscape});
  // Num Lock alone makes the modifier word differ from 0, so this Escape leaves the capture open.
  EXPECT_EQ(cancels_since(mark), 0U);
  EXPECT_TRUE(service_->IsOcrCapture());
  (void)host_.stroke(sim::KeyStroke{kVkNumLock});
  mark = request_count();
  // The second Num Lock stroke has turned the toggle off again, so this Escape comes with a
  // modifier word of 0 and is taken.
  const std::vector<sim::KeyOffer> offers = host_.stroke(sim::KeyStroke{kVkEscape});
  ASSERT_FALSE(offers.empty());
  EXPECT_TRUE(sim::eaten_by_sink(offers[0]));
  const std::vector<request::CancelTranslationPanel> cancels = sent_of<request::CancelTranslationPanel>(mark);
  ASSERT_EQ(cancels.size(), 1U);
  EXPECT_EQ(cancels[0].capture, capture);
  EXPECT_FALSE(service_->IsOcrCapture());
}

TEST_F(PanelTargetsTest, ThePanelsOfAFieldThatWentAreCancelled) {
  sim::SimContext& document = open(u"ab");
  const struct {
    const char* name;
    // An ASSERT inside one of these lambdas leaves the lambda only; the round then goes on to the
    // checks below.
    std::function<void()> away;
  } cases[] = {
      {"another document got the focus", [&] { (void)open(u"cd"); }},
      {"the language changed", [&] { ASSERT_TRUE(service_->SetLanguage("mvf")); }},
      {"the keyboard was switched off", [&] { ASSERT_EQ(service_->WriteNativeMode(false), com::S_OK); }},
      {"the application lost the focus during a screen capture", [&] { (void)host_.set_thread_focus(false); }},
  };
  for (const auto& c : cases) {
    // The round first undoes what the one before did: thread focus, native mode and the focused
    // document. The language is not set back.
    SCOPED_TRACE(c.name);
    (void)host_.set_thread_focus(true);
    (void)service_->WriteNativeMode(true);
    (void)host_.focus_document(document);
    // An OCR capture is used because of the last case: a translation for the caret would survive
    // the loss of focus and wait.
    const std::uint64_t capture = open_translation(true);
    const std::size_t mark = request_count();
    c.away();
    const std::vector<request::CancelTranslationPanel> cancels = sent_of<request::CancelTranslationPanel>(mark);
    ASSERT_EQ(cancels.size(), 1U);
    EXPECT_EQ(cancels[0].capture, capture);
    // The target is removed altogether here, whereas an edit of the document leaves an invalid one
    // behind.
    EXPECT_FALSE(service_->translation_target());
  }
}

// A Scintilla editor in the application's frame: its selection is captured from the editor,
// replaced in it, and any change of its own cancels the panel.
class ScintillaPanelTargetsTest : public PanelTargetsTest {
 protected:
  // The window class must exist before any test opens an editor window, so it is registered ahead
  // of the base's setup.
  void SetUp() override {
    registered_ = sim::scintilla::register_editor_class();
    ASSERT_TRUE(registered_);
    PanelTargetsTest::SetUp();
  }
  void TearDown() override {
    // The order matters: the target goes first, then the editor windows, then the messages still
    // queued, then the service. The class comes last, since Win32 does not unregister a class that
    // still has windows.
    service_->DropTranslationTarget(false);
    for (const auto& context : contexts_) (void)host_.destroy_document_window(*context);
    (void)process_queued_messages();
    PanelTargetsTest::TearDown();
    if (registered_) EXPECT_TRUE(sim::scintilla::unregister_editor_class());
  }
  // The focused editor holding text with from..to selected.
  WindowHandle editor_with(std::string_view text, std::int64_t from, std::int64_t to) {
    // The document itself stays empty; the text lives in the editor window, which is why the tests
    // compare editor_text and not document.text().
    sim::SimContext& document = open(u"", sim::DocumentWindow{scintilla::kClassName, true, true});
    const WindowHandle editor = host_.document_window(document);
    (void)send_message(editor, scintilla::kSciSetCodePage, static_cast<std::uintptr_t>(scintilla::kCodePageUtf8), 0);
    // The code page is set to UTF-8 beforehand, so the text is read as UTF-8 and positions count
    // bytes.
    EXPECT_TRUE(sim::scintilla::set_editor_text(editor, text));
    (void)send_message(editor, scintilla::kSciSetSel, static_cast<std::uintptr_t>(from), to);
    (void)process_queued_messages();
    // Messages queued by this setup have been handled by now, so they cannot be mistaken for a
    // change made after the panel opened.
    return editor;
  }
  // The message decides which position is read, the caret or the anchor; neither needs a
  // parameter.
  static std::int64_t position(WindowHandle editor, std::uint32_t message) { return send_message(editor, message, 0, 0); }
  bool registered_ = false;
};

TEST_F(ScintillaPanelTargetsTest, ATranslationReplacesTheEditorsSelectionInTheEditor) {
  const WindowHandle editor = editor_with("abc", 0, 3);
  const std::uint64_t capture = open_translation();
  const std::vector<request::OpenTranslationPanel> opened = sent_of<request::OpenTranslationPanel>();
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(opened[0].selected_text, "abc");
  EXPECT_TRUE(opened[0].replace_selection);
  EXPECT_EQ(opened[0].host_window, editor.value);
  const std::size_t mark = request_count();
  deliver(event(ServerActionKind::TranslationPanelCommit, capture, u"xy"));
  EXPECT_EQ(sim::scintilla::editor_text(editor), "xy");
  // "xy" is two bytes from position 0, so caret and anchor both stand at 2 and nothing remains
  // selected.
  EXPECT_EQ(position(editor, scintilla::kSciGetCurrentPos), 2);
  EXPECT_EQ(position(editor, scintilla::kSciGetAnchor), 2);
  EXPECT_EQ(cancels_since(mark), 0U) << "its own write is not the editor's change";
  EXPECT_FALSE(service_->translation_target());
}

TEST_F(ScintillaPanelTargetsTest, TheEditorsOwnChangesCancelThePanelAndItsResultIsDropped) {
  const struct {
    const char* name;
    // The changes are made to the editor window directly, not through the simulated document.
    std::function<void(WindowHandle)> change;
  } cases[] = {
      {"a letter typed", [](WindowHandle editor) { (void)send_message(editor, kWmKeyDown, 'Q', 0); }},
      {"the text replaced",
       [](WindowHandle editor) { EXPECT_TRUE(sim::scintilla::replace_editor_text(editor, 0, 1, "Z")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const WindowHandle editor = editor_with("abc", 0, 3);
    const std::uint64_t capture = open_translation();
    const std::size_t mark = request_count();
    c.change(editor);
    (void)process_queued_messages();
    // Counted after the message queue is drained, so a cancel caused by a queued message is
    // included.
    const std::vector<request::CancelTranslationPanel> cancels = sent_of<request::CancelTranslationPanel>(mark);
    ASSERT_EQ(cancels.size(), 1U);
    EXPECT_EQ(cancels[0].capture, capture);
    // Taken after the change, so the comparison shows that the late result altered nothing
    // further.
    const std::string before = sim::scintilla::editor_text(editor);
    deliver(event(ServerActionKind::TranslationPanelCommit, capture, u"xy"));
    EXPECT_EQ(sim::scintilla::editor_text(editor), before);
    // valid=0 shows that the commit found the target still present but already invalidated by the
    // editor's change.
    EXPECT_TRUE(logged("翻译写回丢弃：valid=0 epoch=1"));
  }
}

}  // namespace
}  // namespace tavn::tip
