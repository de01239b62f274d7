// SPDX-License-Identifier: Apache-2.0
// The input channel's requests that do not type: the caret report and the candidate width, the
// input language setting, profile changes and the status bar, the host's commit confirmations
// with the give-up of one that never comes, and focus changes.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../session/session_fixture.h"
#include "input_channel/focus_change.h"
#include "session/caret_rect.h"
#include "session/commit_applied.h"
#include "session/commit_tokens.h"
#include "session/profile_requests.h"
#include "session/session_requests.h"
#include "shared_state/ui_handle.h"

namespace tavn {
namespace {

using testdata::SessionTest;

class FixedMonitors final : public MonitorWorkAreas {
 public:
  std::optional<WorkArea> nearest_work_area(std::int32_t, std::int32_t) override { return area; }
  std::optional<WorkArea> area;
};

Utf16Text utf16(std::u16string_view text) { return Utf16Text(text.begin(), text.end()); }

bool is_ack(const Response& response) { return std::holds_alternative<response::Ack>(response); }

SessionRow row_of(std::string text) {
  SessionRow row;
  row.cand.text = std::move(text);
  return row;
}

class InputRequestsTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    context_->monitors = monitors_;
  }
  std::unique_ptr<InputSession> owned_session(std::uint64_t connection = 1) {
    auto session = make_session(connection);
    session->session_id = "s" + std::to_string(connection);
    context_->hub->register_input_session(connection, session->session_id, 1);
    context_->hub->activate_event_session(connection);
    session->monotonic_clock = [this] { return now_; };
    return session;
  }
  // A commit of the text sent and waiting for the host.
  std::uint64_t send_commit(InputSession& session, std::string text, std::nullptr_t = nullptr) {
    KeyOutcome outcome = eaten_outcome();
    outcome.commit_text = std::move(text);
    const Response answer = stamp_commit_token(session, std::move(outcome));
    return *std::get<response::KeyResponse>(answer).commit_token;
  }
  std::vector<ServerEvent> queued_events(std::uint64_t connection) {
    std::vector<ServerEvent> events;
    while (auto event = context_->hub->wait_session_event(connection, EventHub::Clock::now())) {
      events.push_back(std::move(*event));
    }
    return events;
  }
  std::size_t warn_count(std::string_view text) {
    std::size_t n = 0;
    for (const std::string& line : log_.lines(LogLevel::Warn)) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }
  UiPendingState ui_state() { return **context_->ui->state.lock(); }

  std::shared_ptr<FixedMonitors> monitors_ = std::make_shared<FixedMonitors>();
  std::uint64_t now_ = 1'000'000'000'000;
};

TEST(CandidateWidth, IsTheWorkAreaInDipsLessAMarginWithinItsBounds) {
  struct Case {
    std::optional<std::int32_t> area;
    std::uint32_t dpi;
    float width;
  };
  const Case cases[] = {
      {1920, 0, 900.0F},  // 1912, clamped
      {1920, 192, 900.0F},  // 952, clamped
      {300, 96, 292.0F},
      {300, 0, 292.0F},     // no DPI: 100 %
      {300, 24, 592.0F},    // below 48 DPI counts as 48
      {40, 96, 48.0F},      // never narrower than 48
      {std::nullopt, 96, 900.0F},  // unknown monitor: 4096
      {std::nullopt, 960, 401.6F},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(candidate_width_for(c.area, c.dpi), c.width) << c.area.value_or(-1) << " at " << c.dpi;
  }
}

TEST_F(InputRequestsTest, ACaretReportSetsTheWidthFromItsMonitorAndIgnoresChangesUnderHalfAUnit) {
  auto session = owned_session();
  monitors_->area = WorkArea{0, 0, 300, 800};
  EXPECT_TRUE(is_ack(handle_caret_rect(*session, {10, 20, 2, 18, 96, false})));
  EXPECT_FLOAT_EQ(session->max_candidate_width, 292.0F);

  // 0.4 off the new width: kept as it was; 0.5 off: taken.
  session->max_candidate_width = 292.4F;
  handle_caret_rect(*session, {10, 20, 2, 18, 96, false});
  EXPECT_FLOAT_EQ(session->max_candidate_width, 292.4F);
  session->max_candidate_width = 292.5F;
  handle_caret_rect(*session, {10, 20, 2, 18, 96, false});
  EXPECT_FLOAT_EQ(session->max_candidate_width, 292.0F);

  // Headless: no monitor answers, so the width is that of a 4096-pixel area.
  context_->monitors = nullptr;
  handle_caret_rect(*session, {10, 20, 2, 18, 192, false});
  EXPECT_FLOAT_EQ(session->max_candidate_width, 900.0F);
}

