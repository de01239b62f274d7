// SPDX-License-Identifier: Apache-2.0
// The clipboard step against the loopback server over a store of the test's folder: what goes up,
// when it pulls, what the pulled clips become in the history and what the cursor turns into.
#include "net/clipboard_sync.h"

#include <gtest/gtest.h>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "captured_log/captured_log.h"
#include "ime_core/json/json.h"
#include "loopback_server/loopback_server.h"
#include "net/api_agent.h"
#include "net/sha256_hex.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;
using testdata::LoopbackRequest;
using Texts = std::vector<std::string>;

// Drives run_clipboard_step through a store and a loopback server, then tests merge_remote_clips
// alone and read_clip_created_at as a table of texts. A step uploads the copied texts it was given
// and pulls when the cursor is 0 or something asks for it; tests about uploads set the cursor to 4
// to keep the pull out. Cursor, device names and uploaded digests live in the fixture and pass
// from one step to the next, as between real passes. The clock stands at this second, so ages and
// stamps are exact.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 86'400;
// TearDown searches the logged lines for this value, so it must not resemble ordinary log text.
constexpr std::string_view kToken = "tok-4f1d-secret";
// A pulled clip with this device_id is this device's own upload coming back, and is not merged.
constexpr std::string_view kThisDevice = "dev-here";

// A created_at of the Unix second, as the service writes it.
std::string stamp(std::int64_t unix) {
  // gmtime gives UTC whatever the zone of the machine: 1714552200 becomes 2024-05-01T08:30:00Z.
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", fmt::gmtime(static_cast<std::time_t>(unix)));
}

std::string clip_json(std::int64_t id, std::string_view device, std::string_view content, std::string_view created) {
  // The content goes in without escaping, so the caller passes it as it must stand inside a JSON
  // string; a newline is given as a backslash and an n.
  return fmt::format(R"({{"id":{},"device_id":"{}","content":"{}","created_at":"{}"}})", id, device, content, created);
}

std::string items_answer(const std::vector<std::string>& clips) {
  std::string body = R"({"items":[)";
  // The comma goes before each clip but the first, so an empty list gives {"items":[]}.
  for (std::size_t i = 0; i < clips.size(); ++i) body += (i > 0 ? "," : "") + clips[i];
  return body + "]}";
}

SyncRequests asked_resync() {
  SyncRequests requests;
  requests.resync = true;
  return requests;
}

SyncRequests asked_phrases() {
  SyncRequests requests;
  requests.phrases_changed = true;
  return requests;
}

SyncRequests noticed(std::initializer_list<SyncNotice::Kind> kinds) {
  SyncRequests requests;
  // The second member of a notice is left empty; these tests depend on the kind alone.
  for (SyncNotice::Kind kind : kinds) requests.notices.push_back(SyncNotice{kind, ""});
  return requests;
}

