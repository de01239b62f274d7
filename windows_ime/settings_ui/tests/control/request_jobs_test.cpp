// SPDX-License-Identifier: Apache-2.0
// The control requests of the jobs against the scripted service over the real conversation: each
// operation with each kind of reply, the actions on the wire, and which unexpected replies are
// logged.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control/control_reply.h"
#include "control/offline_jobs.h"
#include "control/request_jobs.h"
#include "link/reply_dump.h"
#include "loopback_route.h"

namespace tavn::settings_control {
namespace {

namespace act = control_action;
using Kind = JobEventKind;

// One record serves both as the scripted reply and as the expected status. The tests compare it by
// value, so a field set here has to survive the trip over the wire.
OfflineSnapshot ready_snapshot() {
  OfflineSnapshot snapshot;
  snapshot.state = OfflineState::ready;
  snapshot.enabled = true;
  snapshot.langs = {LangStatus{"mvf", OcrAvailability::ready, 0, true}};
  snapshot.version = "3";
  return snapshot;
}

// The replies every operation meets; nothing: no service listens.
struct Reply {
  // Goes into the trace of each pass, so a failure names the reply that caused it.
  const char* name;
  std::optional<Response> response;
};
// The order is part of the contract. Each Operation lists its outcomes by the same index,
// kResultOk points into the array, and the whole-reply test picks rows 0, 2, 4, 6 and 7 by number.
// A row put in the middle shifts all of these.
const std::array<Reply, 8> kReplies = {{
    {"ack ok", Response{response::ControlAck{true, "", std::nullopt, std::nullopt}}},
    {"ack ok with a message", Response{response::ControlAck{true, "已切换", std::nullopt, std::nullopt}}},
    {"ack refused", Response{response::ControlAck{false, "不行", std::nullopt, std::nullopt}}},
    {"ack refused silently", Response{response::ControlAck{false, "", std::nullopt, std::nullopt}}},
    {"result ok", Response{response::ControlResult{true, "", ready_snapshot(), "识别", "cloud", "https://u"}}},
    {"result refused", Response{response::ControlResult{false, "拒绝", std::nullopt, std::nullopt, "", ""}}},
    {"another kind", Response{response::Ack{}}},
    {"no service", std::nullopt},
}};
// Counted from zero: the four acks take 0 to 3, so the accepted result is 4. It is the one row
// whose reply carries a status record.
constexpr std::size_t kResultOk = 4;

// Markers, not real messages. The wording comes from the message table, so expected_text looks it
// up when a row is checked and the rows stay free of it.
constexpr const char* kBad = "<bad reply>";
constexpr const char* kDown = "<connect failed>";

// What an operation ends with: the event's kind, its message (OfflineEnabled: the result's
// error, or "<record>"), and whether the reply was logged.
struct Outcome {
  Kind kind;
  std::string text;
  // False unless a row says otherwise, so just the replies that must leave a warning spell it out.
  bool logged = false;
};

// One operation with what it must put on the wire and how it must end for each reply. The job runs
// anew against route() for every reply, so run must not depend on an earlier pass.
struct Operation {
  const char* name;
  std::function<JobEvent(const ControlRoute&)> run;
  ControlAction sent;
  // The size follows kReplies, but a shorter list still compiles and the missing outcomes are then
  // value-initialised. Whoever adds a reply has to add an outcome to each operation as well.
  std::array<Outcome, kReplies.size()> outcomes;
};

class RequestJobsTest : public testing::LoopbackRouteTest {
 protected:
  // Replaces a marker only when the whole text equals it; any other text, such as a service's own
  // refusal, is expected word for word.
  std::string expected_text(const std::string& text) const {
    if (text == kBad) return text_of("msg.ctl.bad_reply");
    if (text == kDown) return text_of("msg.ctl.connect_failed");
    return text;
  }
  // OfflineEnabled keeps its outcome in result and not in the event's message, so the text is
  // taken from there. Success becomes "<record>", which tells it from an empty error; the record
  // itself is compared later in the loop.
  static std::string text_of_event(const JobEvent& event) {
    if (const auto* enabled = std::get_if<job_event::OfflineEnabled>(&event.payload)) {
      return enabled->result ? "<record>" : enabled->result.error();
    }
    return event.message;
  }
};

// Runs eight operations against eight replies, 64 passes in all, each with its own scripted
// service state and an emptied log.
TEST_F(RequestJobsTest, EachOperationTurnsEachReplyIntoItsEvent) {
  const std::vector<std::filesystem::path> paths = {"/home/u/a.png", "/home/u/b c.pdf"};
  // Used both as the job's argument and as the expected action, so each flag must arrive as it was
  // given. The mix of true and false makes some swapped flags show.
  const act::CloudRestore restore{"mvf", true, true, false, true};
  const Outcome done{Kind::Done, ""};
  // The rows differ in what they do with the same reply. The first three drop the message of an
  // accepted ack and do not log a wrong kind, while language and restore pass the message on and
  // log it. For "offline enable" an accepted ack is still a bad reply, because it brings no status
  // record, yet only another kind of response is logged there.
  const Operation operations[] = {
      {"batch OCR import",
       [&](const ControlRoute& r) { return batch_ocr_import_job(r, paths, 77); },
       act::ImportBatchOcrFiles{77, paths},
       {{done, done, {Kind::Done, "不行"}, done, {Kind::Done, kBad}, {Kind::Done, kBad}, {Kind::Done, kBad},
         {Kind::Done, kDown}}}},
      {"batch OCR window",
       [](const ControlRoute& r) { return open_batch_ocr_job(r); },
       act::OpenBatchOcr{},
       {{done, done, {Kind::Done, "不行"}, done, {Kind::Done, kBad}, {Kind::Done, kBad}, {Kind::Done, kBad},
         {Kind::Done, kDown}}}},
      {"writing tool",
       [](const ControlRoute& r) { return open_writing_tool_job(r); },
       act::OpenWritingTool{},
       {{done, done, {Kind::Done, "不行"}, done, {Kind::Done, kBad}, {Kind::Done, kBad}, {Kind::Done, kBad},
         {Kind::Done, kDown}}}},
      {"language",
       [](const ControlRoute& r) { return activate_language_job(r, Language::MnCyrl); },
       act::ActivateLang{"mn_cyrl"},
       {{done, {Kind::Done, "已切换"}, {Kind::Done, "不行"}, done, {Kind::Done, kBad, true},
         {Kind::Done, kBad, true}, {Kind::Done, kBad, true}, {Kind::Done, kDown}}}},
      {"restore",
       [&](const ControlRoute& r) { return restore_job(r, restore); },
       restore,
       {{{Kind::AccountChanged, ""}, {Kind::AccountChanged, "已切换"}, {Kind::Done, "不行"}, done,
         {Kind::Done, kBad, true}, {Kind::Done, kBad, true}, {Kind::Done, kBad, true}, {Kind::Done, kDown}}}},
      {"offline action",
       [](const ControlRoute& r) { return offline_action_job(r, act::OfflineDeletePackages{}, "deleted", 5); },
       act::OfflineDeletePackages{},
       {{{Kind::OfflineStatusLoaded, "deleted"}, {Kind::OfflineStatusLoaded, "已切换"},
         {Kind::OfflineStatusLoaded, "不行"}, {Kind::OfflineStatusLoaded, ""}, {Kind::OfflineStatusLoaded, "deleted"},
         {Kind::OfflineStatusLoaded, "拒绝"}, {Kind::OfflineStatusLoaded, kBad, true},
         {Kind::OfflineStatusLoaded, kDown}}}},
      {"offline status",
       [](const ControlRoute& r) { return offline_status_request(r, 5, false, true); },
       act::OfflineStatus{false},
       {{{Kind::OfflineStatusLoaded, ""}, {Kind::OfflineStatusLoaded, ""}, {Kind::OfflineStatusLoaded, "不行"},
         {Kind::OfflineStatusLoaded, ""}, {Kind::OfflineStatusLoaded, ""}, {Kind::OfflineStatusLoaded, "拒绝"},
         {Kind::OfflineStatusLoaded, kBad, true}, {Kind::OfflineStatusLoaded, kDown}}}},
      {"offline enable",
       [](const ControlRoute& r) { return offline_enable_job(r, "https://api", 5, 77, Language::Mvf); },
       act::OfflineSetEnabled{true},
       {{{Kind::OfflineEnabled, kBad}, {Kind::OfflineEnabled, kBad}, {Kind::OfflineEnabled, "不行"},
         {Kind::OfflineEnabled, ""}, {Kind::OfflineEnabled, "<record>"}, {Kind::OfflineEnabled, "拒绝"},
         {Kind::OfflineEnabled, kBad, true}, {Kind::OfflineEnabled, kDown}}}},
  };
  for (const Operation& operation : operations) {
    for (std::size_t r = 0; r < kReplies.size(); ++r) {
      SCOPED_TRACE(std::string(operation.name) + ", " + kReplies[r].name);
      // The log belongs to the fixture and lives through all passes; without this a warning of one
      // pass would be counted in the next.
      log_.clear();
      if (kReplies[r].response) {
        serve(*kReplies[r].response);
      } else {
        stop_serving();
      }
      const JobEvent event = operation.run(route());
      const Outcome& expected = operation.outcomes[r];
      EXPECT_EQ(event.kind(), expected.kind);
      EXPECT_EQ(text_of_event(event), expected_text(expected.text));
      // Without a service there is nobody to record an action, so the wire is checked only when a
      // reply was scripted.
      if (kReplies[r].response) {
        // Comparing the whole list also proves that the request went out exactly once.
        EXPECT_EQ(control_actions(), std::vector<ControlAction>{operation.sent});
      }
      // Reading the response below is valid because no row marks the "no service" outcome as
      // logged; a row that did would dereference an empty optional.
      if (expected.logged) {
        EXPECT_EQ(warnings(), std::vector<std::string>{"控制面应答异常：" +
                                                       settings_link::reply_debug_dump(*kReplies[r].response)});
      } else {
        EXPECT_TRUE(warnings().empty());
      }
      // The status record travels only in a result that carries one.
      if (const auto* loaded = std::get_if<job_event::OfflineStatusLoaded>(&event.payload)) {
        // The 5 is the request number the offline rows pass in; it has to come back so that the
        // page can match the answer to its question.
        EXPECT_EQ(loaded->request, 5u);
        EXPECT_TRUE(loaded->final);
        // The accepted result alone yields a record. Acks, refusals, a wrong kind and a lost
        // connection must leave it empty, not default-filled.
        EXPECT_EQ(loaded->status, r == kResultOk ? std::optional(ready_snapshot()) : std::nullopt);
      }
      if (const auto* enabled = std::get_if<job_event::OfflineEnabled>(&event.payload)) {
        // Even a failure leaves the event's message empty here, since its text travels in result.
        EXPECT_TRUE(event.message.empty());
        EXPECT_EQ(enabled->api_base, "https://api");
        EXPECT_EQ(enabled->request, 5u);
        EXPECT_EQ(enabled->account_id, 77u);
        EXPECT_EQ(enabled->language, Language::Mvf);
        // A missing record is not overlooked by this condition: the text check above already
        // requires "<record>" for the accepted result and an error for the others.
        if (enabled->result) {
          EXPECT_EQ(*enabled->result, ready_snapshot());
        }
      }
    }
  }
}

// A refusal by the service is a normal value with ok false and its message. The error side is left
// for a reply of the wrong kind and for a failed connection.
TEST_F(RequestJobsTest, AControlRequestGivesTheWholeReply) {
  // The expected fields run ok, message, text, source, address, status. Absent values are not
  // treated alike: a missing text becomes an empty string, while an empty address becomes nullopt.
  const std::vector<std::pair<Reply, std::expected<ControlReply, std::string>>> cases = {
      {kReplies[0], ControlReply{true, "", "", "", std::nullopt, std::nullopt}},
      {kReplies[2], ControlReply{false, "不行", "", "", std::nullopt, std::nullopt}},
      // The ack's status is not carried.
      {Reply{"ack with a status", Response{response::ControlAck{true, "m", ServiceStatus{"b", 1, 0, {}, {}, false, 1},
                                                                std::nullopt}}},
       ControlReply{true, "m", "", "", std::nullopt, std::nullopt}},
      {kReplies[4], ControlReply{true, "", "识别", "cloud", "https://u", ready_snapshot()}},
      {Reply{"result without a text or address",
             Response{response::ControlResult{true, "", std::nullopt, std::nullopt, "local", ""}}},
       ControlReply{true, "", "", "local", std::nullopt, std::nullopt}},
      {kReplies[6], std::unexpected(text_of("msg.ctl.bad_reply"))},
      {kReplies[7], std::unexpected(text_of("msg.ctl.connect_failed"))},
  };
  for (const auto& [reply, expected] : cases) {
    SCOPED_TRACE(reply.name);
    log_.clear();
    if (reply.response) {
      serve(*reply.response);
    } else {
      stop_serving();
    }
    EXPECT_EQ(control_request_job(route(), act::Translate{"你好", "zh", "en"}), expected);
    // Only the plain Ack is a wrong kind here, so it alone leaves a warning. The response is
    // tested first because holds_alternative needs a value to look at.
    EXPECT_EQ(warnings().size(), reply.response && std::holds_alternative<response::Ack>(*reply.response) ? 1u : 0u);
  }
}

// Compares the raw JSON, since the decoded action could not show whether the refresh key was left
// out or sent as false.
TEST_F(RequestJobsTest, TheOfflineStatusAsksForALookUpOnlyWhenItWantsOne) {
  serve(Response{response::ControlResult{true, "", ready_snapshot(), std::nullopt, "", ""}});
  (void)offline_status_request(route(), 1, false, true);
  (void)offline_status_request(route(), 2, true, true);
  // The first request omits refresh altogether and the second carries it as true, in the order of
  // the calls.
  EXPECT_EQ(control_payloads(), (std::vector<std::string>{R"({"t":"Control","action":{"a":"OfflineStatus"}})",
                                                          R"({"t":"Control","action":{"a":"OfflineStatus","refresh":true}})"}));
}

TEST_F(RequestJobsTest, ARefreshingStatusJobPostsTheKnownStatusFirstAndFinishesWithTheLookUp) {
  struct Posted {
    // Taken from the event's payload, while finishes is the separate argument of the post
    // callback; the test wants both to agree.
    bool final;
    bool finishes;
  };
  for (const bool refresh : {true, false}) {
    SCOPED_TRACE(refresh ? "refresh" : "no refresh");
    // Served again for each pass, and the action list checked below holds only the requests of
    // that pass.
    serve(Response{response::ControlResult{true, "", ready_snapshot(), std::nullopt, "", ""}});
    std::vector<Posted> posted;
    // The callback collects into a local by reference, which works because the job has posted
    // everything by the time it returns.
    offline_status_job(route(), [&](JobEvent event, bool finishes) {
      const auto& loaded = std::get<job_event::OfflineStatusLoaded>(event.payload);
      EXPECT_EQ(loaded.request, 9u);
      EXPECT_EQ(loaded.status, ready_snapshot());
      posted.push_back({loaded.final, finishes});
    }, 9, refresh);
    // The quick question without a look-up always comes first; the refreshing one is added after
    // it and never replaces it.
    std::vector<ControlAction> expected_actions{act::OfflineStatus{false}};
    if (refresh) expected_actions.push_back(act::OfflineStatus{true});
    EXPECT_EQ(control_actions(), expected_actions);
    // Must hold before the loop, which would otherwise pass on an empty list without checking
    // anything.
    ASSERT_EQ(posted.size(), refresh ? 2u : 1u);
    for (std::size_t i = 0; i < posted.size(); ++i) {
      // With refresh the two posts are marked false, then true; without it the single post is
      // already the last one. An early true would end the job before the look-up is delivered.
      const bool last = i + 1 == posted.size();
      EXPECT_EQ(posted[i].final, last);
      EXPECT_EQ(posted[i].finishes, last);
    }
  }
}

TEST_F(RequestJobsTest, TheWritingToolsOwnSenderJudgesAsTheAckRequest) {
  for (const Reply& reply : kReplies) {
    SCOPED_TRACE(reply.name);
    if (reply.response) {
      serve(*reply.response);
    } else {
      stop_serving();
    }
    // Both sides send their own request to the same scripted reply, so the two judgements are
    // compared directly and no expected text is needed.
    EXPECT_EQ(open_writing_tool(route()), control_ack_request(route(), act::OpenWritingTool{}));
  }
  // Checked once after all replies, with no clearing between them: even the wrong kind of
  // response, which control_request_job logs, must stay silent on this path.
  EXPECT_TRUE(warnings().empty());
}

}  // namespace
}  // namespace tavn::settings_control
