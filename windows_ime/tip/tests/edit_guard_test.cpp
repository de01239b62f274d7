// SPDX-License-Identifier: Apache-2.0
// Guards of the text service's writes: a write may go on only under the focus, connection and
// focused window it began with, and a guard's snapshot is the document as the write leaves it.
#include "edit_guard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "foreground_window.h"
#include "range_text.h"
#include "sim/ranges.h"
#include "sim_test_session.h"
#include "text_service_fixture.h"

namespace tavn::tip {
namespace {

using testing::frame;
using testing::hello_ack;

// Opens write sessions on a simulated document that starts as "abcdef", builds edit guards on the
// session's cookie and then disturbs what they rely on: language, connection, focus, text or
// selection. Cases that must control the service's answers install a script with serve before
// activating again, so that the new activation's handshake meets it. The guards are locals of the
// session body, while the list they link into belongs to the fixture or to the text service and
// outlives them.
class EditGuardTest : public testing::TextServiceTest {
 protected:
  void SetUp() override {
    TextServiceTest::SetUp();
    ASSERT_EQ(activate(), com::S_OK);
    context_ = host_.focus_new_document(u"abcdef");
  }
  void in_write_session(const std::function<void(tsf::TfEditCookie)>& body) {
    sim::fixtures::run_session(*context_, kClientId, tsf::TF_ES_READWRITE, body);
  }
  // Offsets are half-open: on "abcdef", range(2, 4) covers "cd". The reference that detach gives
  // up is the one adopt takes over.
  com::ComPtr<tsf::ITfRange> range(std::size_t start, std::size_t end) {
    return com::ComPtr<tsf::ITfRange>::adopt(sim::SimRange::create(*context_, {start, end}).detach());
  }

