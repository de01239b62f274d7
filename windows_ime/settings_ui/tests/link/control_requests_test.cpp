// SPDX-License-Identifier: Apache-2.0
#include "link/control_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ipc/message_codecs.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_link {
namespace {

namespace act = control_action;

// Runs the senders that turn one control conversation into a status record or a text to show, with
// no service behind them. The fixture's link hands the senders a function that returns a scripted
// outcome and records the pipe, action and reply bound it was given, next to a log sink that keeps
// its lines. A test scripts the outcome, calls a sender, then compares the result, the recorded
// request and the log. Expected texts are English, so they hold while the fixture keeps the
// process language at English.
constexpr std::string_view kPackUnloaded = "Dictionary removed; it will be prepared again the next time it is needed";
constexpr std::string_view kBadReply = "Unexpected reply from the input method service; please try again later";
constexpr std::string_view kSaved = "Personal dictionary saved";

struct LogLine {
  LogLevel level;
  std::string text;
};

class LineLog final : public LogSink {
 public:
  // The text is copied, since a string_view need not outlive the call and the lines are read after
  // the sender has returned.
  void write(LogLevel level, std::string_view text) override { lines.push_back({level, std::string(text)}); }
  std::vector<LogLine> lines;
};

// A service that answers every conversation with the scripted outcome and notes what it was sent.
class ControlSendersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The language belongs to the whole process. Without saving it here and restoring it in
    // TearDown, tests that run later in the same process would stay in English.
    previous_language_ = process_ui_language();
    // In English, so that a text taken from the default table instead would show.
    set_process_ui_language(UiLanguage::En);
  }
  void TearDown() override { set_process_ui_language(previous_language_); }

  // The function captures the fixture and the link points at its log, so a link must not outlive
  // the test. The outcome is returned as a copy: one script answers any number of calls. The three
  // records grow together, so the same index describes the same conversation until a test clears
  // one of them alone.
  ControlLink link() {
    return ControlLink{[this](const std::filesystem::path& pipe, ControlAction action, std::chrono::milliseconds bound) {
                         pipes.push_back(pipe);
                         actions.push_back(std::move(action));
                         bounds.push_back(bound);
                         return outcome;
                       },
                       &log};
  }
  void answer(Response reply) { outcome = std::move(reply); }

  // Starts as a failure, so a test that scripts nothing gets no success by accident.
  ControlOutcome outcome = std::unexpected(ControlFailure{});
  std::vector<std::filesystem::path> pipes;
  std::vector<ControlAction> actions;
  std::vector<std::chrono::milliseconds> bounds;
  LineLog log;
  // Nothing is opened here; the path is just recorded and compared.
  const std::filesystem::path pipe_ = "/run/user/1000/TavnType_1000_v1";

 private:
  UiLanguage previous_language_ = UiLanguage::System;
};

