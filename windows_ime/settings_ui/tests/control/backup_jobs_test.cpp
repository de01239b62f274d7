// SPDX-License-Identifier: Apache-2.0
// The cloud-backup jobs against tavn-fake-api over loopback TLS with a stored login in the test's
// data folder, and backing up against the scripted service: what each job sends, what it posts for
// each answer, and what offline mode and a missing login keep from being sent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_api_server.h"
#include "control/backup_jobs.h"
#include "link/reply_dump.h"
#include "loopback_route.h"

namespace tavn::settings_control {
namespace {

using settings_model::BackupItem;
using testdata::LoopbackReply;
using Kind = JobEventKind;

// The first record carries all five fields. The second has no sha256 and no deviceId, so reading
// it also shows what absent fields become.
constexpr std::string_view kList =
    R"({"items":[{"lang":"mvf","sha256":"ab","deviceId":"d1","createdAt":"2026-12-27T20:00:00Z","sizeBytes":2621440},)"
    R"({"lang":"zh","createdAt":"2026-12-30T09:15:42Z","sizeBytes":1536}]})";
// kList as the jobs should read it, in the reply's order. The members are language, creation time,
// size, hash and device, and the zh record's two missing fields are empty strings.
const std::vector<BackupItem> kListed = {{"mvf", "2026-12-27T20:00:00Z", 2621440, "ab", "d1"},
                                         {"zh", "2026-12-30T09:15:42Z", 1536, "", ""}};
// Written out rather than looked up, so a changed wording fails here. This text is expected both
// when no login is stored and when the server answers 401.
constexpr std::string_view kSignedOut = "请先登录";
constexpr std::string_view kOffline = "单机模式已开启，联网功能不可用";
constexpr std::string_view kNetwork = "网络连接失败，请检查网络后重试";

// Each test writes canned bodies, a login or scripted replies into the fake API, runs one job
// against base(), and compares the posted event and then the recorded requests. The inherited
// route plays the input method service, which only the backing-up test talks to.
class BackupJobsTest : public testing::LoopbackRouteTest {
 protected:
  // The base comes first because the fake API is built over dir_.
  void SetUp() override {
    LoopbackRouteTest::SetUp();
    api_.emplace(dir_);
  }
  // The reverse of SetUp: the fake API is gone before the base takes down what it was built on.
  void TearDown() override {
    api_.reset();
    LoopbackRouteTest::TearDown();
  }

  testing::FakeApiServer& api() { return *api_; }
  // A new fake API: no canned body, no login, no request seen.
  void fresh_api() {
    // The old server must go before its folders are removed, and the new one is built over their
    // absence. Bodies, logins and scripts set earlier are lost, so a test sets them again after
    // this call.
    api_.reset();
    std::filesystem::remove_all(dir_ / "api");
    std::filesystem::remove_all(dir_ / "data");
    api_.emplace(dir_);
  }
  // Asked of the present server on every call, as fresh_api() puts another one in its place. An
  // address kept from before would name the old one.
  std::string base() const { return api_->base_url(); }

  // The event's kind, message and list (none: not a list).
  struct Posted {
    Kind kind;
    std::string message;
    // None and an empty list differ: a reply without a readable list posts an empty one, while a
    // refused or unsent request posts none.
    std::optional<std::vector<BackupItem>> backups;
    // Compares all three members, so one EXPECT_EQ checks the whole event.
    friend bool operator==(const Posted&, const Posted&) = default;
  };
  // A payload of any other type leaves the list unset, so events such as Done can be compared in
  // the same way.
  static Posted posted(const JobEvent& event) {
    std::optional<std::vector<BackupItem>> backups;
    if (const auto* list = std::get_if<job_event::BackupList>(&event.payload)) backups = list->backups;
    return {event.kind(), event.message, backups};
  }

