// SPDX-License-Identifier: Apache-2.0
#include "net/crash_upload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../settings/recording_log.h"
#include "crash_report/crash_record.h"
#include "crash_slot/crash_slot.h"
#include "ime_core/json/json.h"
#include "loopback_server/loopback_server.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;

// Answers {"accepted": <number of reports sent>}.
LoopbackReply accept_all(const LoopbackRequest& request) {
  const auto body = parse_json(request.body);
  // A body that is no JSON or has no reports counts as 0; the order of the tests keeps find from
  // running on a failed parse.
  const std::size_t count = body && body->find("reports") ? body->find("reports")->items.size() : 0;
  return LoopbackReply(200, "{\"accepted\":" + std::to_string(count) + "}");
}

// Uses the test's temporary directory as the folder of crash records. A test writes records, runs
// a pass or the whole upload loop against a loopback server, and then looks at the requests, the
// files left and the log. The context reads offline_ and token_ through callbacks, so a test can
// set them at any time before a pass.
class CrashUploadTest : public testdata::TempDirTest {
 protected:
  // The server is held by reference and must outlive the context, while the suffix is copied. The
  // suffix goes after the base URL to try bases that end in slashes.
  CrashUploadContext context(const testdata::LoopbackHttpServer& server, std::string suffix = "") {
    return CrashUploadContext{dir_,
                              [this] { return offline_; },
                              [&server, suffix] { return server.base_url() + suffix; },
                              [this] { return token_; },
                              std::make_shared<ApiAgent>([] { return std::string("zh"); }),
                              &log_};
  }

  // The string source and the clock return the same value for each record, so only the summaries
  // r0, r1 and so on tell the contents apart. Name order need not be the order of writing; tests
  // that care read it back from the folder. A fatal check here ends this helper, not the calling
  // test.
  void write_records(int count) {
    const CrashRecordTarget target{dir_, [] { return std::string(32, 'f'); },
                                   [] { return std::chrono::system_clock::time_point(1'700'000'000'000ms); }};
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(write_crash_record(target, "service", kCrashKindError, "r" + std::to_string(i), "d"));
    }
  }

  // The summaries of a request's reports, in the order sent.
  static std::vector<std::string> summaries(const LoopbackRequest& request) {
    std::vector<std::string> out;
    const auto body = parse_json(request.body);
    if (!body || !body->find("reports")) return out;
    for (const JsonValue& report : body->find("reports")->items) out.push_back(report.find("summary")->text);
    return out;
  }

  // The summaries of the folder's records in name order.
  std::vector<std::string> summaries_on_disk() const {
    std::vector<std::string> out;
    // Expects only well-formed records in the folder, since neither the parse nor the summary is
    // checked.
    for (const std::string& name : entries()) out.push_back(parse_json(testdata::read_file(dir_ / name))->find("summary")->text);
    return out;
  }

  bool offline_ = false;
  std::optional<std::string> token_;
  RecordingLog log_;
};

// A pass sends at most 20 records, so 45 go as 20, 20 and 5, in the name order of their files.
TEST_F(CrashUploadTest, FortyFiveRecordsGoTwentyTwentyFive) {
  write_records(45);
  // Read before the uploads, because they delete the files.
  const std::vector<std::string> order = summaries_on_disk();
  testdata::LoopbackHttpServer server(accept_all);
  std::vector<std::chrono::seconds> waits;
  std::vector<std::size_t> requests_after_wait;
  // The callback stands in for the real wait, so the test takes no minutes. It returns true four
  // times and false on the fifth call, which ends the loop. The pass after the fourth wait finds
  // the folder empty and sends nothing, so the count stays at 3.
  run_crash_uploads(context(server), [&](std::chrono::seconds wait) {
    waits.push_back(wait);
    requests_after_wait.push_back(server.requests().size());
    return waits.size() < 5;
  });
  EXPECT_EQ(waits, (std::vector<std::chrono::seconds>{10s, 60s, 60s, 60s, 60s}));
  // No request before the first 10 s; one per pass while records remain.
  EXPECT_EQ(requests_after_wait, (std::vector<std::size_t>{0, 1, 2, 3, 3}));
  const std::vector<LoopbackRequest> requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(summaries(requests[0]), std::vector<std::string>(order.begin(), order.begin() + 20));
  EXPECT_EQ(summaries(requests[1]), std::vector<std::string>(order.begin() + 20, order.begin() + 40));
  EXPECT_EQ(summaries(requests[2]), std::vector<std::string>(order.begin() + 40, order.end()));
  EXPECT_TRUE(entries().empty());
}