  EditGuardList guards_;
  com::ComPtr<sim::SimContext> context_;
};

TEST_F(EditGuardTest, AWriteGoesOnOnlyUnderTheFocusConnectionAndWindowItBeganWith) {
  // The service outlives the test's body: it hears the goodbye of the teardown.
  const auto drop_next = std::make_shared<std::atomic<bool>>(false);
  serve([drop_next](const std::string& request) -> std::optional<std::string> {
    if (request.find(R"("t":"Hello")") != std::string::npos) return hello_ack();
    // exchange disarms the drop as it fires, so exactly one request goes unanswered. Hello is
    // tested first and cannot use it up, which lets the reconnect succeed.
    if (drop_next->exchange(false)) return std::nullopt;
    return frame(R"({"t":"Ack"})");
  });
  testing::ForegroundWindow windows{"EditGuardTestWindow"};
  const struct {
    const char* name;
    // Runs between the two validity checks, inside the same session. The language case picks
    // whichever language is not current, so that the call is a real change.
    std::function<void()> overtake;
  } cases[] = {
      {"the focus epoch moved", [&] { ASSERT_TRUE(service_->SetLanguage(service_->language() == "mvf" ? "zh" : "mvf")); }},
      {"the service reconnected", [&] {
         *drop_next = true;
         (void)service_->PushProfile();
         // The push before this one loses its answer, so its result is ignored. This one must
         // succeed, which shows that the service is connected again before the guard is checked.
         ASSERT_TRUE(service_->PushProfile());
       }},
      {"the keyboard focus went to another window", [&] { windows.make(50, 50); }},
      // Neither the epoch nor the window moved: the focus is simply not reported yet.
      {"a focus report is awaited", [&] { service_->RequestResync(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new activation for each case keeps what the previous case overtook from deciding this one.
    service_->Deactivate();
    ASSERT_EQ(activate(), com::S_OK);
    windows.make();
    // The focus as the write begins, reported.
    service_->UpdateInputScope(context_.get());
    in_write_session([&](tsf::TfEditCookie cookie) {
      EditGuard guard(guards_, service_, context_.get(), cookie);
      // Without a pass here, the refusal after overtake could have been there from the start.
      EXPECT_TRUE(guard.IsStillValid());
      c.overtake();
      EXPECT_FALSE(guard.IsStillValid());
      // The range itself is usable: the next test captures the same one through a guard without a
      // service.
      EXPECT_FALSE(guard.Capture(range(0, 1).get(), u"x")) << "nothing may be written now";
    });
  }
}

TEST_F(EditGuardTest, WithoutAServiceEveryCheckPassesAndACaptureNeedsARange) {
  in_write_session([&](tsf::TfEditCookie cookie) {
    EditGuard guard(guards_, nullptr, context_.get(), cookie);
    // The kind of change that stops a guard bound to the service in the test above; this guard has
    // no service to compare with.
    ASSERT_TRUE(service_->SetLanguage("mvf"));
    EXPECT_TRUE(guard.IsStillValid());
    EXPECT_TRUE(guard.Capture(range(0, 1).get(), u"x"));
    EXPECT_FALSE(guard.Capture(nullptr, u"x"));
  });
}

TEST_F(EditGuardTest, NestedGuardsStackNewestFirst) {
  in_write_session([&](tsf::TfEditCookie cookie) {
    EditGuard outer(guards_, service_, context_.get(), cookie);
    EXPECT_EQ(guards_.head, &outer);
    {
      EditGuard inner(guards_, service_, context_.get(), cookie);
      EXPECT_EQ(guards_.head, &inner);
    }
    // Leaving the block must put head back to the guard beneath. A guard that stayed linked would
    // leave the list pointing at a destroyed local.
    EXPECT_EQ(guards_.head, &outer);
  });
  EXPECT_EQ(guards_.head, nullptr);
}

TEST_F(EditGuardTest, ASnapshotIsTheDocumentAsTheWriteLeavesIt) {
  // Another document's write, made without a service.
  com::ComPtr<sim::SimContext> other = host_.new_document(u"zzz");
  in_write_session([&](tsf::TfEditCookie cookie) {
    // Three guards share the list: one without a range, one on another document, and one with a
    // range in this document. Only the last may be given a snapshot.
    EditGuard uncaptured(guards_, service_, context_.get(), cookie);
    EditGuard elsewhere(guards_, nullptr, other.get(), cookie);
    // This capture has to succeed, so that the missing snapshot below is due to the other document
    // and not to a missing range.
    ASSERT_TRUE(elsewhere.Capture(com::ComPtr<tsf::ITfRange>::adopt(sim::SimRange::create(*other, {0, 1}).detach()).get(),
                                  u"y"));
    EditGuard writing(guards_, service_, context_.get(), cookie);
    ASSERT_TRUE(writing.Capture(range(2, 4).get(), u"XYZ"));
    // Nothing has been written yet. The snapshot works out the coming text by putting "XYZ" in
    // place of offsets 2 to 4: "ab" + "XYZ" + "ef".
    EditGuard::SnapshotGuards(guards_, context_.get(), cookie);
    EXPECT_TRUE(writing.snapshot_taken());
    EXPECT_EQ(writing.document(), u"abXYZef");
    EXPECT_FALSE(uncaptured.snapshot_taken()) << "a guard bound to no range has nothing to expect";
    EXPECT_FALSE(elsewhere.snapshot_taken()) << "another document's guard";
    // Taken once: a later change of the text does not move it.
    context_->replace_text(0, 1, u"Q");
    // The document now reads "Qbcdef", so a snapshot taken anew would give "QbXYZef".
    writing.Snapshot(cookie);
    EXPECT_EQ(writing.document(), u"abXYZef");
  });
}

TEST_F(EditGuardTest, AcrossAShortcutAWriteHoldsOnlyOverTheDocumentItsSnapshotExpects) {
  serve([](const std::string& request) -> std::optional<std::string> {
    if (request.find(R"("t":"Hello")") != std::string::npos) return hello_ack();
    return frame(R"({"t":"Ack"})");
  });
  testing::ForegroundWindow windows{"EditGuardTestWindow"};
  const std::u16string written = u"XYZ";
  const struct {
    const char* name;
    // Runs on "abXYZef", after the write: offsets 0 to 1 lie outside the written text, while 3 to
    // 4 turn its "Y" into "q".
    std::function<void()> meanwhile;
    bool holds;
  } cases[] = {
      {"the shortcut changed nothing", [] {}, true},
      {"a character elsewhere changed", [&] { context_->replace_text(0, 1, u"Q"); }, false},
      {"the written text changed", [&] { context_->replace_text(3, 4, u"q"); }, false},
      {"the selection moved", [&] { context_->set_selection(0, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one context, so the text and selection that the previous one changed are put
    // back first. The selection starts at the end, which makes moving it to 0 a real change.
    context_->replace_text(0, context_->text().size(), u"abcdef");
    context_->set_selection(6, 6);
    service_->Deactivate();
    ASSERT_EQ(activate(), com::S_OK);
    windows.make();
    service_->UpdateInputScope(context_.get());
    in_write_session([&](tsf::TfEditCookie cookie) {
      // The text service's own list: the shortcut snapshots the guards of its writes.
      EditGuardList& writes = service_->composition().guards();
      EditGuard guard(writes, service_, context_.get(), cookie);
      EditGuard unbound(writes, service_, context_.get(), cookie);
      const com::ComPtr<tsf::ITfRange> target = range(2, 4);
      ASSERT_TRUE(guard.Capture(target.get(), written));
      // Unlike the snapshot test above, the write is done before the snapshot, which must
      // therefore not put "XYZ" in a second time.
      ASSERT_EQ(target->SetText(cookie, 0, written.data(), 3), com::S_OK);
      service_->BeginApplicationShortcut(context_.get(), cookie, false);
      ASSERT_TRUE(guard.snapshot_taken());
      EXPECT_EQ(guard.document(), u"abXYZef");
      // False in every case, even where nothing changed, so the result below has to come from
      // comparing the document with the snapshot.
      EXPECT_FALSE(guard.NoShortcutIntervened());
      c.meanwhile();
      EXPECT_EQ(guard.IsStillValid(target.get(), &written), c.holds);
      EXPECT_FALSE(unbound.IsStillValid()) << "without a snapshot nothing can be compared";
    });
  }
}

TEST_F(EditGuardTest, AWholeRangeIsReadInPiecesOfAnyLength) {
  const std::u16string long_text(10000, u'字');
  context_->replace_text(0, context_->text().size(), long_text);
  sim::fixtures::run_read_session(*context_, kClientId, [&](tsf::TfEditCookie cookie) {
    EXPECT_EQ(ReadWholeRange(range(0, long_text.size()).get(), cookie), long_text);
    // An empty range gives an empty string, while a missing range or session gives nullopt, so
    // callers can tell "no text" from "not readable".
    EXPECT_EQ(ReadWholeRange(range(3, 3).get(), cookie), u"");
    EXPECT_EQ(ReadWholeRange(nullptr, cookie), std::nullopt);
  });
  EXPECT_EQ(ReadWholeRange(range(0, 1).get(), 0), std::nullopt) << "no session, no text";
}

}  // namespace
}  // namespace tavn::tip
