// SPDX-License-Identifier: Apache-2.0
// The lexicon step against a scripted loopback server, with the lexicons reached through a
// recording stand-in (one test through the engine manager), a fake monotonic clock and a sleeper
// that only notes its waits: which languages a pass selects, what the exchange of a language takes
// in, uploads, remembers and logs.
#include "net/lexicon_sync.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "broken_lock/broken_lock.h"
#include "captured_log/captured_log.h"
#include "loopback_server/loopback_server.h"
#include "net/gzip_archive.h"
#include "net/sha256_hex.h"
#include "net/sync_state.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "worker_engines.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::LoopbackHeaders;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;

// Runs the lexicon step as a pass would and looks at what it leaves behind: requests at the
// server, imports and exports, remembered revisions, upload times, waits and warnings. Selection
// is also tested alone, through select_lexicon_codes and the table of counted changes. For a
// selected language the exchange downloads the cloud snapshot, imports it if its revision is newer
// than the one held, exports the local lexicon and uploads it under the cloud's revision; a
// conflict starts this over after a wait. Since signal, state and uploads belong to the fixture, a
// second run() in a test continues from the first.
constexpr std::string_view kToken = "tok-lex-91c2";
// Times on the fake clock are in nanoseconds, so a limit minus 1 in the tests is one nanosecond
// short of it.
constexpr std::uint64_t kSecond = 1'000'000'000;
constexpr std::uint64_t kStart = 5'000 * kSecond;
constexpr std::string_view kLexiconPut = "PUT /api/v1/sync/lexicon/zh";
constexpr std::string_view kLexiconGet = "GET /api/v1/sync/lexicon/zh";

// Format 2 by default. Formats 1 and 2 may be uploaded, while 0 and 3 serve as refused ones.
std::string snapshot_of(std::string_view lang, int v = 2) {
  return R"({"v":)" + std::to_string(v) + R"(,"lang":")" + std::string(lang) + R"(","uni":{"词":1}})";
}

std::string gzipped(std::string_view text) {
  auto archive = gzip_archive(text);
  // A failed packing is reported here and then goes on as an empty body, so the test fails without
  // reading a missing value.
  EXPECT_TRUE(archive.has_value());
  return archive.value_or("");
}

// A cloud snapshot answer: the compressed text with its revision and checksum headers.
LoopbackReply cloud_reply(std::string_view text, std::optional<std::string> rev, bool with_checksum = true) {
  const std::string body = gzipped(text);
  LoopbackHeaders headers;
  if (rev) headers.emplace_back("x-rev", *rev);
  // The checksum covers the compressed bytes as sent, not the text inside them.
  if (with_checksum) headers.emplace_back("x-sha256", sha256_hex(body));
  return LoopbackReply(200, body, std::move(headers));
}

// Answers by method and path; a path given several replies answers them in turn, the last again.
class ScriptedApi {
 public:
  // Scripting a key again also sets its count back to 0, so the new replies are given from the
  // first one on.
  void answer(std::string_view key, std::vector<LoopbackReply> replies) {
    std::lock_guard lock(mutex_);
    replies_[std::string(key)] = std::move(replies);
    served_[std::string(key)] = 0;
  }
  LoopbackReply operator()(const LoopbackRequest& request) {
    std::lock_guard lock(mutex_);
    const std::string key = request.method + " " + request.target;
    const auto found = replies_.find(key);
    // An unscripted path, or one given an empty list, answers 404. The exchange takes that as no
    // cloud snapshot, so many tests script only the PUT.
    if (found == replies_.end() || found->second.empty()) return LoopbackReply(404, R"({"detail":"not found"})");
    std::size_t& next = served_[key];
    // The index stops at the last reply: with two replies the third request computes min(2, 1) and
    // gets the second again.
    const LoopbackReply reply = found->second[std::min(next, found->second.size() - 1)];
    ++next;
    return reply;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::vector<LoopbackReply>> replies_;
  std::map<std::string, std::size_t> served_;
};

// The lexicons as the step reaches them: every import and export noted, the outcomes chosen.
struct RecordedLexicons {
  std::vector<std::pair<Language, std::string>> imports;
  std::vector<Language> exports;
  Result<bool> import_outcome = true;
  std::map<Language, Result<std::optional<std::string>>> exported;  // missing: snapshot_of(code)