TEST_F(InputRequestsTest, ACaretReportIsStoredForTheUiAndRepaintsTheFocusedSession) {
  auto session = owned_session();
  handle_caret_rect(*session, {10, 20, 2, 18, 0, false});
  EXPECT_EQ(ui_state().connection_carets.at(1), (CaretPlacement{10, 20, 2, 18, 96, false}));
  EXPECT_EQ(poster_->count(kUiRepaintMessage), 0u);  // neither shown nor focused

  (*context_->ui->state.lock())->focused_connection = 1;
  session->quirk.caret_fallback = true;
  handle_caret_rect(*session, {30, 40, 2, 18, 144, false});
  EXPECT_EQ(ui_state().connection_carets.at(1), (CaretPlacement{30, 40, 2, 18, 144, true}));
  EXPECT_EQ(poster_->count(kUiRepaintMessage), 1u);
}

TEST_F(InputRequestsTest, ANewWidthAsksAShownListForItsRowsAgain) {
  auto session = owned_session();
  monitors_->area = WorkArea{0, 0, 300, 800};
  // Nothing shown: the counters stay.
  const std::uint64_t generation = session->candidate_generation;
  handle_caret_rect(*session, {0, 0, 1, 1, 96, false});
  EXPECT_EQ(session->candidate_generation, generation);
  EXPECT_FALSE(session->candidates_pending);

  session->candidates = {row_of("a"), row_of("b")};
  const std::uint64_t revision = session->query_revision;
  const auto old_token = session->cancel_token;
  monitors_->area = WorkArea{0, 0, 500, 800};
  handle_caret_rect(*session, {0, 0, 1, 1, 96, false});
  EXPECT_FLOAT_EQ(session->max_candidate_width, 492.0F);
  EXPECT_EQ(session->candidate_generation, generation + 1);
  EXPECT_EQ(session->query_revision, revision + 1);
  EXPECT_TRUE(old_token->cancelled());
  EXPECT_NE(session->cancel_token, old_token);
  EXPECT_TRUE(session->candidates_pending);
  // The same rows are laid out again, not asked for anew.
  EXPECT_FALSE(session->more_requested);
}

TEST_F(InputRequestsTest, InputLanguageAcceptsTheThreeTypedLanguagesAndAnswersTheSetting) {
  auto session = owned_session();
  EXPECT_EQ(std::get<response::InputLanguage>(handle_input_language(*session, {})).lang, "zh");
  EXPECT_EQ(std::get<response::InputLanguage>(handle_input_language(*session, {"mn_cyrl"})).lang, "mn_cyrl");
  EXPECT_EQ(current_settings(*context_->settings)->input_language, "mn_cyrl");
  EXPECT_EQ(std::get<response::InputLanguage>(handle_input_language(*session, {})).lang, "mn_cyrl");
  for (const char* refused : {"bo", "latin", "ZH", ""}) {
    const Response answer = handle_input_language(*session, {std::string(refused)});
    ASSERT_TRUE(std::holds_alternative<response::ControlAck>(answer)) << refused;
    EXPECT_EQ(std::get<response::ControlAck>(answer),
              (response::ControlAck{false, std::string("未知输入语种：") + refused, std::nullopt}));
  }
  EXPECT_EQ(current_settings(*context_->settings)->input_language, "mn_cyrl");
}

TEST_F(InputRequestsTest, AProfileOfALanguageNoSessionTypesInIsLatin) {
  struct Case {
    const char* lang;
    bool native_mode;
    Language language;
  };
  const Case cases[] = {
      {"bo", true, Language::Latin},      {"ug", true, Language::Latin},     {"kk_arab", true, Language::Latin},
      {"mvf", true, Language::Mvf},       {"mn_cyrl", true, Language::MnCyrl}, {"zh", true, Language::Zh},
      {"zh", false, Language::Latin},     {"latin", true, Language::Latin},
  };
  for (const Case& c : cases) {
    auto session = owned_session(7);
    EXPECT_TRUE(is_ack(handle_profile_changed(*session, {c.lang, c.native_mode})));
    EXPECT_EQ(session->language, c.language) << c.lang;
    EXPECT_EQ(session->language_rules, &language_rules_for(c.language)) << c.lang;
    EXPECT_EQ(session->rule_tables != nullptr, c.language != Language::Latin) << c.lang;
    EXPECT_EQ(ui_state().connection_languages.at(7), c.language) << c.lang;
    EXPECT_EQ(ui_state().connection_native.at(7), profile_language_of(c.lang) != Language::Latin) << c.lang;
  }
}