// The answer must hold an accepted count that is an integer equal to the number sent. For 20
// records, 19 and 21 both keep the files, as do the string "20" and the number 20.0.
TEST_F(CrashUploadTest, OnlyAnAnswerForEveryRecordDeletes) {
  const struct {
    const char* answer;
    bool deleted;
  } cases[] = {
      {R"({"accepted":19})", false}, {R"({"accepted":20})", true},  {R"({"accepted":"20"})", false},
      {R"({"accepted":20.0})", false}, {R"({"ok":true})", false},   {"[20]", false},
      {R"({"accepted":21})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    // Clears what the last case kept, so each case starts with exactly twenty records.
    for (const std::string& name : entries()) std::filesystem::remove(dir_ / name);
    write_records(20);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, c.answer)}));
    crash_upload_pass(context(server));
    EXPECT_EQ(entries().size(), c.deleted ? 0u : 20u);
    // After a deletion this pass has nothing to send, so the server still counts one request;
    // otherwise it counts two.
    crash_upload_pass(context(server));
    // Kept records are sent again, the same twenty.
    const std::vector<LoopbackRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), c.deleted ? 1u : 2u);
    if (!c.deleted) {
      EXPECT_EQ(requests[0].body, requests[1].body);
    }
    // An answer with status 200 and JSON that does not confirm the records leaves no log line,
    // unlike the failures tested further down.
    EXPECT_TRUE(log_.lines.empty());
  }
}

// A record must be a JSON object with a string summary, nothing after it and no key given twice at
// any depth. Whatever bears a record's name and fails this is removed, so it can't come up again
// in each pass.
TEST_F(CrashUploadTest, MalformedRecordsAreDeletedUnsent) {
  testdata::write_file(dir_ / "error-1-1-0.json", "[]");
  testdata::write_file(dir_ / "error-1-1-1.json", R"({"summary":7})");
  testdata::write_file(dir_ / "error-1-1-2.json", R"({"detail":"x"})");
  testdata::write_file(dir_ / "error-1-1-3.json", R"({"summary":"x"} tail)");
  testdata::write_file(dir_ / "error-1-1-4.json", "\xFF");
  // A directory under a record's name is removed too.
  std::filesystem::create_directory(dir_ / "error-1-1-5.json");
  // The unfinished temporary file and the text file do not have a record's name, so the pass
  // leaves both in place.
  testdata::write_file(dir_ / ".error-1-1-6.json.abc.tmp", R"({"summary":"half")");
  testdata::write_file(dir_ / "notes.txt", R"({"summary":"not a record"})");
  // A key given twice, the checked summary first or deeper down: what would be sent is not what was checked.
  testdata::write_file(dir_ / "error-1-1-7.json", R"({"summary":"a","summary":1})");
  testdata::write_file(dir_ / "error-1-1-8.json", R"({"summary":"a","detail":{"x":1,"x":2}})");
  testdata::write_file(dir_ / "error-1-1-9.json", R"({"summary":"a","summary":"a"})");
  testdata::LoopbackHttpServer server(accept_all);
  crash_upload_pass(context(server));
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(entries(), (std::vector<std::string>{".error-1-1-6.json.abc.tmp", "notes.txt"}));
}