  // Both functions hold a pointer to this object, so it must outlive the pass that uses them.
  // Assigning a fresh RecordedLexicons to the fixture's member between rows is fine, since the
  // address stays the same.
  LexiconAccess access() {
    return LexiconAccess{
        [this](Language language) -> Result<std::optional<std::string>> {
          exports.push_back(language);
          const auto chosen = exported.find(language);
          if (chosen != exported.end()) return chosen->second;
          return std::optional<std::string>(snapshot_of(language_code(language)));
        },
        [this](Language language, std::string_view text) {
          imports.emplace_back(language, std::string(text));
          return import_outcome;
        },
    };
  }
};

SyncNotice lexicon_notice(std::string lang) { return SyncNotice{SyncNotice::Kind::Lexicon, std::move(lang)}; }

// Everything a pass reaches is a member here, so a test sets up state, calls run() and then
// inspects the same members.
class LexiconSyncTest : public testdata::TempDirTest {
 protected:
  void TearDown() override {
    // The switch is not part of the fixture, so it would stay on for the tests that follow and
    // keep them from sending.
    set_offline_mode_switch(false);
    TempDirTest::TearDown();
  }

  fs::path state_path() const { return dir_ / "sync_state.json"; }

  void note(Language language, int times, std::uint64_t at) {
    for (int i = 0; i < times; ++i) note_lexicon_change(signal_, language, at);
  }
  // Returns a copy of the counted changes, or nullopt for a language never noted. It reads through
  // the lock unchecked, so it is not for use once a test has broken that lock.
  std::optional<LexiconChanges> entry(std::string_view code) {
    auto changes = signal_.changes.lock();
    const auto found = (*changes)->lexicon.find(std::string(code));
    if (found == (*changes)->lexicon.end()) return std::nullopt;
    return found->second;
  }

  // Runs one whole pass of the step. By default a notice names zh, so it is selected without any
  // counted change; run({}) leaves the choice to the table alone.
  void run(std::vector<SyncNotice> notices = {lexicon_notice("zh")}, bool capability = true, bool setting = true) {
    auto settings = std::make_shared<Settings>();
    settings->sync_lexicon = setting;
    SyncHealth health;
    health.lexicon = capability;
    SyncRequests requests;
    requests.notices = std::move(notices);
    auto agent = std::make_shared<ApiAgent>([] { return std::string("zh"); });
    SyncPass pass{join_api_url(server_.base_url() + "/", std::string(kToken), std::move(agent)),
                  std::move(settings),
                  health,
                  std::move(requests),
                  state_,
                  state_path(),
                  "this-device",
                  log_,
                  system_wall_clock()};
    run_lexicon_step(pass, signal_, uploads_, env());
  }
  LexiconSyncEnv env() {
    LexiconSyncEnv env;
    // A test that sets access_ goes through real lexicons instead of the recorder.
    env.access = access_ ? *access_ : lexicons_.access();
    env.download = std::make_shared<ApiAgent>([] { return std::string("zh"); }, lexicon_download_options());
    // The clock reads now_ anew at each call, and the sleeper returns at once, so no test spends
    // real time on waits.
    env.now_ns = [this] { return now_; };
    env.sleep = [this](std::chrono::milliseconds wait) { waits_.push_back(wait); };
    env.unpack_limit = unpack_limit_;
    return env;
  }

  std::vector<LoopbackRequest> sent(std::string_view key) const {
    std::vector<LoopbackRequest> out;
    for (const LoopbackRequest& request : server_.requests()) {
      if (request.method + " " + request.target == key) out.push_back(request);
    }
    return out;
  }
  std::vector<std::string> warnings() { return log_.lines(LogLevel::Warn); }