 private:
  std::optional<testing::FakeApiServer> api_;
};

// Whether a login is stored, offline mode, and scripted replies by "METHOD target".
struct Setting {
  // The defaults are the plain case, so {} is signed in and online with the fake API's own
  // replies, {false} only lacks the login, and {true, true} is signed in but offline.
  bool signed_in = true;
  bool offline = false;
  std::vector<std::pair<std::string, LoopbackReply>> replies{};
};

// This job keeps its failures to itself: the 500 answer's text, the missing login and offline mode
// all give Done with an empty message. A bare array is no failure but a list without records,
// although it holds one element.
TEST_F(BackupJobsTest, TheListJobPostsTheListOrNothingToShow) {
  api().canned("GET", "/api/v1/backup", kList);
  const struct {
    const char* name;
    Setting setting;
    Posted event;
    // The exact requests in order. An empty vector means that the job must stop before it sends
    // anything.
    std::vector<std::string> requests;
  } cases[] = {
      {"signed in", {}, {Kind::BackupList, "", kListed}, {"GET /api/v1/backup"}},
      {"a bare array", {true, false, {{"GET /api/v1/backup", LoopbackReply(200, R"([{"lang":"zh"}])")}}},
       {Kind::BackupList, "", std::vector<BackupItem>{}}, {"GET /api/v1/backup"}},
      {"refused", {true, false, {{"GET /api/v1/backup", LoopbackReply(500, R"({"detail":"忙"})")}}},
       {Kind::Done, "", std::nullopt}, {"GET /api/v1/backup"}},
      {"not signed in", {false}, {Kind::Done, "", std::nullopt}, {}},
      {"offline", {true, true}, {Kind::Done, "", std::nullopt}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting over in each pass keeps request_lines() to this case's own requests. The canned
    // list has to be written after it, since fresh_api() removes the folder.
    fresh_api();
    api().canned("GET", "/api/v1/backup", kList);
    if (c.setting.signed_in) api().sign_in();
    for (const auto& [line, reply] : c.setting.replies) api().script(line, reply);
    // Set in every pass, also to false, so that an offline case does not reach into the next one.
    set_offline_mode_switch(c.setting.offline);
    EXPECT_EQ(posted(backup_list_job(base())), c.event);
    EXPECT_EQ(api().request_lines(), c.requests);
    // Holds for whatever was sent. A case without requests has no pass here and is covered by the
    // comparison above.
    for (const testdata::LoopbackRequest& request : api().requests()) {
      EXPECT_EQ(request.header("authorization"), "Bearer " + std::string(testing::kSignedInToken));
      EXPECT_EQ(request.header("x-tavn-ui-language"), "en");
    }
  }
}

// Unlike the list job, load_backup_list() returns the reason. A missing login and offline mode
// have their own texts, a refusal's detail is passed on word for word, and a 200 answer that is no
// JSON gives the general failure text.
TEST_F(BackupJobsTest, AListThatCannotBeHadSaysWhy) {
  const struct {
    const char* name;
    bool signed_in;
    bool offline;
    std::optional<LoopbackReply> reply;  // none: the fake API's own, a 404 here
    std::string text;
  } cases[] = {
      {"not signed in", false, false, std::nullopt, std::string(kSignedOut)},
      {"offline", true, true, std::nullopt, std::string(kOffline)},
      {"the token refused", true, false, LoopbackReply(401, ""), std::string(kSignedOut)},
      {"a refusal that says why", true, false, LoopbackReply(503, R"({"detail":"维护中"})"), "维护中"},
      {"not found", true, false, std::nullopt, "not found"},
      {"no JSON", true, false, LoopbackReply(200, "<html>"), "操作失败，请重试"},
      {"hung up", true, false, LoopbackReply::hang_up_reply(), std::string(kNetwork)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_api();
    if (c.signed_in) api().sign_in();
    // Without a scripted reply the fake API answers by itself. No list was canned after
    // fresh_api(), so it has none to give, and its "not found" is the expected text.
    if (c.reply) api().script("GET /api/v1/backup", *c.reply);
    set_offline_mode_switch(c.offline);
    const auto list = load_backup_list(base());
    // An ASSERT, because error() may only be read from a result that holds no value.
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error(), c.text);
  }
}

TEST_F(BackupJobsTest, AnApiBaseThatIsNotHttpsIsRefusedBeforeTheTokenIsSent) {
  // With a login stored, the refusal can only come from the address. Without one the text would be
  // kSignedOut, and the scheme check would not be shown.
  api().sign_in();
  for (const char* base : {"http://example.test", "ftp://127.0.0.1"}) {
    SCOPED_TRACE(base);
    const auto list = load_backup_list(base);
    ASSERT_FALSE(list.has_value());
    EXPECT_EQ(list.error(), kNetwork);
    // Posted is given two members, so its list is none: a deletion refused for its address brings
    // no list either.
    EXPECT_EQ(posted(delete_backup_job(base, "deleted", Language::Zh)), (Posted{Kind::Done, std::string(kNetwork)}));
  }
  EXPECT_TRUE(api().requests().empty());
}

// The list is asked for after a refused deletion as well as after a successful one, and the
// message always tells of the deletion. If the list then fails, the event falls back to Done but
// keeps that message.
TEST_F(BackupJobsTest, ADeletionSaysHowItWentThenBringsTheListAgain) {
  // The job is handed its success text and posts it unchanged. After a refusal the server's detail
  // takes its place, as in the 409 case.
  const std::string done = "Cloud backup deleted: Chinese";
  const struct {
    const char* name;
    Setting setting;
    Posted event;
    std::vector<std::string> requests;
  } cases[] = {
      {"deleted", {}, {Kind::BackupList, done, kListed}, {"DELETE /api/v1/backup/zh", "GET /api/v1/backup"}},
      {"deleted without an answer body",
       {true, false, {{"DELETE /api/v1/backup/zh", LoopbackReply(204, "")}}},
       {Kind::BackupList, done, kListed},
       {"DELETE /api/v1/backup/zh", "GET /api/v1/backup"}},
      {"refused", {true, false, {{"DELETE /api/v1/backup/zh", LoopbackReply(409, R"({"detail":"正在备份"})")}}},
       {Kind::BackupList, "正在备份", kListed}, {"DELETE /api/v1/backup/zh", "GET /api/v1/backup"}},
      {"deleted, the list refused", {true, false, {{"GET /api/v1/backup", LoopbackReply(500, "")}}},
       {Kind::Done, done, std::nullopt}, {"DELETE /api/v1/backup/zh", "GET /api/v1/backup"}},
      // Nothing is sent and the kept list stays as it is.
      {"offline", {true, true}, {Kind::Done, std::string(kOffline), std::nullopt}, {}},
      {"not signed in", {false}, {Kind::Done, std::string(kSignedOut), std::nullopt}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_api();
    api().canned("GET", "/api/v1/backup", kList);
    // The usual successful answer. The 204 case replaces it with an empty body, which must count
    // as success too.
    api().canned("DELETE", "/api/v1/backup/zh", R"({"ok":true})");
    if (c.setting.signed_in) api().sign_in();
    for (const auto& [line, reply] : c.setting.replies) api().script(line, reply);
    set_offline_mode_switch(c.setting.offline);
    EXPECT_EQ(posted(delete_backup_job(base(), done, Language::Zh)), c.event);
    EXPECT_EQ(api().request_lines(), c.requests);
    // Both the deletion and the list request after it carry the login, and neither has a body.
    for (const testdata::LoopbackRequest& request : api().requests()) {
      EXPECT_EQ(request.header("authorization"), "Bearer " + std::string(testing::kSignedInToken));
      EXPECT_TRUE(request.body.empty());
    }
  }
}

TEST_F(BackupJobsTest, AHistoryIsItsRowsOrTheOneRowOfItsFailure) {
  // Each record tests one rule. The first has zero bytes, shown as 1 KB, and a time whose fraction
  // and zone are cut off without conversion. The second uses the camel case keys, and 1536 bytes
  // round down to 1 KB. The third has an unusable size_bytes, which still hides the good
  // sizeBytes, so it shows 1 KB and not 4.
  api().canned("GET", "/api/v1/backup/mn_cyrl/history",
               R"({"items":[{"sha256":"a","created_at":"2024-01-01T00:00:00.123+08:00","size_bytes":0},)"
               R"({"sha256":"b","createdAt":"2024-01-02","sizeBytes":1536},)"
               R"({"sha256":"c","created_at":"2024-01-03T00:00:00Z","size_bytes":"x","sizeBytes":4096}]})");
  api().canned("GET", "/api/v1/backup/zh/history", R"({"items":[]})");
  // A bare array has no "items", so its record is not read and the row says that there is no
  // history.
  api().canned("GET", "/api/v1/backup/mvf/history", R"([{"size_bytes":2048}])");
  const std::string cyrillic = catalog_text(UiLanguage::En, "lang.mn_cyrl");
  const struct {
    const char* name;
    bool signed_in;
    bool offline;
    Language language;
    std::vector<std::string> rows;
    // How many requests this case adds, not the total.
    std::size_t requests;
  } cases[] = {
      {"three records",
       true,
       false,
       Language::MnCyrl,
       {cyrillic + " history · 1 KB · 2024-01-01T00:00:00", cyrillic + " history · 1 KB · 2024-01-02",
        cyrillic + " history · 1 KB · 2024-01-03T00:00:00"},
       1},
      {"none", true, false, Language::Zh, {"Chinese: no backup history"}, 1},
      {"a bare array", true, false, Language::Mvf, {"Traditional Mongolian: no backup history"}, 1},
      {"not found", true, false, Language::Ug, {"not found"}, 1},
      {"offline", true, true, Language::MnCyrl, {std::string(kOffline)}, 0},
      {"not signed in", false, false, Language::MnCyrl, {std::string(kSignedOut)}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fake API serves all the cases here, so the login of the case before is still stored.
    // Without this removal the signed-out case would find it. Removing a file that is not there is
    // no error.
    std::filesystem::remove(api().account_path());
    if (c.signed_in) api().sign_in();
    set_offline_mode_switch(c.offline);
    // The requests pile up over the cases, so each case is measured from here.
    const std::size_t before = api().requests().size();
    const JobEvent event = backup_history_job(base(), c.language);
    EXPECT_EQ(event.kind(), Kind::BackupHistory);
    // A failure is shown as the history's single row. The kind stays BackupHistory and the message
    // stays empty, whether or not the history could be had.
    EXPECT_TRUE(event.message.empty());
    const auto& history = std::get<job_event::BackupHistory>(event.payload).history;
    EXPECT_EQ(history.language, c.language);
    EXPECT_EQ(history.lines, c.rows);
    const std::vector<std::string> lines = api().request_lines();
    // An ASSERT, so that back() below is read only once the expected request is known to be there.
    ASSERT_EQ(lines.size() - before, c.requests);
    if (c.requests == 1) {
      EXPECT_EQ(lines.back(), "GET /api/v1/backup/" + std::string(language_code(c.language)) + "/history");
    }
  }
}

// The backup goes through the input method service, the list through the web API. The list is
// brought after every outcome of the first step, even when no service was reached, and the message
// is the one of the backup.
TEST_F(BackupJobsTest, BackingUpAsksTheServiceShowsItsAnswerThenBringsTheList) {
  api().sign_in();
  api().canned("GET", "/api/v1/backup", kList);
  const std::string bad = text_of("msg.ctl.bad_reply");
  // A valid Response of a type that does not answer this request. It must give the bad-reply text
  // and be the only case that logs a warning.
  const Response unexpected{response::Ack{}};
  const struct {
    const char* name;
    std::optional<Response> reply;  // none: no service
    Posted event;
    bool logged;
  } cases[] = {
      {"done", Response{response::ControlAck{true, "Backup done: mvf", std::nullopt, std::nullopt}},
       {Kind::BackupList, "Backup done: mvf", kListed}, false},
      {"refused", Response{response::ControlAck{false, "该语种没有词库", std::nullopt, std::nullopt}},
       {Kind::BackupList, "该语种没有词库", kListed}, false},
      {"an unexpected reply", unexpected, {Kind::BackupList, bad, kListed}, true},
      {"no service", std::nullopt, {Kind::BackupList, text_of("msg.ctl.connect_failed"), kListed}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is kept over the passes, so the warning of the unexpected reply would otherwise be
    // counted again in the case after it.
    log_.clear();
    if (c.reply) {
      serve(*c.reply);
    } else {
      stop_serving();
    }
    EXPECT_EQ(posted(backup_now_job(route(), base(), Language::Mvf)), c.event);
    if (c.reply) {
      // Exactly one request, with the language as its code: Language::Mvf goes out as "mvf".
      EXPECT_EQ(control_actions(), std::vector<ControlAction>{control_action::CloudBackup{"mvf"}});
    }
    // The fake API is not renewed between these cases, so only the newest request is compared.
    EXPECT_EQ(api().request_lines().back(), "GET /api/v1/backup");
    if (c.logged) {
      EXPECT_EQ(warnings(), std::vector<std::string>{"控制面应答异常：" + settings_link::reply_debug_dump(unexpected)});
    } else {
      EXPECT_TRUE(warnings().empty());
    }
  }
  // The list failing after the backup keeps the backup's message.
  serve(Response{response::ControlAck{true, "Backup done: mvf", std::nullopt, std::nullopt}});
  // Offline mode holds back the list but not the request to the service, so the backup's message
  // still arrives, now with Done and no list.
  set_offline_mode_switch(true);
  EXPECT_EQ(posted(backup_now_job(route(), base(), Language::Mvf)), (Posted{Kind::Done, "Backup done: mvf"}));
}

}  // namespace
}  // namespace tavn::settings_control