// Holds everything a pass refers to. step() builds a new SyncPass each time over the same state_,
// health_ and hashes_, and the server picks its reply by method when the request arrives.
class ClipboardStep : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Settings settings;
    settings.clipboard_enabled = true;
    settings.sync_clipboard = true;
    // What the store itself logs is thrown away; pass_log_ receives the lines of the step.
    store_ = std::make_unique<SettingsStore>(data_paths_in(dir_), LoadedSettings{settings, std::nullopt}, store_log_);
    server_ = std::make_unique<testdata::LoopbackHttpServer>([this](const LoopbackRequest& request) {
      // Requests are answered while the test may be setting other replies, so both sides take
      // mutex_.
      std::lock_guard guard(mutex_);
      return request.method == "POST" ? post_reply_ : get_reply_;
    });
  }
  void TearDown() override {
    set_offline_mode_switch(false);
    // Neither a copied text nor the token is ever logged.
    for (LogLevel level : {LogLevel::Error, LogLevel::Warn, LogLevel::Info, LogLevel::Debug}) {
      for (const std::string& line : pass_log_.lines(level)) {
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
        // A text given to step() must therefore not occur inside a line the step may log: "boom"
        // as a clip would fail beside the warning that quotes the server's "boom".
        for (const std::string& text : sent_texts_) EXPECT_EQ(line.find(text), std::string::npos) << line;
      }
    }
    // The handler uses mutex_ and the replies, so the server ends while those members still exist.
    server_.reset();
    TempDirTest::TearDown();
  }

  void answer_posts(LoopbackReply reply) {
    std::lock_guard guard(mutex_);
    post_reply_ = std::move(reply);
  }
  void answer_pulls(std::string body, unsigned status = 200) {
    std::lock_guard guard(mutex_);
    get_reply_ = LoopbackReply(status, std::move(body));
  }
  void change_settings(const std::function<void(Settings&)>& change) {
    // Starts from the settings in force, so a test changes one switch and keeps the others as
    // SetUp left them.
    Settings settings = *current_settings(*store_);
    change(settings);
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
  }

  // One pass's step with these copied texts taken; the pass reads the store's settings as they are.
  void step(Texts clips = {}, SyncRequests requests = {}) {
    // Remembered for the search of the log in TearDown.
    for (const std::string& text : clips) sent_texts_.push_back(text);
    // Replaces any clips the given requests had; their flags and notices stay.
    requests.clips = {clips.begin(), clips.end()};
    SyncPass pass{join_api_url(server_->base_url(), std::string(kToken), api_agent(*store_)),
                  current_settings(*store_),
                  health_,
                  std::move(requests),
                  state_,
                  state_path(),
                  std::string(kThisDevice),
                  pass_log_,
                  [] { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); }};
    run_clipboard_step(pass, *store_, hashes_);
    // Read after the step: 0 says that the step took the texts out of the pass, whether they were
    // sent or dropped.
    left_clips_ = pass.requests.clips.size();
  }

  std::vector<LoopbackRequest> sent(std::string_view method) const {
    std::vector<LoopbackRequest> out;
    // The server keeps every request of the test, so tests with several cases subtract the count
    // from before.
    for (const LoopbackRequest& request : server_->requests()) {
      if (request.method == method) out.push_back(request);
    }
    return out;
  }
  Texts uploaded() const {
    Texts texts;
    for (const LoopbackRequest& request : sent("POST")) {
      auto body = parse_json(request.body);
      const JsonValue* content = body ? body->find("content") : nullptr;
      // The "?" stands for a body that is not JSON or has no content, so the comparison fails and
      // no null pointer is read.
      texts.push_back(content != nullptr ? content->text : "?");
    }
    return texts;
  }
  // Returns a copy made under the lock, so the caller may look at it while the store goes on.
  std::deque<ClipItem> history() { return store_->clipboard.lock_ignoring_poison()->items; }
  // The history as the service holds it, made in memory: what the file holds does not replace it.
  void hold(std::deque<ClipItem> items) {
    auto history = store_->clipboard.lock_ignoring_poison();
    history->items = std::move(items);
    history->stamp.reset();
  }
  std::filesystem::path state_path() const { return dir_ / "sync_state.json"; }
  std::filesystem::path clipboard_file() const { return dir_ / "clipboard.json"; }

  NullLogSink store_log_;
  testdata::CapturedLog pass_log_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<testdata::LoopbackHttpServer> server_;
  std::mutex mutex_;
  LoopbackReply post_reply_{200, "{}"};
  LoopbackReply get_reply_{200, R"({"items":[]})"};
  SyncHealth health_{.devices = true, .clip = true};
  SyncState state_;
  UploadedClipHashes hashes_;
  std::size_t left_clips_ = 0;
  Texts sent_texts_;
};

TEST_F(ClipboardStep, AnUploadIsTheTextItsKindAndDigestWithTheBearerTokenInTheHeaderOnly) {
  // Not 0, and nothing asks for a pull, so the upload is the only request.
  state_.clip_after_id = 4;
  step({"复制的 \"文字\"\n"});
  const std::vector<LoopbackRequest> posts = sent("POST");
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].target, "/api/v1/clip");
  EXPECT_EQ(posts[0].header("authorization"), "Bearer " + std::string(kToken));
  EXPECT_EQ(posts[0].header("content-type"), "application/json; charset=utf-8");
  // The digest is taken over the text as copied, before JSON escaping; the body carries the same
  // text with its quotes and newline escaped.
  const std::string digest = sha256_hex("复制的 \"文字\"\n");
  EXPECT_EQ(posts[0].body, R"({"content":"复制的 \"文字\"\n","kind":"text","sha256":")" + digest + "\"}");
  EXPECT_EQ(hashes_, UploadedClipHashes{digest});
  EXPECT_EQ(left_clips_, 0u);
}