  testdata::CapturedLog log_;
  ScriptedApi api_;
  // Declared after api_ and therefore destroyed before it, so the handler does not outlive the
  // script it answers from.
  testdata::LoopbackHttpServer server_{[this](const LoopbackRequest& request) { return api_(request); }};
  SyncSignal signal_;
  SyncState state_;
  LexiconUploads uploads_;
  RecordedLexicons lexicons_;
  std::optional<LexiconAccess> access_;
  std::uint64_t now_ = kStart;
  std::size_t unpack_limit_ = kArchiveUnpackLimit;
  std::vector<std::chrono::milliseconds> waits_;
};

TEST_F(LexiconSyncTest, ALanguageIsDueAfterFiftyChangesOrFifteenQuietMinutes) {
  note(Language::Zh, 49, kStart);
  note(Language::Mvf, 1, kStart + kSecond);
  // At this point zh is one change short of 50 and mvf has waited only 59 seconds, so neither rule
  // applies.
  EXPECT_TRUE(select_lexicon_codes(signal_, {}, uploads_, kStart + 60 * kSecond).empty()) << "49 zh changes";
  EXPECT_EQ(entry("zh")->count, 49u);
  note(Language::Zh, 1, kStart + 60 * kSecond);
  EXPECT_EQ(select_lexicon_codes(signal_, {}, uploads_, kStart + 61 * kSecond), std::vector<std::string>{"zh"});
  // Selecting takes the changes out of the table at once, before any exchange; what is noted
  // afterwards starts a new count and a new quiet time.
  EXPECT_EQ(entry("zh")->count, 0u);
  EXPECT_FALSE(entry("zh")->first_change_ns) << "a selected entry starts over";
  EXPECT_EQ(entry("mvf")->count, 1u) << "not due yet: left alone";

  const std::uint64_t first = kStart + kSecond;  // mvf's first change
  EXPECT_TRUE(select_lexicon_codes(signal_, {}, uploads_, first + 900 * kSecond - 1).empty()) << "899.999 s";
  EXPECT_EQ(select_lexicon_codes(signal_, {}, uploads_, first + 900 * kSecond), std::vector<std::string>{"mvf"});
  EXPECT_TRUE(select_lexicon_codes(signal_, {}, uploads_, first + 5'000 * kSecond).empty()) << "no change since";

  (*signal_.changes.lock())->lexicon["mn_cyrl"] = LexiconChanges{kStart, 0};
  // Age alone is not enough: with a count of 0 nothing has changed, even when the first-change
  // time is 900 seconds old.
  EXPECT_TRUE(select_lexicon_codes(signal_, {}, uploads_, kStart + 900 * kSecond).empty()) << "a first change, no count";
}

TEST_F(LexiconSyncTest, ALanguageUploadedLessThanFiveMinutesAgoWaitsWithItsChanges) {
  // The pause after an upload outweighs the 50-change rule: 80 changes wait until exactly 300
  // seconds after the upload, and meanwhile neither the count nor the first-change time is
  // touched.
  uploads_["zh"] = kStart;
  note(Language::Zh, 80, kStart + 100 * kSecond);
  EXPECT_TRUE(select_lexicon_codes(signal_, {}, uploads_, kStart + 200 * kSecond).empty());
  EXPECT_TRUE(select_lexicon_codes(signal_, {}, uploads_, kStart + 300 * kSecond - 1).empty());
  EXPECT_EQ(entry("zh")->count, 80u);
  EXPECT_EQ(entry("zh")->first_change_ns, kStart + 100 * kSecond);
  EXPECT_EQ(select_lexicon_codes(signal_, {}, uploads_, kStart + 300 * kSecond), std::vector<std::string>{"zh"});
}

TEST_F(LexiconSyncTest, TheTableComesFirstInCodeOrderThenTheNoticesTheStepServes) {
  note(Language::Zh, 50, kStart);
  note(Language::Mvf, 50, kStart);
  note(Language::Bo, 50, kStart);
  note(Language::Latin, 50, kStart);
  EXPECT_FALSE(entry("latin")) << "latin is not even counted";
  // Of these only mn_cyrl is added, and once. ug, the empty code and upper-case ZH are not served,
  // zh is already selected from the table, and the phrase notice belongs to another step.
  const std::vector<SyncNotice> notices = {lexicon_notice("ug"),      lexicon_notice(""),
                                           lexicon_notice("mn_cyrl"), lexicon_notice("zh"),
                                           {SyncNotice::Kind::Phrases, "mn_cyrl"}, lexicon_notice("mn_cyrl"),
                                           lexicon_notice("ZH")};
  EXPECT_EQ(select_lexicon_codes(signal_, notices, uploads_, kStart),
            (std::vector<std::string>{"bo", "mvf", "zh", "mn_cyrl"}));
}

TEST_F(LexiconSyncTest, WithTheTableLockBrokenOnlyTheNoticesSelect) {
  // The counts cannot be read through a broken lock, but that must not stop a language the server
  // has announced.
  testdata::break_lock(signal_.changes);
  EXPECT_EQ(select_lexicon_codes(signal_, {lexicon_notice("mvf")}, uploads_, kStart), std::vector<std::string>{"mvf"});
}

TEST_F(LexiconSyncTest, BoIsCountedButNeverSynced) {
  // Sixty changes are enough for bo to be selected, as the order test shows with 50, so it must be
  // dropped before its export and before any request.
  note(Language::Bo, 60, kStart);
  run({});
  EXPECT_TRUE(server_.requests().empty());
  EXPECT_TRUE(lexicons_.exports.empty());
}

TEST_F(LexiconSyncTest, TheStepRunsOnlyWithTheFeatureAndTheSettingAndTheTableKeepsCounting) {
  note(Language::Zh, 50, kStart);
  // Each row turns off one of the two conditions. A blocked step must leave the 50 changes in the
  // table, or the final run would have nothing to upload.
  for (const auto& [capability, setting] : {std::pair{false, true}, std::pair{true, false}}) {
    run({lexicon_notice("zh")}, capability, setting);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_EQ(entry("zh")->count, 50u);
  }
  run({});
  // No reply is scripted, so the upload itself gets 404; that it was sent is what counts.
  EXPECT_EQ(sent(kLexiconPut).size(), 1u);
}

TEST_F(LexiconSyncTest, WithoutACloudSnapshotTheExportIsUploadedOnRevisionZero) {
  note(Language::Zh, 50, kStart);
  // A format 1 export, so that the x-model-format header can be seen to follow the text and not
  // the default of 2.
  lexicons_.exported.emplace(Language::Zh, std::optional<std::string>(snapshot_of("zh", 1)));
  api_.answer(kLexiconPut, {LoopbackReply(201, R"({"rev":3})")});
  now_ = kStart + 42 * kSecond;
  run({});
  ASSERT_EQ(sent(kLexiconGet).size(), 1u);
  EXPECT_EQ(sent(kLexiconGet)[0].header("authorization"), "Bearer " + std::string(kToken));
  const auto puts = sent(kLexiconPut);
  ASSERT_EQ(puts.size(), 1u);
  const LoopbackRequest& put = puts[0];
  EXPECT_EQ(put.header("authorization"), "Bearer " + std::string(kToken));
  EXPECT_EQ(put.header("content-type"), "application/octet-stream");
  EXPECT_EQ(put.header("if-match-rev"), "0");
  EXPECT_EQ(put.header("x-sha256"), sha256_hex(put.body));
  EXPECT_EQ(put.header("x-model-format"), "1");
  EXPECT_EQ(unpack_archive(put.body), snapshot_of("zh", 1));
  EXPECT_TRUE(lexicons_.imports.empty());
  EXPECT_EQ(state_.lexicon_rev, (std::map<std::string, std::int64_t>{{"zh", 3}}));
  // The revision is read back from the file, since a state kept only in memory would be lost with
  // the process.
  EXPECT_EQ(read_sync_state(state_path()).lexicon_rev, state_.lexicon_rev) << "written";
  // The upload time is the fake clock's; the five-minute pause is counted from it.
  EXPECT_EQ(uploads_, (LexiconUploads{{"zh", kStart + 42 * kSecond}}));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(LexiconSyncTest, ANewerCloudSnapshotIsMergedInAndTheUploadNamesItsRevision) {
  // held is the revision remembered before the run, and if_match what the upload must name. That
  // is the cloud's revision even when it is not newer. A sign is accepted, so +8 reads as 8 and -2
  // as -2; text that is no number, or one past the 64-bit maximum, counts as 0.
  const struct {
    std::optional<std::string> x_rev;
    std::int64_t held;
    bool taken_in;
    const char* if_match;
  } cases[] = {
      {"7", 7, false, "7"},  {"7", 6, true, "7"},   {"+8", 0, true, "8"},
      {"-2", 0, false, "-2"}, {"9223372036854775807", 0, true, "9223372036854775807"},
      {"9223372036854775808", 0, false, "0"},        {std::nullopt, 0, false, "0"},
      {"+-3", 0, false, "0"},  {"4x", 0, false, "0"}, {"+", 0, false, "0"},
  };
  const std::string cloud = snapshot_of("zh", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x_rev.value_or("(missing)"));
    state_ = SyncState{};
    state_.lexicon_rev["zh"] = c.held;
    lexicons_ = RecordedLexicons{};
    // The server keeps the requests of earlier rows, so each row looks only at the growth.
    const std::size_t puts_before = sent(kLexiconPut).size();
    api_.answer(kLexiconGet, {cloud_reply(cloud, c.x_rev, false)});
    api_.answer(kLexiconPut, {LoopbackReply(200, R"({"rev":30})")});
    run();
    const auto puts = sent(kLexiconPut);
    ASSERT_EQ(puts.size(), puts_before + 1);
    EXPECT_EQ(puts.back().header("if-match-rev"), c.if_match);
    if (c.taken_in) {
      EXPECT_EQ(lexicons_.imports, (std::vector<std::pair<Language, std::string>>{{Language::Zh, cloud}}));
    } else {
      EXPECT_TRUE(lexicons_.imports.empty());
    }
    // Whatever was held or taken in, the revision in the upload's answer replaces it.
    EXPECT_EQ(state_.lexicon_rev["zh"], 30);
  }
  EXPECT_TRUE(warnings().empty()) << "an answer without x-sha256 is accepted";
}

TEST_F(LexiconSyncTest, TheTakenInTextIsReadWithInvalidSequencesReplaced) {
  // The byte FF cannot occur in UTF-8. It arrives as U+FFFD, the bytes EF BF BD, and the snapshot
  // is still imported instead of being refused.
  api_.answer(kLexiconGet, {cloud_reply("{\"v\":1,\"w\":\"a\xff\"}", "2")});
  run();
  ASSERT_EQ(lexicons_.imports.size(), 1u);
  EXPECT_EQ(lexicons_.imports[0].second, "{\"v\":1,\"w\":\"a\xEF\xBF\xBD\"}");
}

TEST_F(LexiconSyncTest, TheBodyMustMatchItsChecksumInAnyCase) {
  const std::string body = gzipped(snapshot_of("zh"));
  std::string upper = sha256_hex(body);
  // toupper needs a value in the range of unsigned char; a negative char passed directly would be
  // undefined behaviour.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const struct {
    std::string checksum;
    bool accepted;
  } cases[] = {{upper, true}, {sha256_hex(body), true}, {sha256_hex("other"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checksum);
    log_.clear();
    lexicons_ = RecordedLexicons{};
    state_ = SyncState{};
    const std::size_t puts_before = sent(kLexiconPut).size();
    api_.answer(kLexiconGet, {LoopbackReply(200, body, {{"x-rev", "5"}, {"x-sha256", c.checksum}})});
    api_.answer(kLexiconPut, {LoopbackReply(200, R"({"rev":6})")});
    run();
    EXPECT_EQ(sent(kLexiconPut).size(), puts_before + (c.accepted ? 1 : 0));
    EXPECT_EQ(lexicons_.imports.size(), c.accepted ? 1u : 0u);
    if (c.accepted) {
      EXPECT_TRUE(warnings().empty());
    } else {
      // The warning carries a general text; the precise reason stays in the error that
      // download_lexicon returns, which the next test compares.
      EXPECT_EQ(warnings(), std::vector<std::string>{"zh 词库同步失败：操作失败，请重试"});
    }
  }
}

TEST_F(LexiconSyncTest, TheDownloadTellsWhyItFailed) {
  auto small = lexicon_download_options();
  // A limit of 64 bytes lets a 65-byte body stand for a snapshot that is too long.
  small.body_limit = 64;
  const ApiClient client{server_.base_url(), std::string(kToken),
                         std::make_shared<ApiAgent>([] { return std::string("zh"); }, small)};
  const std::string body = gzipped(snapshot_of("zh"));
  const struct {
    const char* name;
    LoopbackReply reply;
    ApiError error;
  } cases[] = {
      {"too long", LoopbackReply(200, std::string(65, 'x')), {ApiError::Kind::InvalidResponse, "词库快照过大", 0}},
      {"checksum", LoopbackReply(200, body, {{"x-sha256", sha256_hex("x")}}),
       {ApiError::Kind::InvalidResponse, "词库快照校验失败", 0}},
      {"refused", LoopbackReply(500, R"({"detail":"满了"})"), {ApiError::Kind::Service, "满了", 500}},
      {"signed out", LoopbackReply(401, "{}"), {ApiError::Kind::SignedOut, "", 0}},
      {"no answer", LoopbackReply::hang_up_reply(), {ApiError::Kind::Network, "", 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    api_.answer(kLexiconGet, {c.reply});
    const auto got = download_lexicon(client, "zh");
    ASSERT_FALSE(got.has_value());
    EXPECT_EQ(got.error().kind, c.error.kind);
    // For a broken connection only the kind is compared, not the text.
    if (c.error.kind != ApiError::Kind::Network) {
      EXPECT_EQ(got.error(), c.error) << got.error().text;
    }
  }
  // An empty script answers 404, which is a success without a body and with revision 0, not an
  // error.
  api_.answer(kLexiconGet, {});
  const auto none = download_lexicon(client, "zh");
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->body);
  EXPECT_EQ(none->rev, 0);
}

TEST_F(LexiconSyncTest, ASnapshotLargerThanAnApiAnswerStillDownloads) {
  // Not taken in (its revision is not newer), so only the download's limit decides.
  api_.answer(kLexiconGet, {LoopbackReply(200, std::string(kResponseBodyLimit + 1, 'x'), {{"x-rev", "0"}})});
  api_.answer(kLexiconPut, {LoopbackReply(200, R"({"rev":1})")});
  // The body is no gzip member either, so the absence of warnings also shows that a snapshot which
  // is not newer is never unpacked.
  run();
  EXPECT_TRUE(warnings().empty());
  EXPECT_EQ(sent(kLexiconPut).size(), 1u);
}

TEST_F(LexiconSyncTest, ASnapshotUnpackingBeyondTheLimitIsNotTakenIn) {
  // The download and its checksum pass; the text is longer than 8 bytes, so unpacking fails, and
  // the language stops before both import and upload.
  unpack_limit_ = 8;
  api_.answer(kLexiconGet, {cloud_reply(snapshot_of("zh"), "9")});
  run();
  EXPECT_TRUE(lexicons_.imports.empty());
  EXPECT_TRUE(sent(kLexiconPut).empty());
  EXPECT_EQ(warnings(), std::vector<std::string>{"zh 词库同步失败：操作失败，请重试"});
}

TEST_F(LexiconSyncTest, OnlyAJsonObjectOfFormatOneOrTwoForItsLanguageMayGoUp) {
  const std::string invalid_model(kLexiconBadModel);
  const std::string not_object(kLexiconNotObject);
  // What follows the leading white space decides which error is given: anything but an opening
  // brace is not an object, and the rest of the refusals are bad models. The format must be the
  // integer 1 or 2, so 2.0 and the string "2" are refused, as are a missing or different language
  // and text after the closing brace.
  const struct {
    std::string text;
    std::optional<std::int64_t> format;
    std::string error;
  } cases[] = {
      {R"({"v":1,"lang":"zh"})", 1, ""},
      {"\t\n " + snapshot_of("zh"), 2, ""},
      {R"({"lang":"zh","extra":[1],"v":2})", 2, ""},
      {snapshot_of("zh", 3), std::nullopt, invalid_model},
      {snapshot_of("zh", 0), std::nullopt, invalid_model},
      {snapshot_of("mvf"), std::nullopt, invalid_model},
      {R"({"v":2.0,"lang":"zh"})", std::nullopt, invalid_model},
      {R"({"v":"2","lang":"zh"})", std::nullopt, invalid_model},
      {R"({"v":2})", std::nullopt, invalid_model},
      {R"({"v":2,"lang":"zh"} x)", std::nullopt, invalid_model},
      {" [" + snapshot_of("zh") + "]", std::nullopt, not_object},
      {"\xE3\x80\x80[1]", std::nullopt, not_object},  // U+3000 is white space, "[" is no object
      {"", std::nullopt, not_object},
      {"\xE2\x80\x8B{}", std::nullopt, not_object},  // U+200B is not white space
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto format = lexicon_model_format(c.text, "zh");
    if (c.format) {
      EXPECT_EQ(format, *c.format);
    } else {
      ASSERT_FALSE(format.has_value());
      EXPECT_EQ(format.error(), (ApiError{ApiError::Kind::InvalidResponse, c.error, 0}));
    }
  }
}

TEST_F(LexiconSyncTest, ASnapshotThatMayNotGoUpIsAWarningAndNoneIsSilent) {
  // A text of the wrong shape is warned about, while having no lexicon, or failing to export it,
  // ends the language's turn without a log line from the step.
  const struct {
    const char* name;
    Result<std::optional<std::string>> exported;
    std::vector<std::string> warned;
  } cases[] = {
      {"format 3", std::optional<std::string>(snapshot_of("zh", 3)), {"zh 词库同步失败：操作失败，请重试"}},
      {"other language", std::optional<std::string>(snapshot_of("mvf")), {"zh 词库同步失败：操作失败，请重试"}},
      {"an array", std::optional<std::string>(" [" + snapshot_of("zh") + "]"), {"zh 词库同步失败：操作失败，请重试"}},
      {"no lexicon", std::optional<std::string>(), {}},
      {"export failed", fail("读不了"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    lexicons_ = RecordedLexicons{};
    lexicons_.exported.emplace(Language::Zh, c.exported);
    run();
    EXPECT_EQ(lexicons_.exports, std::vector<Language>{Language::Zh});
    EXPECT_EQ(warnings(), c.warned);
  }
  EXPECT_TRUE(sent(kLexiconPut).empty());
}

TEST_F(LexiconSyncTest, ATakeInWhoseUploadFailsIsKeptInMemoryOnly) {
  api_.answer(kLexiconGet, {cloud_reply(snapshot_of("zh", 1), "4")});
  api_.answer(kLexiconPut, {LoopbackReply(503, "{}")});
  run();
  EXPECT_EQ(lexicons_.imports.size(), 1u);
  // The import has already happened, so its revision is remembered although the upload failed. The
  // file and the upload time wait for a successful upload, so the five-minute pause does not
  // begin.
  EXPECT_EQ(state_.lexicon_rev["zh"], 4);
  EXPECT_FALSE(fs::exists(state_path()));
  EXPECT_TRUE(uploads_.empty());
  EXPECT_EQ(warnings(), std::vector<std::string>{"zh 词库同步失败：服务异常"});
  // The cloud still offers revision 4, which is no longer newer than the one held, so this run
  // goes straight to the export and upload.
  run();
  EXPECT_EQ(lexicons_.imports.size(), 1u) << "revision 4 is already taken in";
}

TEST_F(LexiconSyncTest, ASnapshotTheEngineRefusesBlocksTheUpload) {
  state_.lexicon_rev["zh"] = 2;
  lexicons_.import_outcome = fail("模型版本不支持");
  api_.answer(kLexiconGet, {cloud_reply(snapshot_of("zh", 3), "4")});
  run();
  // The engine's own reason comes first, then the step's general warning. Exporting and uploading
  // now would put a lexicon without the cloud's words over a snapshot this engine cannot read.
  EXPECT_EQ(warnings(), (std::vector<std::string>{"模型版本不支持", "zh 云端词库快照未被引擎接受（版本/语种不符）"}));
  EXPECT_EQ(lexicons_.imports.size(), 1u);
  EXPECT_TRUE(lexicons_.exports.empty());
  EXPECT_TRUE(sent(kLexiconPut).empty());
  // The held revision stays at 2, so revision 4 still counts as newer in a later pass.
  EXPECT_EQ(state_.lexicon_rev["zh"], 2);
}

TEST_F(LexiconSyncTest, ThreeConflictsWaitLongerEachTimeThenGiveUp) {
  api_.answer(kLexiconPut, {LoopbackReply(409, R"({"rev":9})")});
  run();
  // The wait doubles each time and follows the third conflict as well, although no fourth attempt
  // comes after it.
  EXPECT_EQ(waits_, (std::vector<std::chrono::milliseconds>{300ms, 600ms, 1200ms}));
  EXPECT_EQ(sent(kLexiconGet).size(), 3u) << "each conflict downloads again";
  EXPECT_EQ(sent(kLexiconPut).size(), 3u);
  EXPECT_EQ(warnings(), std::vector<std::string>{"zh 词库推送三次冲突，放弃本轮（下轮触发重来）"});
  EXPECT_TRUE(uploads_.empty());
  EXPECT_FALSE(fs::exists(state_path()));
}

TEST_F(LexiconSyncTest, AConflictTakesInTheNewerSnapshotAndTheNextAnswerIsStored) {
  // The first round finds no snapshot and uploads on revision 0. The conflict leads to a second
  // download, which brings revision 11; that is imported and named in the second upload, whose
  // answer gives 12.
  api_.answer(kLexiconGet, {LoopbackReply(404, "{}"), cloud_reply(snapshot_of("zh", 1), "11")});
  api_.answer(kLexiconPut, {LoopbackReply(409, R"({"rev":11})"), LoopbackReply(201, R"({"rev":12})")});
  now_ = kStart + 7 * kSecond;
  run();
  EXPECT_EQ(waits_, std::vector<std::chrono::milliseconds>{300ms});
  EXPECT_EQ(lexicons_.imports.size(), 1u);
  const auto puts = sent(kLexiconPut);
  ASSERT_EQ(puts.size(), 2u);
  EXPECT_EQ(puts[0].header("if-match-rev"), "0");
  EXPECT_EQ(puts[1].header("if-match-rev"), "11");
  EXPECT_EQ(state_.lexicon_rev["zh"], 12);
  EXPECT_EQ(read_sync_state(state_path()).lexicon_rev["zh"], 12);
  EXPECT_EQ(uploads_, (LexiconUploads{{"zh", kStart + 7 * kSecond}}));
  EXPECT_TRUE(warnings().empty());
}

TEST_F(LexiconSyncTest, AFailedLanguageIsAWarningAndTheNextStillRuns) {
  // zh fails at the download. mvf has no scripted snapshot, so it gets as far as the upload and
  // fails there, and mn_cyrl goes through. Only the last may leave a revision and an upload time.
  api_.answer(kLexiconGet, {LoopbackReply(500, R"({"detail":"满了"})")});
  api_.answer("PUT /api/v1/sync/lexicon/mvf", {LoopbackReply(500, R"({"detail":"写不进"})")});
  api_.answer("PUT /api/v1/sync/lexicon/mn_cyrl", {LoopbackReply(200, R"({"rev":1})")});
  run({lexicon_notice("zh"), lexicon_notice("mvf"), lexicon_notice("mn_cyrl")});
  EXPECT_EQ(warnings(), (std::vector<std::string>{"zh 词库同步失败：满了", "mvf 词库同步失败：写不进"}));
  EXPECT_EQ(state_.lexicon_rev, (std::map<std::string, std::int64_t>{{"mn_cyrl", 1}}));
  EXPECT_EQ(uploads_.size(), 1u);
}

TEST_F(LexiconSyncTest, InOfflineModeNothingIsSent) {
  set_offline_mode_switch(true);
  run({lexicon_notice("zh"), lexicon_notice("mvf")});
  EXPECT_TRUE(server_.requests().empty());
  // Each language is refused on its own, so there is one warning for each and not one for the
  // pass.
  EXPECT_EQ(warnings(), (std::vector<std::string>{"zh 词库同步失败：单机模式已开启，联网功能不可用",
                                                  "mvf 词库同步失败：单机模式已开启，联网功能不可用"}));
}

TEST_F(LexiconSyncTest, ThroughTheEngineManagerTheCloudWordsAreMergedAndTheMergeUploaded) {
  // The log is a member of the fixture, so the shared pointer gets a deleter that does nothing;
  // the default one would delete an object that was not allocated with new.
  auto manager = testdata::empty_engine_manager(dir_, std::shared_ptr<LogSink>(&log_, [](LogSink*) {}));
  testdata::store_model_word(*manager, Language::Zh, "本机词");
  access_ = engine_lexicon_access(*manager);
  api_.answer(kLexiconGet, {cloud_reply(testdata::model_text_of(Language::Zh, {"云端词"}), "3")});
  api_.answer(kLexiconPut, {LoopbackReply(201, R"({"rev":4})")});
  run();
  const auto puts = sent(kLexiconPut);
  ASSERT_EQ(puts.size(), 1u);
  EXPECT_EQ(puts[0].header("if-match-rev"), "3");
  const auto uploaded = unpack_archive(puts[0].body);
  ASSERT_TRUE(uploaded.has_value());
  // The uploaded text must hold both words. If the export ran before the import, the cloud's word
  // would be missing and the upload would drop it for other devices.
  EXPECT_NE(uploaded->find("本机词"), std::string::npos) << *uploaded;
  EXPECT_NE(uploaded->find("云端词"), std::string::npos) << *uploaded;
  EXPECT_EQ(puts[0].header("x-model-format"), std::to_string(*lexicon_model_format(*uploaded, "zh")));
  EXPECT_EQ(state_.lexicon_rev["zh"], 4);
  EXPECT_TRUE(warnings().empty());
  // Lexicon words and the access token are private, so they may not appear in a log line at any of
  // these levels, even when everything succeeds.
  for (const LogLevel level : {LogLevel::Info, LogLevel::Warn, LogLevel::Error}) {
    for (const std::string& line : log_.lines(level)) {
      EXPECT_EQ(line.find("本机词"), std::string::npos) << line;
      EXPECT_EQ(line.find("云端词"), std::string::npos) << line;
      EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace tavn