TEST_F(InputRequestsTest, TheSameProfileAgainChangesNothing) {
  auto session = owned_session();
  handle_profile_changed(*session, {"mvf", true});
  session->composing = "abc";
  session->shift_press_at = 5;
  handle_profile_changed(*session, {"mvf", true});
  EXPECT_EQ(session->composing, "abc");
  EXPECT_EQ(session->shift_press_at, 5u);
  // Another mode of the same language does switch.
  handle_profile_changed(*session, {"mvf", false});
  EXPECT_EQ(session->composing, "");
  EXPECT_EQ(session->shift_press_at, std::nullopt);
  EXPECT_EQ(session->language, Language::Latin);
}

TEST_F(InputRequestsTest, ALatinProfileLeavesTheStatusBar) {
  auto session = owned_session();
  {
    auto state = context_->ui->state.lock();
    (*state)->focused_connection = 1;
    (*state)->connection_host_windows[1] = 0x42;
  }
  handle_profile_changed(*session, {"zh", true});
  EXPECT_EQ(ui_state().focused_connection, 1u);
  EXPECT_EQ(ui_state().last_native_connection, 1u);
  handle_profile_changed(*session, {"bo", true});
  EXPECT_EQ(ui_state().focused_connection, std::nullopt);
  EXPECT_FALSE(ui_state().connection_host_windows.contains(1));
  EXPECT_FALSE(ui_state().connection_native.at(1));
}

TEST_F(InputRequestsTest, TheProfileAStatusBarActivationAskedForSettlesItAndItsQueuedEvents) {
  auto session = owned_session();
  {
    auto state = context_->ui->state.lock();
    (*state)->focused_connection = 1;
    (*state)->activation_target = std::pair(std::uint64_t{1}, Language::Mvf);
  }
  context_->hub->push_session_event(1, ServerEvent{server_event::ActivateLang{"mvf"}});
  context_->hub->push_session_event(1, ServerEvent{server_event::InputReady{3}});
  handle_profile_changed(*session, {"mvf", true});
  EXPECT_EQ(ui_state().activation_target, std::nullopt);
  const auto events = queued_events(1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], ServerEvent{server_event::InputReady{3}});
}

TEST_F(InputRequestsTest, ASessionBecomingNativeGetsTheActivationWaitingForIt) {
  auto session = owned_session();
  {
    auto state = context_->ui->state.lock();
    (*state)->focused_connection = 1;
    (*state)->activation_target = std::pair(std::uint64_t{1}, Language::Zh);
  }
  handle_profile_changed(*session, {"mvf", true});
  EXPECT_EQ(queued_events(1), (std::vector<ServerEvent>{server_event::ActivateLang{"zh"}}));
  // Already native: nothing is delivered again.
  handle_profile_changed(*session, {"mn_cyrl", true});
  EXPECT_TRUE(queued_events(1).empty());
}

TEST_F(InputRequestsTest, AMismatchedReadBackWarnsOnce) {
  auto session = owned_session();
  const std::uint64_t good = send_commit(*session, "你好");
  EXPECT_TRUE(is_ack(handle_commit_applied(*session, {good, true, true, AppliedCommit{utf16(u"你好"), std::nullopt}})));
  EXPECT_TRUE(session->pending_commits.empty());
  EXPECT_EQ(warn_count(kHostReadBackMismatch), 0u);

  const std::uint64_t bad = send_commit(*session, "你好");
  handle_commit_applied(*session, {bad, true, true, AppliedCommit{utf16(u"你妤"), std::nullopt}});
  EXPECT_EQ(warn_count(kHostReadBackMismatch), 1u);
  EXPECT_EQ(log_.lines(LogLevel::Warn).at(0), "#1 宿主回读与待提交文本/UTF-16目标不符，未接受学习事件");

  // The token is spent: a second report of it changes nothing and logs nothing.
  handle_commit_applied(*session, {bad, true, true, AppliedCommit{utf16(u"你妤"), std::nullopt}});
  EXPECT_EQ(warn_count(kHostReadBackMismatch), 1u);
}