TEST_F(ControlSendersTest, StatusSendsStatusWithItsShortBoundAndGivesTheRecord) {
  const ServiceStatus status{"tavn_service/1.1.99", 10199, 3, {"zh"}, {"mvf"}, false, 2};
  // ok and message are not looked at.
  answer(response::ControlAck{false, "ignored", status, std::nullopt});
  EXPECT_EQ(request_control_status(pipe_, link()), status);
  // Asserted before the indexing below, which would read past the end if nothing had been sent.
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], ControlAction{act::Status{}});
  EXPECT_EQ(bounds[0], kStatusReplyBound);
  EXPECT_EQ(pipes[0], pipe_);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ControlSendersTest, StatusGivesNothingWithoutTheRecordAndLogsNothing) {
  // A missing record, the wrong kind of reply and a failed conversation look the same to the
  // caller. The first entry shows that ok being true does not help when the status is absent.
  const ControlOutcome outcomes[] = {
      Response{response::ControlAck{true, "", std::nullopt, std::nullopt}},
      Response{response::ControlResult{true, "", std::nullopt, std::nullopt, "", ""}},
      Response{response::Ack{}},
      std::unexpected(ControlFailure{ControlFailureKind::timed_out, "no answer"}),
      std::unexpected(ControlFailure{ControlFailureKind::failed, "down"}),
  };
  for (const ControlOutcome& o : outcomes) {
    outcome = o;
    EXPECT_EQ(request_control_status(pipe_, link()), std::nullopt);
  }
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ControlSendersTest, UnloadingAPackSendsItsCodeAndConfirms) {
  answer(response::ControlAck{true, "", std::nullopt, std::nullopt});
  auto text = unload_language_pack(pipe_, Language::MnCyrl, link());
  // gtest evaluates the streamed part just when the assertion fails, so error() is not called on a
  // result that holds a value.
  ASSERT_TRUE(text.has_value()) << text.error();
  EXPECT_EQ(*text, kPackUnloaded);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(bounds[0], kActionReplyBound);
  std::string wire;
  // Encoding the recorded action pins the exact JSON, field order included, which a comparison of
  // two ControlAction values would not notice.
  ASSERT_TRUE(serialize_request(request::Control{actions[0]}, wire).has_value());
  EXPECT_EQ(wire, R"({"t":"Control","action":{"a":"RemovePack","lang":"mn_cyrl"}})");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ControlSendersTest, EachLanguageUnloadsItsOwnCode) {
  answer(response::ControlAck{true, "", std::nullopt, std::nullopt});
  const std::pair<Language, std::string> codes[] = {
      {Language::Bo, "bo"}, {Language::Mvf, "mvf"},     {Language::MnCyrl, "mn_cyrl"}, {Language::Ug, "ug"},
      {Language::KkArab, "kk_arab"}, {Language::Zh, "zh"}, {Language::Latin, "latin"}};
  for (const auto& [language, code] : codes) {
    // The fixture lives through the whole loop, so the size check below counts this language's
    // request alone.
    actions.clear();
    ASSERT_TRUE(unload_language_pack(pipe_, language, link()).has_value());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], ControlAction{act::RemovePack{code}});
  }
}

TEST_F(ControlSendersTest, ARefusalIsTheServicesMessageUnchanged) {
  // Differs from the successful unload in ok alone: with true the message is replaced by the
  // catalog text, with false it becomes the error.
  answer(response::ControlAck{false, "m", std::nullopt, std::nullopt});
  auto text = unload_language_pack(pipe_, Language::Zh, link());
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error(), "m");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ControlSendersTest, AFailedConversationGivesItsText) {
  outcome = std::unexpected(ControlFailure{ControlFailureKind::failed, "Could not reach"});
  auto text = send_control_with_toast(pipe_, act::FlushUserModels{}, "msg.ctl.user_model_saved", link());
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error(), "Could not reach");
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(ControlSendersTest, TheSuccessTextIsTheCallersKeyInTheCurrentLanguage) {
  answer(response::ControlAck{true, "用户模型已落盘", std::nullopt, std::nullopt});
  // The ack carries a Chinese message and the result is the English catalog text, so on success
  // the service's own wording is dropped.
  auto text = send_control_with_toast(pipe_, act::FlushUserModels{}, "msg.ctl.user_model_saved", link());
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, kSaved);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], ControlAction{act::FlushUserModels{}});
}

TEST_F(ControlSendersTest, AnotherReplyIsLoggedOnceAndGivesTheBadReplyText) {
  // Ack is a different record from ControlAck, so it cannot confirm a control action.
  answer(response::Ack{});
  auto text = send_control_with_toast(pipe_, act::Reload{}, "msg.ctl.service_reloaded", link());
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error(), kBadReply);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Warn);
  // The log line keeps its Chinese wording although the process language is English; the text
  // given to the caller follows the language.
  EXPECT_EQ(log.lines[0].text, "控制面应答异常：Ack");
}

TEST_F(ControlSendersTest, TheLoggedReplyCarriesNoUserText) {
  // A dictionary action answered with a result record that holds a recognised text.
  answer(response::ControlResult{true, "", std::nullopt, "SECRET-words", "", ""});
  auto text = send_control_with_toast(pipe_, act::FlushUserModels{}, "msg.ctl.user_model_saved", link());
  ASSERT_FALSE(text.has_value());
  EXPECT_EQ(text.error(), kBadReply);
  ASSERT_EQ(log.lines.size(), 1u);
  // The 12 characters of SECRET-words appear as a byte count. The message, source and url are
  // empty in this reply, so this line does not show how filled ones are logged.
  EXPECT_EQ(log.lines[0].text,
            R"(控制面应答异常：ControlResult { ok: true, message: "", offline: None, text: Some(<12 bytes>), source: "", url: "" })");
}

