// SPDX-License-Identifier: Apache-2.0
// The framework's notifications of focus, context and edit changes: what each keeps, what it lets
// go, and when the service hears of a new focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "focus_fixture.h"
#include "host_window_messages.h"
#include "platform/host_window.h"
#include "platform/window_system/message_loop.h"
#include "sim/com_object.h"
#include "sim/compositions.h"
#include "tip/tsf/composition.h"
#include "sim_test_session.h"
#include "tip/tsf/input_scope.h"
#include "tip/tsf/profiles.h"

namespace tavn::tip {
namespace {

using request::FocusChanged;

class FocusSinksTest : public testing::FocusTest {
 protected:
  void start_as_active_profile(DWORD flags = 0) {
    make_profile_active();
    start(flags);
  }
  void compose(sim::SimContext& context, std::u16string_view text) {
    HRESULT result = com::E_FAIL;
    sim::fixtures::run_session(context, host_.client_id(), tsf::TF_ES_READWRITE, [&](tsf::TfEditCookie cookie) {
      result = service_->composition().SetText(&context, cookie, text, 0);
    });
    ASSERT_EQ(result, com::S_OK);
  }
  std::size_t resyncs() const { return sent_of("InputLanguage").size(); }
  std::string line(const sim::SimContext& context) const { return host_.render_document(context); }
  std::intptr_t send(const sim::SimContext& context, std::uint32_t message, std::uintptr_t wparam = 0,
                     std::intptr_t lparam = 0) {
    return send_message(host_.document_window(context), message, wparam, lparam);
  }
};

// Owns a composition of another text service.
class ForeignOwner final : public sim::ComObject<tsf::ITfCompositionSink> {
 public:
  static com::ComPtr<ForeignOwner> make() { return com::ComPtr<ForeignOwner>::adopt(new ForeignOwner); }
  HRESULT QueryInterface(const com::IID& iid, void** out) override {
    if (out == nullptr) return com::E_INVALIDARG;
    *out = nullptr;
    if (iid != com::IID_IUnknown && iid != tsf::IID_ITfCompositionSink) return com::E_NOINTERFACE;
    return sim::hand_out(static_cast<tsf::ITfCompositionSink*>(this), out);
  }
  HRESULT OnCompositionTerminated(tsf::TfEditCookie, tsf::ITfComposition*) override { return com::S_OK; }
};

const std::string kUnderline = "  [composing: solid underline, COLOR_WINDOWTEXT]";

TEST_F(FocusSinksTest, TheSameDocumentFocusedAgainKeepsTheCompositionAndAsksNoResync) {
  start_as_active_profile();
  sim::SimContext& a = open(u"");
  ASSERT_FALSE(service_->resync_needed());
  compose(a, u"ni");
  const std::size_t asked = resyncs();
  const std::size_t mark = request_count();

  service_->native_snapshot().window = 77;
  host_.focus_document(a);
  EXPECT_EQ(resyncs(), asked);
  EXPECT_FALSE(service_->resync_needed());
  EXPECT_TRUE(service_->composition().active());
  EXPECT_TRUE(focus_changes(mark).empty());
  EXPECT_EQ(service_->native_snapshot().window, 77U) << "the same document's editor is where it was";
  // A push the framework tells of for the context already watched changes nothing either.
  EXPECT_EQ(service_->OnPushContext(&a), com::S_OK);
  EXPECT_TRUE(service_->composition().active());
  EXPECT_EQ(resyncs(), asked);

  // The thread's focus coming back to the reported, current context asks none either.
  EXPECT_EQ(service_->OnSetThreadFocus(), com::S_OK);
  EXPECT_EQ(resyncs(), asked);
  EXPECT_FALSE(service_->resync_needed());
}

TEST_F(FocusSinksTest, AnotherDocumentForgetsTheCompositionWhoseTextStaysWhereItWas) {
  start_as_active_profile();
  sim::SimContext& a = open(u"");
  compose(a, u"ni");
  service_->native_snapshot().window = 77;
  sim::SimContext& b = open(u"");
  EXPECT_EQ(service_->native_snapshot().window, 0U);
  EXPECT_FALSE(service_->composition().active());
  EXPECT_EQ(line(a), "⟨ni⟩|" + kUnderline);
  EXPECT_EQ(line(b), "|");
  EXPECT_EQ(service_->edit_sink_context(), &b);
  EXPECT_FALSE(service_->resync_needed()) << "the new focus resynced first";
}

TEST_F(FocusSinksTest, TheTextServicesOwnEditIsIgnoredOnceAndAnEmptyRecordChangesNothing) {
  start();
  sim::SimContext& a = open(u"ab");
  std::size_t mark = request_count();
  const std::uint64_t epoch = service_->focus_epoch();

  service_->own_edit_pending() = true;
  host_.application_type(a, u"x");
  EXPECT_FALSE(service_->own_edit_pending());
  EXPECT_TRUE(focus_changes(mark).empty());
  EXPECT_EQ(service_->focus_epoch(), epoch);

  host_.notify_end_edit(a, sim::EditChanges{false, false});
  EXPECT_EQ(request_count(), mark);
  EXPECT_EQ(service_->focus_epoch(), epoch);

  host_.notify_end_edit_without_record(a);
  EXPECT_EQ(request_count(), mark);

  host_.application_type(a, u"y");
  EXPECT_EQ(focus_changes(mark), (std::vector{FocusChanged{window_of(a), false, Utf16Text{'a', 'b', 'x', 'y'}, true, true}}));

  // A record that cannot say what changed counts as a change.
  mark = request_count();
  a.fail_selection_status(com::E_FAIL);
  host_.notify_end_edit(a, sim::EditChanges{false, false});
  EXPECT_EQ(focus_changes(mark).size(), 1U);
  a.fail_selection_status(std::nullopt);
  mark = request_count();
  a.fail_text_updates(com::E_FAIL);
  host_.notify_end_edit(a, sim::EditChanges{false, false});
  EXPECT_EQ(focus_changes(mark).size(), 1U);
}

TEST_F(FocusSinksTest, TheApplicationsEditWhileTheServiceWritesOrComposesIsNotReported) {
  start();
  sim::SimContext& a = open(u"ab");
  const std::size_t mark = request_count();
  service_->writing() = true;
  host_.application_type(a, u"x");
  service_->writing() = false;
  EXPECT_TRUE(focus_changes(mark).empty());
  compose(a, u"ni");
  service_->voice_capture() = 4;
  host_.application_select_all(a);
  EXPECT_TRUE(focus_changes(mark).empty()) << "the composition's text is the service's";
  EXPECT_EQ(service_->voice_capture(), 0U);
}

TEST_F(FocusSinksTest, ATransitoryWindowsCutAndPasteMakeTheNextKeyReportButCopyDoesNot) {
  start();
  sim::SimContext& t = open(u"ab", sim::DocumentWindow{"", true});
  ASSERT_EQ(service_->subclassed_window(), window_of(t));
  ASSERT_FALSE(service_->focus_report_pending());
  const std::uint64_t epoch = service_->focus_epoch();

  (void)send(t, kWmCopy);
  EXPECT_FALSE(service_->focus_report_pending());
  EXPECT_EQ(service_->focus_epoch(), epoch);

  for (const std::uint32_t message : {kWmCut, kWmPaste, kWmClear, kWmUndo, kWmRButtonDown}) {
    SCOPED_TRACE(message);
    service_->UpdateInputScope(&t);
    ASSERT_FALSE(service_->focus_report_pending());
    const std::uint64_t before = service_->focus_epoch();
    service_->transitory_commit() = TransitoryCommit{before, nullptr};
    (void)send(t, message);
    EXPECT_TRUE(service_->focus_report_pending());
    EXPECT_EQ(service_->focus_epoch(), before + 1);
    EXPECT_FALSE(service_->transitory_commit().has_value());
  }
}

TEST_F(FocusSinksTest, AKeyLetThroughToATransitoryWindowIsItsEditOnceProcessedAnEatenOneIsNot) {
  start();
  sim::SimContext& t = open(u"ab", sim::DocumentWindow{"", true});
  const std::uint32_t key_data = 0x001E0001;
  for (const bool eaten : {false, true}) {
    SCOPED_TRACE(eaten ? "eaten" : "let through");
    service_->UpdateInputScope(&t);
    const std::uint64_t epoch = service_->focus_epoch();
    service_->last_key() = LastKey{window_of(t), 'A', key_data, current_message_time(), epoch, eaten, true};
    (void)send(t, kWmKeyDown, 'A', key_data);
    EXPECT_FALSE(service_->last_key().armed);
    EXPECT_EQ(service_->focus_epoch(), eaten ? epoch : epoch + 1);
    EXPECT_EQ(service_->focus_report_pending(), !eaten);
  }
  // Another key than the one recorded is not the application's edit.
  service_->UpdateInputScope(&t);
  const std::uint64_t epoch = service_->focus_epoch();
  service_->last_key() = LastKey{window_of(t), 'A', key_data, current_message_time(), epoch, false, true};
  (void)send(t, kWmKeyDown, 'B', key_data);
  EXPECT_TRUE(service_->last_key().armed);
  EXPECT_EQ(service_->focus_epoch(), epoch);
}

TEST_F(FocusSinksTest, TheSubclassFollowsTheFocusedTransitoryWindowAndGoesWithIt) {
  start();
  sim::SimContext& first = open(u"", sim::DocumentWindow{"", true});
  EXPECT_EQ(service_->subclassed_window(), window_of(first));
  sim::SimContext& second = open(u"", sim::DocumentWindow{"", true});
  EXPECT_EQ(service_->subclassed_window(), window_of(second));
  (void)open(u"");
  EXPECT_EQ(service_->subclassed_window(), 0U);
  host_.focus_document(first);
  EXPECT_EQ(service_->subclassed_window(), window_of(first));

  host_.destroy_document_window(first);
  EXPECT_EQ(service_->subclassed_window(), 0U);
  // The old window's messages reach the text service no more.
  const std::uint64_t epoch = service_->focus_epoch();
  (void)send(second, kWmCut);
  EXPECT_EQ(service_->focus_epoch(), epoch);
}

TEST_F(FocusSinksTest, ContextsPushedOverTheFocusedOneAndPoppedMoveTheEditSinkAndAreReported) {
  start();
  sim::SimContext& a = open(u"ab");
  auto* manager = dynamic_cast<sim::SimDocumentMgr*>(a.document());
  ASSERT_NE(manager, nullptr);
  const com::ComPtr<sim::SimContext> top = manager->create_context(u"top");
  top->set_selection(3, 3);
  std::size_t mark = request_count();
  ASSERT_EQ(manager->Push(top.get()), com::S_OK);
  EXPECT_EQ(service_->edit_sink_context(), top.get());
  EXPECT_EQ(focus_changes(mark), (std::vector{FocusChanged{window_of(a), false, Utf16Text{'t', 'o', 'p'}, true, true}}));

  mark = request_count();
  ASSERT_EQ(manager->Pop(0), com::S_OK);
  EXPECT_EQ(service_->edit_sink_context(), &a);
  EXPECT_EQ(focus_changes(mark), (std::vector{FocusChanged{window_of(a), false, Utf16Text{'a', 'b'}, true, true}}));
}

TEST_F(FocusSinksTest, AnEditSinkThatCannotBeAdvisedLeavesTheReportsWorking) {
  start();
  sim::SimContext& a = open_unfocused(u"ab");
  a.refuse_text_edit_sink(com::E_FAIL);
  const std::size_t mark = request_count();
  host_.focus_document(a);
  EXPECT_EQ(service_->edit_sink_context(), nullptr);
  EXPECT_EQ(service_->text_edit_sink_cookie(), tsf::TF_INVALID_COOKIE);
  EXPECT_EQ(focus_changes(mark).size(), 1U);
}

TEST_F(FocusSinksTest, AnApplicationEndingTheCompositionClosesTheCandidatesAndAnotherOwnersChangesNothing) {
  start();
  sim::SimContext& a = open(u"");
  compose(a, u"ni");
  service_->voice_capture() = 9;
  std::size_t mark = request_count();
  ASSERT_TRUE(a.terminate_composition(0));
  EXPECT_TRUE(logged("组字被外部终止"));
  EXPECT_EQ(service_->voice_capture(), 0U);
  EXPECT_EQ(sent_of("CandidateAction", mark),
            std::vector<std::string>{R"({"t":"CandidateAction","action":"close","index":0,"delta":0})"});

  // During the service's own write the composition's end is part of that write.
  compose(a, u"hao");
  service_->voice_capture() = 9;
  service_->writing() = true;
  mark = request_count();
  ASSERT_TRUE(a.terminate_composition(0));
  service_->writing() = false;
  EXPECT_FALSE(service_->composition().active());
  EXPECT_EQ(service_->voice_capture(), 9U);
  EXPECT_TRUE(sent_of("CandidateAction", mark).empty());

  // A composition of another owner.
  compose(a, u"x");
  mark = request_count();
  const com::ComPtr<ForeignOwner> owner = ForeignOwner::make();
  com::ComPtr<tsf::ITfComposition> foreign;
  sim::fixtures::run_session(a, host_.client_id(), tsf::TF_ES_READWRITE, [&](tsf::TfEditCookie cookie) {
    com::ComPtr<tsf::ITfContextComposition> compositions;
    ASSERT_EQ(a.QueryInterface(tsf::IID_ITfContextComposition, reinterpret_cast<void**>(compositions.put())), com::S_OK);
    com::ComPtr<tsf::ITfRange> start;
    ASSERT_EQ(a.GetStart(cookie, start.put()), com::S_OK);
    ASSERT_EQ(compositions->StartComposition(cookie, start.get(), owner.get(), foreign.put()), com::S_OK);
    EXPECT_EQ(service_->OnCompositionTerminated(cookie, foreign.get()), com::S_OK);
    (void)foreign->EndComposition(cookie);
  });
  EXPECT_TRUE(service_->composition().active());
  EXPECT_TRUE(sent_of("CandidateAction", mark).empty());
}

TEST_F(FocusSinksTest, ACommitEchoedByATransitoryContextIsNotTheUsersEdit) {
  start();
  sim::SimContext& t = open(u"", sim::DocumentWindow{"", true});
  // The application shows the committed text as an empty document with the caret at its start.
  service_->transitory_commit() = TransitoryCommit{service_->focus_epoch(), nullptr};
  service_->own_edit_pending() = true;
  std::size_t mark = request_count();
  host_.notify_end_edit(t, sim::EditChanges{true, true});
  EXPECT_FALSE(service_->transitory_commit().has_value());
  EXPECT_FALSE(service_->own_edit_pending());
  EXPECT_TRUE(focus_changes(mark).empty());

  // Anything else the transitory context shows is the application's.
  service_->transitory_commit() = TransitoryCommit{service_->focus_epoch(), nullptr};
  mark = request_count();
  host_.application_type(t, u"x");
  EXPECT_EQ(focus_changes(mark).size(), 1U);
}

TEST_F(FocusSinksTest, ActivationReportsTheFocusedDocumentAlsoInSecureMode) {
  for (const DWORD flags : {DWORD{0}, tsf::TF_TMAE_SECUREMODE}) {
    SCOPED_TRACE(flags);
    sim::SimContext& a = open(u"ab");
    const std::size_t mark = request_count();
    start(flags);
    const std::vector<FocusChanged> changes = focus_changes(mark);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_TRUE(changes[0].focused.value_or(false));
    // In secure mode nothing of the text leaves the application.
    EXPECT_EQ(changes[0].host_utf16.has_value(), flags == 0);
    EXPECT_EQ(service_->report_context(), &a);
    ASSERT_EQ(host_.unload_text_service().deactivated, com::S_OK);
    service_->Release();
    service_ = new CTextService(pipe_system(), event_system());
  }
}

TEST_F(FocusSinksTest, DeactivationRemovesTheSubclassAndTheEditSinkAndLetsTheReportedContextGo) {
  start();
  sim::SimContext& t = open(u"ab", sim::DocumentWindow{"", true});
  ASSERT_NE(service_->subclassed_window(), 0U);
  ASSERT_NE(service_->edit_sink_context(), nullptr);
  ASSERT_EQ(host_.unload_text_service().deactivated, com::S_OK);
  EXPECT_EQ(service_->subclassed_window(), 0U);
  EXPECT_EQ(service_->edit_sink_context(), nullptr);
  EXPECT_EQ(service_->report_context(), nullptr);
  EXPECT_EQ(service_->focus_window(), 0U);
  const std::uint64_t epoch = service_->focus_epoch();
  (void)send(t, kWmCut);
  EXPECT_EQ(service_->focus_epoch(), epoch);
  EXPECT_EQ(t.text_edit_sinks().advised_total(), 0U);
}

TEST_F(FocusSinksTest, AClickInTheFocusedTransitoryWindowReportsTheCaretAndAVoiceClickKeepsTheVoiceText) {
  start();
  sim::SimContext& t = open(u"ab", sim::DocumentWindow{"", true});
  t.create_layout(sim::BoxLayout{100, 200, 10, 20, 0});
  std::size_t mark = request_count();
  (void)send(t, kWmLButtonDown);
  EXPECT_EQ(sent_of("CaretRect", mark).size(), 1U);
  EXPECT_TRUE(service_->focus_report_pending()) << "the click may have moved the caret";

  // A voice input shown in this window: the click is the user's new place for it, not its end.
  service_->UpdateInputScope(&t);
  service_->voice_window() = window_of(t);
  service_->voice_capture() = 3;
  const std::uint64_t generation = service_->voice_generation();
  (void)send(t, kWmPointerDown);
  EXPECT_EQ(service_->voice_capture(), 3U);
  EXPECT_EQ(service_->voice_generation(), generation);
  // Any other edit message ends it.
  (void)send(t, kWmPaste);
  EXPECT_EQ(service_->voice_capture(), 0U);
  EXPECT_GT(service_->voice_generation(), generation);

  // The voice window going away ends it as well.
  service_->voice_window() = window_of(t);
  service_->voice_capture() = 4;
  ASSERT_TRUE(host_.destroy_document_window(t));
  EXPECT_EQ(service_->voice_capture(), 0U);
}

TEST_F(FocusSinksTest, AVoiceClickKeepsTheVoiceInputInTheSameFieldAndCancelsItInAPrivateOne) {
  start();
  const struct {
    const char* name;
    bool private_field;
  } cases[] = {{"the same field", false}, {"the field became a password field", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimContext& t = open(u"ab", sim::DocumentWindow{"", true});
    t.create_layout(sim::BoxLayout{100, 200, 10, 20, 0});
    if (c.private_field) t.set_input_scopes(0, t.text().size(), {tsf::IS_PASSWORD});
    service_->UpdateInputScope(&t);
    service_->voice_window() = window_of(t);
    service_->voice_capture() = 3;
    service_->voice_epoch() = 0;
    const std::size_t mark = request_count();
    (void)send(t, kWmLButtonDown);
    const bool kept = !c.private_field;
    EXPECT_EQ(service_->voice_capture(), kept ? 3U : 0U);
    EXPECT_EQ(sent_of("PreservedKey", mark).size(), kept ? 0U : 1U) << "the service hears of the cancel";
    if (!kept) continue;
    // The click's own focus report is not a new focus: keys go on to the service at once.
    EXPECT_FALSE(service_->focus_report_pending());
    EXPECT_EQ(service_->voice_epoch(), service_->focus_epoch());
    EXPECT_EQ(sent_of("CaretRect", mark).size(), 1U);
  }
}

TEST_F(FocusSinksTest, ANewConnectionForgetsTheKeyCommitAndVoiceClickOfTheOldOne) {
  start();
  sim::SimContext& t = open(u"ab", sim::DocumentWindow{"", true});
  service_->last_key() = LastKey{window_of(t), 'A', 1, 0, service_->focus_epoch(), false, true};
  service_->transitory_commit() = TransitoryCommit{service_->focus_epoch(), nullptr};
  service_->voice_active() = true;
  fake_.reset();
  // The lost connection is noticed at the next request.
  (void)service_->PushProfile();
  EXPECT_FALSE(service_->pipe().is_connected());
  EXPECT_FALSE(service_->last_key().armed);
  EXPECT_FALSE(service_->transitory_commit().has_value());
  EXPECT_FALSE(service_->voice_active());
  EXPECT_TRUE(service_->focus_report_pending());
}

}  // namespace
}  // namespace tavn::tip