TEST_F(ClipboardStep, TheSameTextIsUploadedOnceInARunAndOnlyTheLastSixteenDigestsAreKept) {
  state_.clip_after_id = 4;
  // The repetition is caught both within one pass and, in the next call, between two passes.
  step({"same", "same"});
  step({"same"});
  EXPECT_EQ(uploaded(), Texts{"same"});

  Texts sixteen;
  for (int i = 1; i <= 16; ++i) sixteen.push_back("text " + std::to_string(i));
  step(sixteen);
  ASSERT_EQ(hashes_.size(), kUploadedClipHashes);
  EXPECT_EQ(hashes_.front(), sha256_hex("text 1"));
  EXPECT_EQ(hashes_.back(), sha256_hex("text 16"));
  // "same" was the oldest of seventeen digests and is forgotten: a copy of it goes up again.
  step({"text 1", "same"});
  // One for the first "same", sixteen texts and "same" again make 18; "text 1" is still among the
  // kept digests and is skipped.
  EXPECT_EQ(uploaded().size(), 18u);
  EXPECT_EQ(uploaded().back(), "same");
}

TEST_F(ClipboardStep, AFailedUploadIsLoggedAndNotRetriedAndTheNextTextIsTried) {
  state_.clip_after_id = 4;
  struct Case {
    const char* name;
    LoopbackReply reply;
    bool offline;
    std::string warn;
    std::size_t posts;
  };
  // The two cases differ in where the upload stops: after the server's answer, so two requests are
  // seen, or before anything is sent, so none is.
  const std::vector<Case> cases = {
      {"a 500 answer", LoopbackReply(500, R"({"detail":"boom"})"), false, "剪贴板上云失败：boom", 2},
      {"offline", LoopbackReply(200, "{}"), true, "剪贴板上云失败：单机模式已开启，联网功能不可用", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = sent("POST").size();
    pass_log_.clear();
    hashes_.clear();
    answer_posts(c.reply);
    set_offline_mode_switch(c.offline);
    step({"first", "second"});
    set_offline_mode_switch(false);
    EXPECT_EQ(sent("POST").size() - before, c.posts);
    // One warning per text: the failure of the first does not end the loop.
    EXPECT_EQ(pass_log_.lines(LogLevel::Warn), (Texts{c.warn, c.warn}));
    // A digest is kept only after a successful upload, so the same text may go up when it is
    // copied again.
    EXPECT_TRUE(hashes_.empty());
    EXPECT_EQ(left_clips_, 0u);
  }
  // The texts are not kept anywhere: a pass with nothing taken sends nothing.
  answer_posts(LoopbackReply(200, "{}"));
  const std::size_t before = sent("POST").size();
  step();
  EXPECT_EQ(sent("POST").size(), before);
}

TEST_F(ClipboardStep, OnlyTheClipFeatureWithBothSwitchesOnRunsTheStepAndTheTakenTextsAreDroppedOtherwise) {
  struct Case {
    const char* name;
    bool clip;
    bool sync_clipboard;
    bool clipboard_enabled;
    bool runs;
  };
  const Case cases[] = {
      {"all on", true, true, true, true},
      {"no clip feature", false, true, true, false},
      {"sync_clipboard off", true, false, true, false},
      {"clipboard_enabled off", true, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = server_->requests().size();
    health_.clip = c.clip;
    change_settings([&](Settings& s) {
      s.sync_clipboard = c.sync_clipboard;
      s.clipboard_enabled = c.clipboard_enabled;
    });
    // The cases copy the same text; with its digest still held it would not be uploaded again.
    hashes_.clear();
    // Makes the first pull due, so a case that runs shows two requests.
    state_.clip_after_id = 0;
    step({"copied"});
    EXPECT_EQ(server_->requests().size() - before, c.runs ? 2u : 0u);  // the upload and the first pull
    // The texts leave the pass even when the step does not run, so they cannot go up later when a
    // switch is turned on.
    EXPECT_EQ(left_clips_, 0u);
  }
}

TEST_F(ClipboardStep, APullHappensAtCursorZeroOnResyncOrOnAClipNoticeOnly) {
  struct Case {
    const char* name;
    std::int64_t cursor;
    SyncRequests requests;
    bool pulls;
  };
  // In the case with a clip notice it is the second in the list, so looking at the first notice
  // alone is not enough.
  const std::vector<Case> cases = {
      {"cursor 0", 0, {}, true},
      {"cursor 3", 3, {}, false},
      {"cursor 3, resync", 3, asked_resync(), true},
      {"cursor 3, a clip notice", 3, noticed({SyncNotice::Kind::Phrases, SyncNotice::Kind::Clip}), true},
      {"cursor 3, other notices", 3, noticed({SyncNotice::Kind::Phrases, SyncNotice::Kind::Devices}), false},
      {"cursor 3, phrases changed", 3, asked_phrases(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = sent("GET").size();
    hashes_.clear();
    state_.clip_after_id = c.cursor;
    step({"pending " + std::string(c.name)}, c.requests);
    const std::vector<LoopbackRequest> gets = sent("GET");
    ASSERT_EQ(gets.size() - before, c.pulls ? 1u : 0u);
    if (c.pulls) {
      // The cursor goes out as after_id, so the service is asked for what follows the last id
      // seen.
      EXPECT_EQ(gets.back().target, "/api/v1/clip?after_id=" + std::to_string(c.cursor) + "&limit=20");
      EXPECT_EQ(gets.back().header("authorization"), "Bearer " + std::string(kToken));
    }
    // The upload goes either way.
    EXPECT_EQ(uploaded().back(), "pending " + std::string(c.name));
  }
}

TEST_F(ClipboardStep, TheCursorIsTheGreatestIdAlsoWhenEveryClipIsThisDevicesAndIsStored) {
  const std::string at = stamp(kNow - 60);
  // The ids come as 5, 9, 7: the cursor must be the greatest of them, 9, and not the last one
  // read.
  answer_pulls(items_answer({clip_json(5, kThisDevice, "a", at), clip_json(9, kThisDevice, "b", at),
                             clip_json(7, kThisDevice, "c", at)}));
  state_.clip_after_id = 2;
  step({}, asked_resync());
  EXPECT_EQ(state_.clip_after_id, 9);
  EXPECT_TRUE(history().empty());
  // Read back from the file, so a later start goes on from 9.
  EXPECT_EQ(read_sync_state(state_path()).clip_after_id, 9);
  EXPECT_TRUE(pass_log_.lines(LogLevel::Info).empty());

  // Older ids never move the cursor back.
  answer_pulls(items_answer({clip_json(4, "dev-a", "d", at)}));
  step({}, asked_resync());
  EXPECT_EQ(state_.clip_after_id, 9);
  // Id 4 lies below the cursor and still enters the history: the cursor shapes the request and
  // does not filter the answer.
  EXPECT_EQ(history().size(), 1u);
}

TEST_F(ClipboardStep, TheAnswerIsTheItemsOfAnObjectOrAnArrayItselfAndNothingElse) {
  const std::string clip = clip_json(3, "dev-a", "x", stamp(kNow));
  struct Case {
    const char* name;
    std::string body;
    std::size_t merged;
    std::int64_t cursor;
  };
  // Valid JSON of another shape counts as an answer without clips: nothing is merged and the
  // cursor stays at 0.
  const std::vector<Case> cases = {
      {"items of an object", items_answer({clip}), 1, 3},
      {"an array", "[" + clip + "]", 1, 3},
      {"an object without items", R"({"clips":[)" + clip + "]}", 0, 0},
      {"a number", "3", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hold({});
    // Also sets the cursor back to 0, so step() pulls without being asked.
    state_ = {};
    answer_pulls(c.body);
    step();
    EXPECT_EQ(history().size(), c.merged);
    EXPECT_EQ(state_.clip_after_id, c.cursor);
  }
}

TEST_F(ClipboardStep, AFailedPullMergesNothingAndWritesNoState) {
  answer_pulls(R"({"detail":"down"})", 503);
  // Gives the state some content, so the missing file shows that nothing was written, and not that
  // there was nothing to write.
  state_.device_names = {{"dev-a", "A"}};
  step();
  EXPECT_EQ(pass_log_.lines(LogLevel::Warn), Texts{"剪贴板拉取失败：down"});
  EXPECT_EQ(state_.clip_after_id, 0);
  EXPECT_FALSE(std::filesystem::exists(state_path()));

  set_offline_mode_switch(true);
  step();
  EXPECT_EQ(pass_log_.lines(LogLevel::Warn).back(), "剪贴板拉取失败：单机模式已开启，联网功能不可用");
  // Still the one request from before: offline, the pull fails without reaching the server.
  EXPECT_EQ(sent("GET").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(state_path()));
}

TEST_F(ClipboardStep, ThePulledClipsSourceIsItsDevicesLabelEvenAnEmptyOneElseOtherDevice) {
  state_.device_names = {{"dev-a", "书房电脑"}, {"dev-b", ""}};
  answer_pulls(items_answer({clip_json(1, "dev-a", "from a", stamp(kNow - 30)),
                             clip_json(2, "dev-b", "from b", stamp(kNow - 20)),
                             clip_json(3, "dev-gone", "from gone", stamp(kNow - 10))}));
  step();
  const std::deque<ClipItem> items = history();
  ASSERT_EQ(items.size(), 3u);
  // dev-gone has no entry among the device names, so the general label is used. dev-b has an entry
  // with an empty label, and that empty label stands.
  EXPECT_EQ(items[0], (ClipItem{"from gone", kNow - 10, false, "其他设备"}));
  EXPECT_EQ(items[1].text, "from b");
  // Accepts a missing source as well as an empty one.
  EXPECT_EQ(items[1].src.value_or(""), "");
  EXPECT_EQ(items[2], (ClipItem{"from a", kNow - 30, false, "书房电脑"}));
  EXPECT_EQ(pass_log_.lines(LogLevel::Info), Texts{"剪贴板同步：併入 3 条"});
  // The history file holds them; the empty source writes no key.
  EXPECT_EQ(testdata::read_file(clipboard_file()),
            fmt::format(R"([{{"text":"from gone","at":{},"pinned":false,"src":"其他设备"}},)"
                        R"({{"text":"from b","at":{},"pinned":false}},)"
                        R"({{"text":"from a","at":{},"pinned":false,"src":"书房电脑"}}])",
                        kNow - 10, kNow - 20, kNow - 30));
}

TEST_F(ClipboardStep, WithIncognitoOnNothingIsMergedButTheCursorMovesOn) {
  change_settings([](Settings& s) { s.incognito = true; });
  answer_pulls(items_answer({clip_json(12, "dev-a", "private", stamp(kNow))}));
  step();
  EXPECT_TRUE(history().empty());
  EXPECT_FALSE(std::filesystem::exists(clipboard_file()));
  // The next pull asks for what follows 12, so this clip is not fetched once incognito is off
  // again.
  EXPECT_EQ(state_.clip_after_id, 12);
  EXPECT_EQ(read_sync_state(state_path()).clip_after_id, 12);
}

// The year is read from bytes 0 to 3, then two bytes each at 5, 8, 11, 14 and 17, so a text needs
// 19 bytes. The result 0 stands for an unreadable time and for one before 1970, and is also the
// value of the first second of 1970.
TEST(ClipCreatedAt, TheFieldsAreReadByBytePosition) {
  const std::uint64_t may_first = 1'714'552'200;  // 2024-05-01 08:30:00 UTC
  struct Case {
    std::string text;
    std::uint64_t at;
  };
  // Months must be 1 to 12 and days 1 to 31, but hours have no upper limit: 99:00:00 is 99 hours
  // after midnight. A field may carry a sign: 08:-1:00 is 07:59:00, 31 minutes before 08:30. In a
  // year before 1970 the result is 0 even if the hours reach past its end.
  const std::vector<Case> cases = {
      {"2024-05-01T08:30:00Z", may_first},
      {"2024-05-01 08:30:00+08:00", may_first},  // the zone is ignored
      {"2024/05/01x08.30.00", may_first},        // so are the separators
      {"2024-05-01T08:30:00.123456Z", may_first},
      {"2024-05-01T08:30:0", 0},  // 18 bytes
      {"1970-01-01T00:00:00Z", 0},
      {"1970-01-01T00:00:01Z", 1},
      {"1969-12-31T23:59:59Z", 0},
      {"1969-12-31T25:00:00Z", 0},  // 3600 but for the year
      {"9999-12-31T23:59:59Z", 253'402'300'799},
      {"2024-13-01T08:30:00Z", 0},
      {"2024-00-01T08:30:00Z", 0},
      {"2024-05-32T08:30:00Z", 0},
      {"2024-05-00T08:30:00Z", 0},
      {"2024-02-30T00:00:00Z", 1'709'251'200},  // no day-of-month check: March 1
      {"2024-05-01T99:00:00Z", may_first - 8 * 3600 - 30 * 60 + 99 * 3600},
      {"2024-05-01T+8:30:00Z", may_first},
      {"2024-05-01T08:-1:00Z", may_first - 31 * 60},
      {"1970-01-01T00:00:-1Z", 0},  // before 1970
      {"+970-01-01T00:00:00Z", 0},
      {"2024-+5-01T08:30:00Z", may_first},
      {"2024-5--01T08:30:00Z", 0},
      {"2024- 5-01T08:30:00Z", 0},
      {"2024-05-01T08:30:+Z0", 0},
      {"2024-05-01T08:30:0a", 0},
      {"2024-0\xC3\xA9" "1T08:30:00Z", 0},  // é across the month and the gap
      {"2024-05\xC3\xA9" "1T08:30:00Z", 0},  // é from the gap into the day
      {"2024\xE4\xB8\xAD" "01T08:30:00Z", 0},  // 中 over the gap and into the day
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(read_clip_created_at(c.text), c.at) << c.text;
}

TEST_F(ClipboardStep, APulledClipOfMoreThanNinetyDaysOrAnUnreadableTimeIsNotAdded) {
  // The limit is exact: 90 days old is kept and 91 is not. The fifth text is blank once its
  // escapes are read, and is left out as well.
  answer_pulls(items_answer({clip_json(1, "dev-a", "91 days", stamp(kNow - 91 * kDay)),
                             clip_json(2, "dev-a", "90 days", stamp(kNow - 90 * kDay)),
                             clip_json(3, "dev-a", "month 13", "2027-13-01T00:00:00Z"),
                             clip_json(4, "dev-a", "91 days ahead", stamp(kNow + 91 * kDay)),
                             clip_json(5, "dev-a", " \\n\\t", stamp(kNow))}));
  step();
  Texts texts;
  for (const ClipItem& item : history()) texts.push_back(item.text);
  // A time in the future is no age at all.
  EXPECT_EQ(texts, (Texts{"91 days ahead", "90 days"}));
  // Rejected clips count for the cursor too, so they are not asked for again.
  EXPECT_EQ(state_.clip_after_id, 5);
}

TEST_F(ClipboardStep, AHeldTextOnlyTakesTheLaterTimeOfAnotherDevicesCopyWhenItIsALocalOne) {
  state_.device_names = {{"dev-a", "A"}, {"dev-e", ""}};
  struct Case {
    const char* name;
    std::optional<std::string> held_src;
    std::string pulled_from;
    std::int64_t pulled_at;
    std::int64_t held_at_after;
  };
  const std::int64_t held_at = kNow - 500;
  // The held time moves only if three things meet: the held item has no source or an empty one,
  // the pulling side knows a label that is not empty for the device, and the pulled time is later.
  const std::vector<Case> cases = {
      {"newer from a named device", std::nullopt, "dev-a", kNow - 100, kNow - 100},
      {"newer, held with an empty source", std::string(), "dev-a", kNow - 100, kNow - 100},
      {"older from a named device", std::nullopt, "dev-a", kNow - 900, held_at},
      {"newer from a device of empty label", std::nullopt, "dev-e", kNow - 100, held_at},
      {"newer, held from another device", std::string("B"), "dev-a", kNow - 100, held_at},
  };
  std::int64_t id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The shared text is pinned and stands in the middle, so a changed pin or place would show as
    // well as a changed time.
    const std::deque<ClipItem> before = {{"newest", kNow - 50, false, std::nullopt},
                                         {"shared", held_at, true, c.held_src},
                                         {"old", kNow - 1000, false, std::nullopt}};
    hold(before);
    pass_log_.clear();
    answer_pulls(items_answer({clip_json(++id, c.pulled_from, "shared", stamp(c.pulled_at))}));
    // From the second case on the cursor is no longer 0, so the pull has to be asked for.
    step({}, asked_resync());
    std::deque<ClipItem> expected = before;
    expected[1].at = c.held_at_after;
    EXPECT_EQ(history(), expected);
    EXPECT_TRUE(pass_log_.lines(LogLevel::Info).empty());
    // Nothing was added, so the file is not written.
    EXPECT_FALSE(std::filesystem::exists(clipboard_file()));
  }
}

TEST_F(ClipboardStep, PulledClipsGoInByTimeNewestFirstAndTheCapacityHolds) {
  // Two held and four pulled make six, one more than fits.
  change_settings([](Settings& s) { s.clipboard_limit = 5; });
  hold({{"t300", kNow - 300, false, std::nullopt}, {"t1000", kNow - 1000, false, std::nullopt}});
  // The clips are given out of time order, so their places come from created_at and not from the
  // answer.
  answer_pulls("[" + clip_json(1, "dev-a", "t200", stamp(kNow - 200)) + "," +
               clip_json(2, "dev-a", "t100", stamp(kNow - 100)) + "," +
               clip_json(3, "dev-a", "also t300", stamp(kNow - 300)) + "," +
               clip_json(4, "dev-a", "t5000", stamp(kNow - 5000)) + "]");
  step();
  Texts texts;
  for (const ClipItem& item : history()) texts.push_back(item.text);
  // An equal time goes before the held one; the oldest unpinned beyond five goes.
  EXPECT_EQ(texts, (Texts{"t100", "t200", "also t300", "t300", "t1000"}));
  // Counts what was added before the capacity was applied: t5000 is one of the four, though it is
  // dropped again at once.
  EXPECT_EQ(pass_log_.lines(LogLevel::Info), Texts{"剪贴板同步：併入 4 条"});
}

// Calls the merge directly, with no server and no pass. The time is an argument, so the tests give
// kNow themselves.
class MergeRemoteClips : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    Settings settings;
    settings.clipboard_enabled = true;
    // The captured log goes to the store here, because a failed write of the history is logged
    // through it.
    store_ = std::make_unique<SettingsStore>(data_paths_in(dir_), LoadedSettings{settings, std::nullopt}, log_);
  }
  testdata::CapturedLog log_;
  std::unique_ptr<SettingsStore> store_;
};

TEST_F(MergeRemoteClips, TextsAreClampedExpiredHeldItemsPrunedAndAFailedWriteKeepsTheMerge) {
  // 1999 characters, then an emoji and an x: the cut falls after 2000 characters, so the emoji
  // stays whole and the x goes. Counted in bytes or UTF-16 units the limit would fall elsewhere.
  std::string long_text;
  for (int i = 0; i < 1999; ++i) long_text += "中";
  // Over 90 days old and unpinned, so the merge removes it although it was held before.
  store_->clipboard.lock_ignoring_poison()->items = {{"expired", kNow - 91 * kDay, false, std::nullopt}};
  const std::vector<ClipItem> pulled = {{long_text + "😀x", kNow, false, "A"}};
  EXPECT_EQ(merge_remote_clips(*store_, pulled, kNow), 1u);
  const std::deque<ClipItem> items = store_->clipboard.lock_ignoring_poison()->items;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, long_text + "😀");
  EXPECT_TRUE(std::filesystem::exists(dir_ / "clipboard.json"));

  // A folder in the file's place: the write fails, the history keeps the item.
  std::filesystem::remove(dir_ / "clipboard.json");
  std::filesystem::create_directory(dir_ / "clipboard.json");
  // With something inside, the folder can be neither written as a file nor replaced by one.
  std::filesystem::create_directory(dir_ / "clipboard.json" / "busy");
  // The result counts what entered the history in memory, so it is 1 although the write fails.
  EXPECT_EQ(merge_remote_clips(*store_, {{"next", kNow, false, "A"}}, kNow), 1u);
  EXPECT_EQ(store_->clipboard.lock_ignoring_poison()->items.front().text, "next");
  const Texts warns = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warns.size(), 1u);
  EXPECT_TRUE(warns[0].starts_with("写剪贴板历史失败：")) << warns[0];
  // The warning must not carry the copied text.
  EXPECT_EQ(warns[0].find("next"), std::string::npos);
}

TEST_F(MergeRemoteClips, AHistoryClearedByTheSettingsProgramStaysClearedByTheNextMerge) {
  EXPECT_EQ(merge_remote_clips(*store_, {{"first", kNow, false, "A"}}, kNow), 1u);
  ASSERT_TRUE(std::filesystem::exists(dir_ / "clipboard.json"));
  // Stands for the clearing: a file that was there and is gone means an emptied history, so
  // "first" is dropped from memory before "second" goes in.
  std::filesystem::remove(dir_ / "clipboard.json");
  EXPECT_EQ(merge_remote_clips(*store_, {{"second", kNow, false, "A"}}, kNow), 1u);
  const auto written = parse_clipboard_text(testdata::read_file(dir_ / "clipboard.json"));
  ASSERT_TRUE(written);
  ASSERT_EQ(written->size(), 1u);
  EXPECT_EQ(written->front().text, "second");
  EXPECT_EQ(store_->clipboard.lock_ignoring_poison()->items.size(), 1u);
}

TEST_F(MergeRemoteClips, NothingIsMergedWhileTheHistoryIsOffOrIncognitoOrItsLockIsBroken) {
  const std::vector<ClipItem> pulled = {{"x", kNow, false, "A"}};
  for (const auto& [name, change] : std::vector<std::pair<const char*, std::function<void(Settings&)>>>{
           {"off", [](Settings& s) { s.clipboard_enabled = false; }},
           {"incognito", [](Settings& s) { s.incognito = true; }}}) {
    SCOPED_TRACE(name);
    // New settings for each case, so the switch of the one before does not carry over.
    Settings settings;
    settings.clipboard_enabled = true;
    change(settings);
    ASSERT_TRUE(publish_settings(*store_, LoadedSettings{settings, std::nullopt}));
    EXPECT_EQ(merge_remote_clips(*store_, pulled, kNow), 0u);
    EXPECT_TRUE(store_->clipboard.lock_ignoring_poison()->items.empty());
  }
  Settings on;
  on.clipboard_enabled = true;
  ASSERT_TRUE(publish_settings(*store_, LoadedSettings{on, std::nullopt}));
  // The history is on here; with nothing pulled the merge reports 0 and, as the last line checks,
  // writes no file.
  EXPECT_EQ(merge_remote_clips(*store_, {}, kNow), 0u);
  try {
    auto held = store_->clipboard.lock();
    // Thrown while the guard is held, which leaves the lock poisoned.
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(store_->clipboard.is_poisoned());
  // The merge refuses a poisoned lock, while the fixture's own reads go through
  // lock_ignoring_poison.
  EXPECT_EQ(merge_remote_clips(*store_, pulled, kNow), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "clipboard.json"));
}

}  // namespace
}  // namespace tavn