TEST_F(InputRequestsTest, ACommitTheHostCouldNotApplyPutsTheCompositionBack) {
  auto session = owned_session();
  session->composing = "nihao";
  session->undo_copy = std::make_shared<const SessionComposition>(static_cast<const SessionComposition&>(*session));
  session->composing.clear();
  const std::uint64_t token = send_commit(*session, "你好", nullptr);
  const auto running = session->cancel_token;
  handle_commit_applied(*session, {token, false, true, std::nullopt});
  EXPECT_EQ(session->composing, "nihao");
  EXPECT_TRUE(running->cancelled());
  EXPECT_NE(session->cancel_token, running);
  EXPECT_EQ(warn_count(kHostReadBackMismatch), 0u);

  // Without a saved composition, or when input does not go on, the failure is logged.
  handle_commit_applied(*session, {send_commit(*session, "x", nullptr), false, true, std::nullopt});
  EXPECT_EQ(warn_count(kHostReadBackMismatch), 1u);
  session->composing = "ab";
  handle_commit_applied(*session, {send_commit(*session, "y", nullptr), false, false, std::nullopt});
  EXPECT_EQ(warn_count(kHostReadBackMismatch), 2u);
  EXPECT_EQ(session->composing, "");  // input ended: the composition starts over
}

TEST_F(InputRequestsTest, HeldKeysAreLetGoWhenTheLastCommitIsConfirmed) {
  auto session = owned_session();
  session->bind_generation = 9;
  const std::uint64_t first = send_commit(*session, "a", nullptr);
  const std::uint64_t second = send_commit(*session, "b", nullptr);
  session->pending_input.emplace();
  handle_commit_applied(*session, {first, true, true, AppliedCommit{utf16(u"a"), std::nullopt}});
  EXPECT_TRUE(queued_events(1).empty());  // the second is still unconfirmed
  handle_commit_applied(*session, {second, true, true, AppliedCommit{utf16(u"b"), std::nullopt}});
  EXPECT_EQ(queued_events(1), (std::vector<ServerEvent>{server_event::InputReady{9}}));
}

TEST_F(InputRequestsTest, ACommitUnconfirmedForThreeSecondsIsGivenUpAtTheNextRequest) {
  auto session = owned_session();
  session->bind_generation = 4;
  const std::uint64_t token = send_commit(*session, "a");
  session->host_key_token = token;
  session->pending_input.emplace();

  now_ += 2'999'000'000;
  give_up_unconfirmed_commits(*session);
  EXPECT_EQ(session->pending_commits.size(), 1u);
  EXPECT_TRUE(queued_events(1).empty());

  now_ += 1'000'000;
  give_up_unconfirmed_commits(*session);
  EXPECT_TRUE(session->pending_commits.empty());
  EXPECT_EQ(session->host_key_token, std::nullopt);
  EXPECT_EQ(warn_count(kCommitConfirmationTimedOut), 1u);
  EXPECT_EQ(log_.lines(LogLevel::Warn).at(0), "#1 提交确认超时，放弃学习事件");
  EXPECT_EQ(queued_events(1), (std::vector<ServerEvent>{server_event::InputReady{4}}));

  // Nothing left to give up: no second line; the late confirmation is an unknown token.
  give_up_unconfirmed_commits(*session);
  handle_commit_applied(*session, {token, true, true, AppliedCommit{utf16(u"b"), std::nullopt}});
  EXPECT_EQ(warn_count(kCommitConfirmationTimedOut), 1u);
  EXPECT_EQ(warn_count(kHostReadBackMismatch), 0u);
}

TEST_F(InputRequestsTest, OnlyTheStaleCommitIsGivenUpAndKeysStayHeldForTheOthers) {
  auto session = owned_session();
  const std::uint64_t old = send_commit(*session, "a", nullptr);
  now_ += 2'000'000'000;
  const std::uint64_t recent = send_commit(*session, "b", nullptr);
  session->pending_input.emplace();
  now_ += 1'000'000'000;
  give_up_unconfirmed_commits(*session);
  EXPECT_FALSE(session->pending_commits.contains(old));
  EXPECT_TRUE(session->pending_commits.contains(recent));
  EXPECT_TRUE(queued_events(1).empty());
}

TEST_F(InputRequestsTest, FocusMirrorsTheHostTextAndStartsOver) {
  auto session = owned_session();
  session->language_rules = &language_rules_for(Language::Zh);
  session->composing = "abc";
  session->pending_input.emplace();
  session->shift_press_at = 3;
  (*context_->ui->state.lock())->connection_host_windows[1] = 5;

  request::FocusChanged focus;
  focus.host_window = 0x77;
  focus.host_utf16 = utf16(u"第一行\r\n今天天气很好");
  focus.focused = true;
  EXPECT_TRUE(is_ack(handle_focus_changed(*session, focus)));
  EXPECT_EQ(session->composing, "");
  EXPECT_FALSE(session->pending_input);
  EXPECT_EQ(session->shift_press_at, std::nullopt);
  EXPECT_EQ(session->word_buffer, "今天天气很好");
  EXPECT_EQ(session->word_count, 6u);
  EXPECT_EQ(session->recent_text, "今天天气很好");
  ASSERT_TRUE(session->host_context);
  EXPECT_EQ(session->host_context->text, "第一行\r\n今天天气很好");
  EXPECT_FALSE(session->context_texts.empty());
  EXPECT_EQ(ui_state().connection_host_windows.at(1), 0x77u);
  EXPECT_EQ(ui_state().focused_connection, 1u);
  EXPECT_EQ(context_->hub->current_event_session(), 1u);
}