TEST_F(CrashUploadTest, OfflineLeavesTheFolderAlone) {
  write_records(3);
  // A malformed record that an online pass would delete. It must stay, which shows that the
  // offline check comes before any cleaning up.
  testdata::write_file(dir_ / "error-9-9-9.json", "[]");
  const std::vector<std::string> before = entries();
  offline_ = true;
  testdata::LoopbackHttpServer server(accept_all);
  crash_upload_pass(context(server));
  EXPECT_EQ(entries(), before);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrashUploadTest, RequestShapeWithAndWithoutAToken) {
  // An empty token counts as none: no Authorization header is sent, not a bare "Bearer".
  const struct {
    std::optional<std::string> token;
    std::optional<std::string> authorization;
  } cases[] = {{std::nullopt, std::nullopt}, {"", std::nullopt}, {"t0k.en", "Bearer t0k.en"}};
  for (const auto& c : cases) {
    // The pass of the case before deleted its record, so each case needs a new one.
    write_records(1);
    token_ = c.token;
    testdata::LoopbackHttpServer server(accept_all);
    // Trailing slashes of the base make no difference.
    crash_upload_pass(context(server, "//"));
    const std::vector<LoopbackRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const LoopbackRequest& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/api/v1/client/crash");
    EXPECT_EQ(request.header("Authorization"), c.authorization);
    EXPECT_EQ(request.header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(request.header("User-Agent"), "TavnType-Windows/1.1.99");
    EXPECT_EQ(request.header("x-tavn-ui-language"), "zh");
    EXPECT_TRUE(entries().empty());
  }
}

// Keys are sorted at each level: detail, nested, summary outside, and a before b inside. Spaces
// go, but 1.50 keeps its digits, the control character stays escaped and 蒙 is sent as itself.
TEST_F(CrashUploadTest, RecordsAreSentCompactWithKeysInOrder) {
  testdata::write_file(dir_ / "panic-1-2-3.json",
                       "  {\"summary\": \"s\", \"detail\": \"a\\u0001\\\"蒙\", \"nested\": {\"b\": [1.50, null], "
                       "\"a\": true}}\n");
  testdata::LoopbackHttpServer server(accept_all);
  crash_upload_pass(context(server));
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body,
            R"({"reports":[{"detail":"a\u0001\"蒙","nested":{"a":true,"b":[1.50,null]},"summary":"s"}]})");
}

TEST_F(CrashUploadTest, FailedUploadWarnsKeepsFilesAndRecordsNothing) {
  // Empties the messages left by earlier tests, so the check at the end sees only what this one
  // caused.
  testdata::take_crash_messages();
  write_records(2);
  // The server's own detail is used when there is one, otherwise a general text for the kind of
  // failure. The same two records serve all the cases, because each failure must keep them.
  const struct {
    LoopbackReply reply;
    const char* warning;
  } cases[] = {
      {LoopbackReply(500, R"({"detail":"维护中"})"), "崩溃记录上报失败(下次再试):维护中"},
      {LoopbackReply(503, "busy"), "崩溃记录上报失败(下次再试):服务异常"},
      {LoopbackReply(401, ""), "崩溃记录上报失败(下次再试):请先登录"},
      {LoopbackReply(200, "not json"), "崩溃记录上报失败(下次再试):操作失败，请重试"},
      {LoopbackReply::hang_up_reply(), "崩溃记录上报失败(下次再试):网络连接失败，请检查网络后重试"},
  };
  for (const auto& c : cases) {
    log_.lines.clear();
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    crash_upload_pass(context(server));
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_EQ(log_.lines[0].first, LogLevel::Warn);
    EXPECT_EQ(log_.lines[0].second, c.warning);
    EXPECT_EQ(entries().size(), 2u);
  }
  // Failures of the upload feed no record back into the queue it drains.
  EXPECT_TRUE(testdata::take_crash_messages().empty());
}

// Compact parsing keeps b in a separate number-array form, which the writer must handle beside
// ordinary items. The numbers keep their spelling, so -2.5e3 is not turned into -2500, and only
// the stray space goes. The mixed array a stays in its given order.
TEST(SortedJson, WritesANumberArrayAsItsNumbers) {
  const JsonParseOptions compact{.compact_number_arrays = true};
  auto value = parse_json(R"({"b": [1, -2.5e3 ,0], "a": [[7], "x"]})", compact);
  ASSERT_TRUE(value.has_value());
  ASSERT_TRUE(value->find("b")->is_number_array());
  EXPECT_EQ(sorted_json(*value), R"({"a":[[7],"x"],"b":[1,-2.5e3,0]})");
}

// Only slashes at the end are cut; a path within the base stays, and an empty base gives the bare
// path.
TEST(CrashUploadUrl, TrailingSlashesGo) {
  EXPECT_EQ(crash_upload_url("https://api.example"), "https://api.example/api/v1/client/crash");
  EXPECT_EQ(crash_upload_url("https://api.example/"), "https://api.example/api/v1/client/crash");
  EXPECT_EQ(crash_upload_url("https://api.example///"), "https://api.example/api/v1/client/crash");
  EXPECT_EQ(crash_upload_url("https://api.example/base/"), "https://api.example/base/api/v1/client/crash");
  EXPECT_EQ(crash_upload_url(""), "/api/v1/client/crash");
}

}  // namespace
}  // namespace tavn
