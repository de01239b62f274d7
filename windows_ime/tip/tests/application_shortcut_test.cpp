// SPDX-License-Identifier: Apache-2.0
// Keys the service leaves to the application as its own shortcuts while the text service
// composes: the composition settled before the key, the document recorded and compared after it,
// the application's selection kept, a composition it ended only to copy brought back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "event_window_messages.h"
#include "held_messages.h"
#include "key_service_fixture.h"
#include "platform/window_system/message_loop.h"
#include "platform/window_system/window_input.h"
#include "sim/document_commands.h"
#include "sim_test_session.h"

namespace tavn::tip {
namespace {

// Drives whole keystrokes through a simulated framework and application against a scripted
// service, then looks at the document, the requests sent and the log. A shortcut is recorded when
// the key is declined, the application acts on it, and a message to the event window later starts
// the session that finishes it. Select-all settles the composition before the key, whereas a copy
// leaves it open and resumes it if the application ended it. Some tests hold that message or queue
// that session to put other events in between.
constexpr std::uint32_t kShortcutModifiers = 0x16;

// The fixture's default script only knows N; a test that needs another answer replaces it with
// answer() after composing.
class ApplicationShortcutTest : public testing::KeyServiceTest {
 protected:
  void SetUp() override {
    KeyServiceTest::SetUp();
    // Reset before and after each test, so that a modifier one test left pressed does not turn the
    // next test's N into a shortcut.
    reset_key_state();
    // The service composes "ni" with one candidate for N and leaves every shortcut alone.
    answer([](const request::KeyEvent& key) -> Response {
      // Releases, keys with one of these modifiers and letters other than N get a default reply,
      // which leaves the key to the application.
      if (key.key_up || (key.mods & kShortcutModifiers) != 0 || key.vk != 'N') return Response{response::KeyResponse{}};
      // The pre-test has to claim the key too, or the framework would not go on to the real
      // request that carries the composition.
      if (key.test_only) return testing::eaten_reply();
      response::KeyResponse reply;
      reply.eaten = true;
      reply.composing = "ni";
      reply.candidates_visible = true;
      reply.candidates = std::vector<Cand>{Cand{"你"}};
      return Response{reply};
    });
  }
  void TearDown() override {
    KeyServiceTest::TearDown();
    reset_key_state();
  }
  void compose() {
    (void)host_.stroke(sim::KeyStroke{'N'});
    // A failed ASSERT in a helper returns from the helper only; the calling test runs on and fails
    // again at its own checks.
    ASSERT_TRUE(service_->composition().active());
  }
  bool candidate_list_shown() { return host_.ui_elements().current().has_value(); }
  // The user's Ctrl+letter, through the framework to the application's accelerators.
  void ctrl(std::uint32_t vk) {
    (void)host_.press(sim::KeyStroke{kVkControl});
    (void)host_.stroke(sim::KeyStroke{vk});
    (void)host_.release(sim::KeyStroke{kVkControl});
  }
  // Counts from a mark the test took with request_count(), so closes sent while the test was being
  // set up are left out.
  std::size_t closes_since(std::size_t mark) const {
    std::size_t closes = 0;
    for (const request::CandidateAction& action : sent_of<request::CandidateAction>(mark)) {
      closes += action.action == CandidateActionKind::close ? 1 : 0;
    }
    return closes;
  }
  // The document's text and selection as the application holds them.
  static std::u16string text_of(const sim::SimContext& context) { return context.text(); }
  void begin_shortcut(sim::SimContext& context, bool keep_composition = false) {
    // Recording reads the document and so needs an edit cookie, which exists only while a session
    // runs; the helper opens one as the text service's own client.
    sim::fixtures::run_read_session(context, host_.client_id(), [&](tsf::TfEditCookie cookie) {
      service_->BeginApplicationShortcut(&context, cookie, keep_composition);
    });
  }
  bool selection_still_saved(sim::SimContext& context) {
    // Stays false if the session is refused and the callback does not run, so a missing session
    // cannot pass for a saved selection.
    bool saved = false;
    sim::fixtures::run_read_session(context, host_.client_id(), [&](tsf::TfEditCookie cookie) {
      saved = service_->SelectionStillSaved(&context, cookie);
    });
    return saved;
  }
  std::vector<std::string> logged_starting(std::string_view prefix) const {
    std::vector<std::string> found;
    for (const std::string& message : log_messages()) {
      // Callers end the prefix with a space: "native_shortcut " must not also match the
      // "native_shortcut_selection " lines.
      if (message.starts_with(prefix)) found.push_back(message);
    }
    return found;
  }
};

// S_OK means settled or nothing to settle, S_FALSE means refused. Both refusals are tried on a
// live composition first, because the final success ends it.
TEST_F(ApplicationShortcutTest, SettlingEndsTheCompositionWithItsTextOnlyWhenNothingElseWrites) {
  start();
  // Opened first, so the second open takes the focus and this context is the unfocused one below.
  sim::SimContext& behind = open(u"zz");
  sim::SimContext& document = open(u"ab");
  EXPECT_EQ(service_->SettleApplicationComposition(&document), com::S_OK) << "nothing to settle";
  compose();
  ASSERT_TRUE(candidate_list_shown());

  // Raised by hand to stand for a write in progress, and lowered again before the next check so
  // that only the focus can explain that refusal.
  service_->writing() = true;
  EXPECT_EQ(service_->SettleApplicationComposition(&document), com::S_FALSE);
  service_->writing() = false;
  EXPECT_TRUE(service_->composition().active()) << "the text service's own write is under way";
  EXPECT_EQ(service_->SettleApplicationComposition(&behind), com::S_FALSE) << "not the focused context";
  EXPECT_TRUE(service_->composition().active());

  EXPECT_EQ(service_->SettleApplicationComposition(&document), com::S_OK);
  EXPECT_FALSE(service_->composition().active());
  EXPECT_TRUE(document.compositions().empty() || document.compositions().back()->ended());
  // The composed "ni" becomes ordinary text after "ab"; settling neither removes it nor replaces
  // it with a candidate.
  EXPECT_EQ(text_of(document), u"abni");
  EXPECT_FALSE(candidate_list_shown());
}

// Each case records the caret, lets one thing happen, then asks again. Going away and coming back
// leaves the selection itself unchanged, so equal positions alone are not enough for a match.
TEST_F(ApplicationShortcutTest, TheRecordedSelectionIsSavedOnlyUnderTheShortcutsFocus) {
  start();
  sim::SimContext& document = open(u"abc");
  sim::SimContext& other = open(u"xyz");
  const struct {
    const char* name;
    std::function<void()> meanwhile;
    bool saved;
  } cases[] = {
      {"nothing moved", [] {}, true},
      {"the selection moved", [&] { document.set_selection(0, 3); }, false},
      {"the focus went elsewhere and came back", [&] {
         (void)host_.focus_document(other);
         (void)host_.focus_document(document);
       }, false},
      {"the service reconnected", [&] {
         // The first push loses its request and its result is ignored; the second has to succeed,
         // and by then the service has been connected anew.
         drop_next_request();
         (void)service_->PushProfile();
         ASSERT_TRUE(service_->PushProfile());
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)host_.focus_document(document);
    // An empty selection at the end, so that selecting 0 to 3 in the second case is a real move.
    document.set_selection(3, 3);
    begin_shortcut(document);
    ASSERT_TRUE(service_->shortcut_target());
    c.meanwhile();
    EXPECT_EQ(selection_still_saved(document), c.saved);
  }
  EXPECT_FALSE(selection_still_saved(other)) << "another context than the recorded one";
}

// Follows one Ctrl+A from the key to the finishing session: the composition ends first, the
// application selects, and the session must find that selection unchanged.
TEST_F(ApplicationShortcutTest, SelectAllWhileComposingSettlesTheCompositionAndKeepsTheApplicationsSelection) {
  start();
  sim::SimContext& document = open(u"ab");
  compose();
  // Taken after composing, so that only the requests of the shortcut itself are counted.
  const std::size_t mark = request_count();
  ctrl('A');
  EXPECT_FALSE(service_->composition().active());
  EXPECT_EQ(document.text(), u"abni") << "the composed text stays";
  // Two units of "ab" and two of "ni": the selection covers the settled text as well.
  EXPECT_EQ(document.selection().anchors, (sim::Anchors{0, 4})) << "the application's select-all";
  EXPECT_FALSE(candidate_list_shown());
  std::size_t presses = 0;
  // The comparison adds 1 for each press of A; releases and the Control key add nothing.
  for (const request::KeyEvent& key : sent_of<request::KeyEvent>(mark)) presses += key.vk == 'A' && !key.key_up;
  EXPECT_EQ(presses, 3U) << "the pre-test, asked again for real, and the test call";
  EXPECT_EQ(logged_starting("native_shortcut "), (std::vector<std::string>{"native_shortcut action=1 outer_write=0"}));
  const std::vector<std::string> settled = logged_starting("native_shortcut_selection ");
  ASSERT_EQ(settled.size(), 1U);
  // The saved, after_end and observed ranges all read 0,4, so the selection survived from the
  // application's command to the end of the session.
  EXPECT_EQ(settled[0],
            "native_shortcut_selection action=1 saved=0,4 after_end=0,4 observed=0,4 selected=1 document=1 current=1 "
            "same=1 ended=0x00000000 restored=0x00000000");
}

// Here the pre-test gives no reason to settle, so the shortcut becomes known only at the real
// request.
TEST_F(ApplicationShortcutTest, AShortcutDeclinedOnlyByTheRealRequestIsRecordedAndSettledAfterTheApplication) {
  start();
  sim::SimContext& document = open(u"ab");
  compose();
  // Asked beforehand the service would take Ctrl+A; asked for real it leaves it.
  answer([](const request::KeyEvent& key) -> Response {
    // Only the pre-test of the A press is claimed; the real request, the release and Control
    // itself get a default reply.
    if (key.vk != 'A' || key.key_up || !key.test_only) return Response{response::KeyResponse{}};
    return testing::eaten_reply();
  });
  ctrl('A');
  EXPECT_FALSE(service_->composition().active());
  EXPECT_EQ(document.text(), u"abni");
  EXPECT_EQ(document.selection().anchors, (sim::Anchors{0, 4}));
  const std::vector<std::string> settled = logged_starting("native_shortcut_selection ");
  ASSERT_EQ(settled.size(), 1U);
  // Only the tail of the line is compared: the document and selection matched, and neither ending
  // nor restoring failed.
  EXPECT_TRUE(settled[0].ends_with(" current=1 same=1 ended=0x00000000 restored=0x00000000")) << settled[0];
}

// A copy is recorded like any shortcut, but as the application touches nothing there is neither a
// selection to settle nor a composition to resume, and no line is logged for either.
TEST_F(ApplicationShortcutTest, ACopyThatChangesNothingLeavesTheCompositionAlone) {
  start();
  sim::SimContext& document = open(u"ab");
  compose();
  const std::size_t mark = request_count();
  ctrl('C');
  EXPECT_TRUE(service_->composition().active()) << "a copy is not settled before the key";
  EXPECT_EQ(line(document), "ab⟨ni⟩|" + std::string("  [composing: solid underline, COLOR_WINDOWTEXT]"));
  EXPECT_TRUE(candidate_list_shown());
  EXPECT_EQ(logged_starting("native_shortcut "), (std::vector<std::string>{"native_shortcut action=1 outer_write=0"}));
  EXPECT_TRUE(logged_starting("native_shortcut_selection ").empty());
  EXPECT_TRUE(logged_starting("native_copy_resume ").empty());
  // No close may be sent, since the candidate list is still on screen and in use.
  EXPECT_EQ(closes_since(mark), 0U);

  // Once the copy key is released, an ending by the application is no copy's any more.
  ASSERT_EQ(document.terminate_all_compositions(), 1U);
  EXPECT_FALSE(service_->composition().active());
  EXPECT_TRUE(logged_starting("native_copy_resume ").empty());
  // Counted from the same mark as the zero above, so this one close comes from the application's
  // ending.
  EXPECT_EQ(closes_since(mark), 1U);
}

TEST_F(ApplicationShortcutTest, ATypingKeyEndsThePendingShortcutAModifierDoesNot) {
  start();
  (void)open(u"ab");
  compose();
  ctrl('C');
  // The target outlives the copy and the release of its keys; without this check the last
  // expectation could hold for the wrong reason.
  ASSERT_TRUE(service_->shortcut_target());
  (void)host_.stroke(sim::KeyStroke{kVkShift});
  EXPECT_TRUE(service_->shortcut_target()) << "a modifier is no typing";
  (void)host_.stroke(sim::KeyStroke{'N'});
  EXPECT_FALSE(service_->shortcut_target());
}

// The application ends the text service's composition before it copies.
TEST_F(ApplicationShortcutTest, ACopyThatEndsTheCompositionBringsItBackOnTheSameRange) {
  start();
  sim::SimContext& document = open(u"ab");
  // Makes the simulated copy command end open compositions first; the flag stays on for both
  // cases.
  host_.set_copy_ends_compositions(true);
  const struct {
    const char* name;
    std::optional<sim::SideEdit> side_edit;
    bool resumed;
    std::u16string text;
    std::string logged;
  } cases[] = {
      {"the document is as it was", std::nullopt, true, u"abni", "native_copy_resume matched=1 hr=0x00000000"},
      {"a character elsewhere changed", sim::SideEdit{0, u'X'}, false, u"Xbni",
       "native_copy_resume matched=0 hr=0x00000001"},
  };
  // In the second case the side edit turns "abni" into "Xbni" during the copy. The document no
  // longer matches the recorded one, so the composition stays ended, the attempt logs hr 1
  // (S_FALSE) and the service is told to close its list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)document.terminate_all_compositions();
    // Run after the old compositions are ended, because the first case leaves a resumed one on
    // this very text.
    document.replace_text(0, document.text().size(), u"ab");
    document.set_selection(2, 2);
    compose();
    host_.set_command_side_edit(c.side_edit);
    const std::size_t mark = request_count();
    // The log gathers over both cases, so each expects one line more than there was before.
    const std::size_t logged_before = logged_starting("native_copy_resume ").size();
    ctrl('C');
    // Removed at once, or the edit would also apply to commands that follow.
    host_.set_command_side_edit(std::nullopt);
    EXPECT_EQ(document.text(), c.text);
    EXPECT_EQ(service_->composition().active(), c.resumed);
    const std::vector<std::string> resumes = logged_starting("native_copy_resume ");
    ASSERT_EQ(resumes.size(), logged_before + 1);
    EXPECT_EQ(resumes.back(), c.logged);
    // A resumed composition keeps its candidates, so a close here would take away a list the user
    // still sees.
    EXPECT_EQ(closes_since(mark), c.resumed ? 0U : 1U);
    EXPECT_EQ(candidate_list_shown(), c.resumed);
    if (c.resumed) {
      EXPECT_EQ(line(document), "ab⟨ni⟩|" + std::string("  [composing: solid underline, COLOR_WINDOWTEXT]"));
    }
  }
}

TEST_F(ApplicationShortcutTest, AKeyTypedBeforeTheCopyIsFinishedFindsTheCompositionBack) {
  start();
  sim::SimContext& document = open(u"ab");
  host_.set_copy_ends_compositions(true);
  compose();
  {
    // Holds back the finishing message for the length of this block, which leaves the shortcut
    // pending when the next key arrives.
    testing::HeldMessages held(service_->event_window(), kWmFinishShortcut);
    ctrl('C');
    // Proves that the message was really caught; otherwise the resume could have happened before
    // the N and the test would show nothing.
    ASSERT_GT(held.held(), 0U);
    ASSERT_FALSE(service_->composition().active()) << "the application ended it; nothing brought it back yet";
    (void)host_.stroke(sim::KeyStroke{'N'});
  }
  EXPECT_TRUE(logged("native_copy_resume matched=1 hr=0x00000000"));
  EXPECT_TRUE(service_->composition().active());
  // Had the key started a composition of its own after the ended one, the text would read
  // "abnini".
  EXPECT_EQ(document.text(), u"abni") << "the key composed in the composition brought back, not after it";
}

// Two shortcuts overlap: the first one's session is granted only after the second is recorded, and
// must then recognise that it is out of date.
TEST_F(ApplicationShortcutTest, AShortcutOvertakenByTheNextIsNeverFinished) {
  start();
  sim::SimContext& document = open(u"ab");
  compose();
  ctrl('C');
  ASSERT_EQ(service_->shortcut_epoch(), 1U);
  // The first shortcut's finishing session waits in the framework's queue...
  host_.edit_sessions().queue_async_sessions(true);
  ASSERT_TRUE(post_message(WindowHandle{service_->event_window()}, kWmFinishShortcut, 0, 0));
  (void)process_queued_messages();
  // Confirms that the session is waiting and has not run; only then does recording another
  // shortcut overtake it.
  ASSERT_EQ(host_.edit_sessions().queued(), 1U);
  host_.edit_sessions().queue_async_sessions(false);
  // ...while a second one is recorded and the application changes the document.
  begin_shortcut(document);
  // A change made after the second recording, which turns "abni" into "Xbni" before any finishing
  // session runs.
  document.replace_text(0, 1, u"X");
  host_.pump();
  const std::vector<std::string> settled = logged_starting("native_shortcut_selection ");
  ASSERT_EQ(settled.size(), 1U) << "only the current shortcut is finished";
  // The number in the log tells the shortcuts apart: 2 is the one recorded by begin_shortcut, and
  // no line for 1 exists.
  EXPECT_TRUE(settled[0].starts_with("native_shortcut_selection action=2 ")) << settled[0];
  EXPECT_FALSE(service_->composition().active());
  EXPECT_EQ(document.text(), u"Xbni");
}

}  // namespace
}  // namespace tavn::tip