TEST_F(InputRequestsTest, FocusMirrorsOnlyTheHeadOfAShortLineAndNoLongOne) {
  auto session = owned_session();
  request::FocusChanged focus;
  focus.host_utf16 = utf16(u"abcdefghijkl");
  handle_focus_changed(*session, focus);
  EXPECT_EQ(session->word_buffer, "abcdefgh");
  EXPECT_EQ(session->word_count, 12u);
  EXPECT_EQ(session->recent_text, "abcdefghijkl");

  focus.host_utf16 = utf16(std::u16string(59, u'x'));
  handle_focus_changed(*session, focus);
  EXPECT_EQ(session->word_buffer, "xxxxxxxx");
  focus.host_utf16 = utf16(std::u16string(60, u'x'));
  handle_focus_changed(*session, focus);
  EXPECT_EQ(session->word_buffer, std::nullopt);
}

TEST_F(InputRequestsTest, APasswordFieldKeepsNoHostTextAndNoHostWindow) {
  auto session = owned_session();
  (*context_->ui->state.lock())->connection_host_windows[1] = 5;
  request::FocusChanged focus;
  focus.host_window = 0x77;
  focus.in_password = true;
  focus.host_utf16 = utf16(u"secret");
  focus.focused = false;
  handle_focus_changed(*session, focus);
  EXPECT_TRUE(session->in_password_field);
  EXPECT_TRUE(session->password_copy);
  EXPECT_EQ(session->host_context, std::nullopt);
  EXPECT_EQ(session->recent_text, "");
  EXPECT_TRUE(session->context_texts.empty());
  EXPECT_FALSE(ui_state().connection_host_windows.contains(1));

  // Focus lost outside a password field keeps the window the UI knows.
  (*context_->ui->state.lock())->connection_host_windows[1] = 5;
  focus.in_password = false;
  handle_focus_changed(*session, focus);
  EXPECT_FALSE(session->password_copy);
  EXPECT_EQ(ui_state().connection_host_windows.at(1), 5u);
}

TEST_F(InputRequestsTest, AHandedBackKeyIsAwaitedOnlyUntilItsCommitIsConfirmed) {
  auto session = owned_session();
  KeyOutcome outcome;
  outcome.host_key = HostKey{0x25, 0, 0, false};
  const std::uint64_t token =
      *std::get<response::KeyResponse>(stamp_commit_token(*session, std::move(outcome))).commit_token;
  const std::uint64_t other = send_commit(*session, "a", nullptr);
  const auto pending = [&](std::uint64_t asked) {
    return std::get<response::HostKeyPending>(handle_validate_host_key(*session, {asked})).pending;
  };
  EXPECT_TRUE(pending(token));
  EXPECT_FALSE(pending(other));  // unconfirmed, but no key was handed back with it
  handle_commit_applied(*session, {token, true, true, AppliedCommit{}});
  EXPECT_FALSE(pending(token));
  // A stale token equal to nothing pending is not awaited either.
  session->host_key_token = 99;
  EXPECT_FALSE(pending(99));
}

TEST_F(InputRequestsTest, TheUiModeSaysWhoDrawsTheCandidates) {
  auto session = owned_session(3);
  {
    auto state = context_->ui->state.lock();
    (*state)->candidate_view.shown = true;
    (*state)->candidate_view.owner = 3;
  }
  handle_set_ui_mode(*session, {true});
  EXPECT_TRUE(session->host_draws_candidates);
  EXPECT_FALSE(ui_state().candidate_view.shown);
  handle_set_ui_mode(*session, {false});
  EXPECT_FALSE(session->host_draws_candidates);
  EXPECT_EQ(log_.lines(LogLevel::Info),
            (std::vector<std::string>{"#3 候选呈现方：宿主（UILess）", "#3 候选呈现方：自绘候选窗"}));
}

TEST(InputChannelRefusals, PollsAndControlRequestsGetTheirErrors) {
  EXPECT_EQ(std::get<response::Error>(refuse_poll_event()), (response::Error{1, "输入通道不接受事件轮询"}));
  EXPECT_EQ(std::get<response::Error>(refuse_control()), (response::Error{2, "输入通道不接受控制面请求"}));
}

}  // namespace
}  // namespace tavn
