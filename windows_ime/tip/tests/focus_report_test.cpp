// SPDX-License-Identifier: Apache-2.0
// Where the user types, as the service hears it: each focus move of the application and the
// FocusChanged requests it gives, read back as the service decodes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "focus_fixture.h"
#include "tip/tsf/input_scope.h"

namespace tavn::tip {
namespace {

using request::FocusChanged;

FocusChanged focused_on(std::uint64_t window, Utf16Text before, bool document_start) {
  return FocusChanged{window, false, std::move(before), document_start, true};
}
FocusChanged private_field() { return FocusChanged{std::nullopt, true, std::nullopt, false, true}; }
FocusChanged focus_lost(bool in_password) { return FocusChanged{std::nullopt, in_password, std::nullopt, false, false}; }

class FocusReportTest : public testing::FocusTest {
 protected:
  // A document of its own whose field declares scopes, then focused.
  sim::SimContext& open_field(std::u16string text, std::vector<tsf::InputScope> scopes) {
    sim::SimContext& context = open_unfocused(std::move(text));
    context.set_input_scopes(0, context.text().size(), std::move(scopes));
    host_.focus_document(context);
    return context;
  }
};

struct Step {
  const char* name;
  std::function<void()> act;
  // Computed once the step ran: the windows exist only then.
  std::function<std::vector<FocusChanged>()> expected;
};

TEST_F(FocusReportTest, EachFocusMoveSendsWhatChangedAndNothingForTheSameFocus) {
  start();
  sim::SimContext* a = nullptr;
  const std::vector<Step> steps{
      {"focus document A with 你好 before the caret", [&] { a = &open(u"你好"); },
       [&] { return std::vector{focused_on(window_of(*a), {20320, 22909}, true)}; }},
      {"the same context and window again", [&] { host_.focus_document(*a); },
       [] { return std::vector<FocusChanged>{}; }},
      {"a password field",
       [&] { (void)open_field(u"secret", {tsf::IS_DEFAULT, tsf::IS_PASSWORD}); },
       [] { return std::vector{private_field()}; }},
      {"an e-mail address field", [&] { (void)open_field(u"a@b", {tsf::IS_EMAIL_SMTPEMAILADDRESS}); },
       [] { return std::vector{private_field()}; }},
      {"the host thread loses the foreground", [&] { host_.set_thread_focus(false); },
       [] { return std::vector{focus_lost(true)}; }},
      {"back to A", [&] {
         host_.set_thread_focus(true);
         host_.focus_document(*a);
       },
       [&] { return std::vector{private_field(), focused_on(window_of(*a), {20320, 22909}, true)}; }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t mark = request_count();
    step.act();
    EXPECT_EQ(focus_changes(mark), step.expected());
  }
}

TEST_F(FocusReportTest, AReportWithFocusLogsThePrivateStateAndTheTextLengthAndALossLogsNothing) {
  start();
  (void)open(u"你好");
  host_.set_thread_focus(false);
  std::vector<std::string> reports;
  for (const std::string& message : log_messages()) {
    if (message.starts_with("焦点变化")) reports.push_back(message);
  }
  EXPECT_EQ(reports, std::vector<std::string>{"焦点变化：password=0 上文 2 字"});
}

TEST_F(FocusReportTest, LosingTheForegroundTellsTheServiceAndClosesItsCandidates) {
  start();
  (void)open(u"ab");
  const std::size_t mark = request_count();
  host_.set_thread_focus(false);
  EXPECT_FALSE(service_->has_focus());
  EXPECT_TRUE(service_->focus_report_pending());
  const std::vector<std::string> after = recorder_->requests();
  std::vector<std::string> types;
  for (std::size_t i = mark; i < after.size(); ++i) types.push_back(testing::request_type(after[i]));
  // The voice click ends, the focus goes, then the candidate window.
  EXPECT_EQ(types, (std::vector<std::string>{"PreservedKey", "FocusChanged", "CandidateAction"}));
  EXPECT_EQ(focus_changes(mark), std::vector{focus_lost(false)});
  EXPECT_NE(sent_of("CandidateAction", mark).back().find(R"("action":"close")"), std::string::npos);
}

TEST_F(FocusReportTest, AReportWithAnEditCookieIsANewFocusWithTheTextTypedSince) {
  start();
  sim::SimContext& a = open(u"ab");
  const std::uint64_t epoch = service_->focus_epoch();
  const std::size_t mark = request_count();
  host_.application_type(a, u"x");
  EXPECT_GT(service_->focus_epoch(), epoch);
  EXPECT_EQ(focus_changes(mark), std::vector{focused_on(window_of(a), {'a', 'b', 'x'}, true)});
}

TEST_F(FocusReportTest, AForcedReportCountsTheFrameworksThreadFocusWithoutAFocusedWindow) {
  start();
  sim::SimContext& a = open(u"ab");
  host_.set_thread_focus(false);
  ASSERT_FALSE(service_->has_focus());
  // An invoked tool: the framework says the thread has its focus, no window of it has the keys.
  host_.thread_manager().force_is_thread_focus(true);
  service_->UpdateInputScope(&a, CTextService::kNoCookie, /*forced=*/false);
  EXPECT_FALSE(service_->has_focus());
  service_->UpdateInputScope(&a, CTextService::kNoCookie, /*forced=*/true);
  EXPECT_TRUE(service_->has_focus());
  // Without the framework's word it stays without focus.
  host_.thread_manager().force_is_thread_focus(false);
  service_->UpdateInputScope(&a, CTextService::kNoCookie, /*forced=*/true);
  EXPECT_FALSE(service_->has_focus());
}

TEST_F(FocusReportTest, DeferredWorkIsRefusedWhileAReportIsPendingOrTheFieldIsPrivate) {
  start();
  sim::SimContext& a = open(u"ab");
  const std::uint64_t epoch = service_->focus_epoch();
  ASSERT_TRUE(service_->IsCurrentContext(&a, epoch));
  EXPECT_FALSE(service_->IsCurrentContext(&a, epoch - 1));
  EXPECT_FALSE(service_->IsCurrentContext(nullptr, epoch));

  service_->RequestResync();
  EXPECT_TRUE(service_->resync_needed());
  EXPECT_TRUE(service_->focus_report_pending());
  EXPECT_FALSE(service_->IsCurrentContext(&a, epoch));
  service_->UpdateInputScope(&a);
  ASSERT_TRUE(service_->IsCurrentContext(&a, service_->focus_epoch()));

  sim::SimContext& secret = open_field(u"pw", {tsf::IS_PASSWORD});
  EXPECT_TRUE(service_->in_private_field());
  EXPECT_FALSE(service_->IsCurrentContext(&secret, service_->focus_epoch()));
  // Another context than the focused one is never curren
  EXPECT_FALSE(service_->IsCurrentContext(&a, service_->focus_epoch()));
}

TEST_F(FocusReportTest, AServiceThatCannotBeReachedStopsTheReportWithNothingSent) {
  make_profile_active();
  fake_.reset();
  recorder_ = nullptr;
  start();
  ASSERT_TRUE(service_->profile_active());
  (void)open(u"ab");
  EXPECT_TRUE(service_->focus_report_pending());
  EXPECT_TRUE(service_->resync_needed());
  EXPECT_FALSE(service_->has_focus());
  EXPECT_FALSE(service_->pipe().is_connected());
  EXPECT_FALSE(logged("焦点变化"));
}

}  // namespace
}  // namespace tavn::tip