TEST_F(ControlSendersTest, TheWritingToolJudgesItsReply) {
  struct Case {
    const char* name;
    Response reply;
    // The two refusals differ by record type: a refused ControlAck gives its message "m", while a
    // refused ControlResult gives the bad reply text, so the type is judged before ok.
    std::optional<std::string> failure;  // nothing: it opened
  };
  // The service acknowledges the tool; any other record is an unexpected reply, and the writing
  // tool's sender does not log it.
  const Case cases[] = {
      {"ack", response::ControlAck{true, "", std::nullopt, std::nullopt}, std::nullopt},
      {"ack with a message", response::ControlAck{true, "opened", std::nullopt, std::nullopt}, std::nullopt},
      {"result", response::ControlResult{true, "", std::nullopt, std::nullopt, "", ""}, std::string(kBadReply)},
      {"ack refused", response::ControlAck{false, "m", std::nullopt, std::nullopt}, "m"},
      {"result refused", response::ControlResult{false, "m", std::nullopt, std::nullopt, "", ""}, std::string(kBadReply)},
      {"other", response::Event{server_event::Commit{0, "SECRET"}}, std::string(kBadReply)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    actions.clear();
    answer(c.reply);
    auto opened = open_writing_tool(pipe_, link());
    EXPECT_EQ(opened.has_value(), !c.failure.has_value());
    // The expectation above does not stop the test, so both sides are checked before the error is
    // read; a mismatch then fails this case and the loop goes on.
    if (c.failure && !opened) {
      EXPECT_EQ(opened.error(), *c.failure);
    }
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], ControlAction{act::OpenWritingTool{}});
    // Unlike the actions and log lines, the bounds are not cleared between cases, so the latest
    // one is at the back.
    EXPECT_EQ(bounds.back(), kActionReplyBound);
    EXPECT_TRUE(log.lines.empty());
  }
  // A failed conversation is no Response, so it stands outside the table. Its own text comes
  // through even for a time-out.
  outcome = std::unexpected(ControlFailure{ControlFailureKind::timed_out, "slow"});
  auto opened = open_writing_tool(pipe_, link());
  ASSERT_FALSE(opened.has_value());
  EXPECT_EQ(opened.error(), "slow");
}

TEST_F(ControlSendersTest, AWindowThreadRequestWaitsThreeSecondsAndNamesATimeout) {
  struct Case {
    const char* name;
    // Decides both the bound and the wording. With window_thread a time-out is replaced by the
    // catalog text, while another failure keeps its own; with job even a time-out keeps "Could not
    // reach".
    ReplyWait wait;
    ControlFailure failure;
    std::chrono::milliseconds bound;
    std::string shown;
  };
  const std::string timeout = catalog_text(UiLanguage::En, "msg.ctl.timeout");
  const Case cases[] = {
      {"window, timed out", ReplyWait::window_thread, {ControlFailureKind::timed_out, "Could not reach"},
       kWindowThreadReplyBound, timeout},
      {"window, failed otherwise", ReplyWait::window_thread, {ControlFailureKind::failed, "Could not reach"},
       kWindowThreadReplyBound, "Could not reach"},
      {"job, timed out", ReplyWait::job, {ControlFailureKind::timed_out, "Could not reach"}, kActionReplyBound,
       "Could not reach"},
  };
  // The table takes its expected text from the catalog, so the wording itself is pinned here.
  EXPECT_EQ(timeout, "The input method service did not answer in time");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bounds.clear();
    outcome = std::unexpected(c.failure);
    auto text = send_control_with_toast(pipe_, act::FlushUserModels{}, "msg.ctl.user_model_saved", link(), c.wait);
    ASSERT_FALSE(text.has_value());
    EXPECT_EQ(text.error(), c.shown);
    // The second sender takes the same wait and must choose the same bound and text as the first.
    auto acked = control_ack_request(pipe_, act::Reload{}, link(), c.wait);
    ASSERT_FALSE(acked.has_value());
    EXPECT_EQ(acked.error(), c.shown);
    // Exactly two entries, one per sender, because the bounds were cleared for this case. The
    // outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(bounds, (std::vector<std::chrono::milliseconds>{c.bound, c.bound}));
  }
}

}  // namespace
}  // namespace tavn::settings_link
