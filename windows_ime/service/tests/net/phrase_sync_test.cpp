// SPDX-License-Identifier: Apache-2.0
// The phrase step against the loopback server, over a store of a temporary data folder whose
// phrases.tsv the step changes: when it runs, what it pulls and how that lands, what it pushes,
// what it remembers and writes, and what it logs.
#include "net/phrase_sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../settings/recording_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "loopback_server/loopback_server.h"
#include "net/api_agent.h"
#include "phrase/phrase_file.h"
#include "store/phrase_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;
using Synced = std::map<std::string, PhraseSnapshot>;

constexpr std::string_view kToken = "tok-7f3a";

PhraseEntry phrase(std::string id, std::string text, std::int64_t sort_order = 0, bool pinned = false,
                   std::int64_t last_used = 0) {
  return PhraseEntry{std::move(id), std::move(text), "", sort_order, pinned, last_used};
}

PhraseTable table_of(std::vector<PhraseEntry> entries) {
  PhraseTable table;
  for (PhraseEntry& entry : entries) {
    std::string id = entry.id;
    table.emplace(std::move(id), std::move(entry));
  }
  return table;
}

std::string pull_answer(std::string_view items, std::int64_t rev = 7) {
  return "{\"items\":[" + std::string(items) + "],\"rev\":" + std::to_string(rev) + "}";
}

SyncRequests asked(bool phrases_changed, bool resync, std::vector<SyncNotice> notices = {}) {
  SyncRequests requests;
  requests.notices = std::move(notices);
  requests.phrases_changed = phrases_changed;
  requests.resync = resync;
  return requests;
}

class PhraseSyncTest : public testdata::TempDirTest {
 protected:
  void TearDown() override {
    set_offline_mode_switch(false);
    store_.reset();
    server_.reset();
    TempDirTest::TearDown();
  }

  // The store over a data folder of its own whose phrases.tsv holds local, a server that has seen
  // nothing, empty logs and the default state: one per case of a table.
  void open(const PhraseTable& local) {
    store_.reset();
    ++folder_;
    server_ = std::make_unique<testdata::LoopbackHttpServer>([this](const LoopbackRequest& r) { return script_(r); });
    log_.lines.clear();
    store_log_.lines.clear();
    state_ = SyncState{};
    set_offline_mode_switch(false);
    fs::create_directories(data());
    ASSERT_TRUE(write_phrases_file(local, data() / "phrases.tsv"));
    store_ = testdata::open_data_store(data(), store_log_);
  }

  void run(SyncRequests requests = {}, bool capability = true, bool sync_phrases = true) {
    auto settings = std::make_shared<Settings>();
    settings->sync_phrases = sync_phrases;
    SyncHealth health;
    health.phrases = capability;
    auto agent = std::make_shared<ApiAgent>([] { return std::string("zh"); });
    SyncPass pass{join_api_url(server_->base_url() + "/", std::string(kToken), std::move(agent)),
                  std::move(settings),
                  health,
                  std::move(requests),
                  state_,
                  state_path(),
                  "this-device",
                  log_,
                  system_wall_clock()};
    run_phrase_step(pass, *store_);
  }

  PhraseTable published() const {
    const auto table = current_phrases(*store_);
    return table ? *table : PhraseTable{};
  }
  PhraseTable on_disk() const {
    NullLogSink quiet;
    return read_phrases_file(data() / "phrases.tsv", quiet);
  }
  std::vector<LoopbackRequest> requests_of(std::string_view method) const {
    std::vector<LoopbackRequest> out;
    for (const LoopbackRequest& request : server_->requests()) {
      if (request.method == method) out.push_back(request);
    }
    return out;
  }
  // The body of the one PUT, or none when nothing was pushed.
  std::optional<std::string> pushed() const {
    const auto puts = requests_of("PUT");
    EXPECT_LE(puts.size(), 1u);
    if (puts.empty()) return std::nullopt;
    return puts[0].body;
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& [level, text] : log_.lines) {
      if (level == LogLevel::Warn) out.push_back(text);
    }
    return out;
  }

  // phrases.tsv replaced by a folder after the store has read it: every save of it fails.
  void block_phrases_file() const {
    fs::remove(data() / "phrases.tsv");
    fs::create_directories(data() / "phrases.tsv" / "x");
  }

  fs::path data() const { return dir_ / std::to_string(folder_); }
  fs::path state_path() const { return data() / "sync_state.json"; }

  // GETs are answered with get_body_ and PUTs with put_body_ unless a test sets a script of its own.
  std::string get_body_ = pull_answer("");
  std::string put_body_ = R"({"rev":12})";
  std::function<LoopbackReply(const LoopbackRequest&)> script_ = [this](const LoopbackRequest& request) {
    return LoopbackReply(200, request.method == "PUT" ? put_body_ : get_body_);
  };
  std::unique_ptr<testdata::LoopbackHttpServer> server_;
  int folder_ = 0;
  RecordingLog log_;
  RecordingLog store_log_;
  SyncState state_;
  std::shared_ptr<SettingsStore> store_;
};

TEST_F(PhraseSyncTest, ThePullLandsLocallyAndInTheSyncedStateAndOnlyDifferencesArePushed) {
  const struct {
    const char* name;
    PhraseTable local;
    Synced synced;
    std::string pull_items;
    PhraseTable local_after;
    Synced synced_after;
    std::optional<std::string> pushed;
  } cases[] = {
      {"pull a(x, rev 3), a(y, rev 5)",
       {},
       {},
       R"({"id":"a","text":"x","rev":3},{"id":"a","text":"y","rev":5})",
       table_of({phrase("a", "y")}),
       {{"a", {"y", "", 0, false}}},
       std::nullopt},
      {"pull a(y, rev 5), a(x, rev 3): the later item is applied last to the synced state",
       {},
       {},
       R"({"id":"a","text":"y","rev":5},{"id":"a","text":"x","rev":3})",
       table_of({phrase("a", "y")}),
       {{"a", {"y", "", 0, false}}},
       R"({"items":[{"id":"a","text":"y","shortcut":"","sort_order":0,"pinned":false}]})"},
      {"a deleted item for an id not held",
       table_of({phrase("k", "留着", 1)}),
       {{"gone", {"旧的", "", 4, false}}, {"k", {"留着", "", 1, false}}},
       R"({"id":"gone","deleted":true,"rev":6})",
       table_of({phrase("k", "留着", 1)}),
       {{"k", {"留着", "", 1, false}}},
       std::nullopt},
      {"a local phrase equal to its snapshot whose last use changed",
       table_of({phrase("k", "留着", 1, true, 999)}),
       {{"k", {"留着", "", 1, true}}},
       "",
       table_of({phrase("k", "留着", 1, true, 999)}),
       {{"k", {"留着", "", 1, true}}},
       std::nullopt},
      {"a phrase deleted locally",
       table_of({phrase("k", "留着", 1)}),
       {{"k", {"留着", "", 1, false}}, {"old", {"删了", "sc", 7, true}}},
       "",
       table_of({phrase("k", "留着", 1)}),
       {{"k", {"留着", "", 1, false}}},
       R"({"items":[{"id":"old","text":"","shortcut":"","sort_order":7,"pinned":false,"deleted":true}]})"},
      {"deleted locally, changed remotely",
       {},
       {{"old", {"删了", "", 7, false}}},
       R"({"id":"old","text":"改了","sort_order":8,"rev":4})",
       table_of({phrase("old", "改了", 8)}),
       {{"old", {"改了", "", 8, false}}},
       std::nullopt},
      {"a local phrase never synced and one whose pin changed, pushed in id order",
       table_of({phrase("z", "新的", 2), phrase("m", "钉住", 1, true)}),
       {{"m", {"钉住", "", 1, false}}},
       "",
       table_of({phrase("z", "新的", 2), phrase("m", "钉住", 1, true)}),
       {{"m", {"钉住", "", 1, true}}, {"z", {"新的", "", 2, false}}},
       R"({"items":[{"id":"m","text":"钉住","shortcut":"","sort_order":1,"pinned":true},)"
       R"({"id":"z","text":"新的","shortcut":"","sort_order":2,"pinned":false}]})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.local);
    state_.phrases_synced = c.synced;
    get_body_ = pull_answer(c.pull_items);
    run();
    EXPECT_EQ(published(), c.local_after);
    EXPECT_EQ(on_disk(), c.local_after);
    EXPECT_EQ(state_.phrases_synced, c.synced_after);
    EXPECT_EQ(pushed(), c.pushed);
    EXPECT_EQ(state_.phrases_rev, c.pushed ? 12 : 7) << "the push's revision, else the pull's";
    EXPECT_TRUE(fs::exists(state_path())) << "the step did not fail: the state is written";
    EXPECT_EQ(warnings(), std::vector<std::string>{});
  }
}

TEST_F(PhraseSyncTest, AnEditWrittenWhileTheGetIsInFlightIsKeptAndPushed) {
  open(table_of({phrase("k", "留着", 1)}));
  state_.phrases_synced = {{"k", {"留着", "", 1, false}}};
  script_ = [this](const LoopbackRequest& request) {
    if (request.method == "PUT") return LoopbackReply(200, put_body_);
    // Another writer (the settings program) adds b to phrases.tsv; the published list does not
    // have it yet, only the file does.
    EXPECT_TRUE(write_phrases_file(table_of({phrase("k", "留着", 1), phrase("b", "面板加的", 3)}), data() / "phrases.tsv"));
    return LoopbackReply(200, pull_answer(R"({"id":"a","text":"拉来的","rev":2})"));
  };
  run(asked(true, false));
  const PhraseTable expected = table_of({phrase("a", "拉来的"), phrase("b", "面板加的", 3), phrase("k", "留着", 1)});
  EXPECT_EQ(on_disk(), expected);
  EXPECT_EQ(published(), expected);
  EXPECT_EQ(pushed(), R"({"items":[{"id":"b","text":"面板加的","shortcut":"","sort_order":3,"pinned":false}]})");
  EXPECT_EQ(state_.phrases_synced, (Synced{{"a", {"拉来的", "", 0, false}},
                                           {"b", {"面板加的", "", 3, false}},
                                           {"k", {"留着", "", 1, false}}}));
}

TEST_F(PhraseSyncTest, APullThatCannotBeSavedEndsTheStepWithoutPushing) {
  const PhraseTable local = table_of({phrase("k", "本地的", 1)});
  open(local);
  get_body_ = pull_answer(R"({"id":"a","text":"拉来的","rev":2})", 9);
  block_phrases_file();
  run();
  EXPECT_EQ(published(), local);
  EXPECT_TRUE(fs::is_directory(data() / "phrases.tsv"));
  EXPECT_EQ(pushed(), std::nullopt) << "k would be pushed, and a sent back as deleted";
  EXPECT_TRUE(state_.phrases_synced.empty()) << "a pushed later as deleted otherwise";
  EXPECT_EQ(state_.phrases_rev, 0) << "the same pull comes again";
  EXPECT_FALSE(fs::exists(state_path()));
  ASSERT_EQ(warnings().size(), 1u);
  EXPECT_TRUE(warnings()[0].starts_with("云端短语落地失败：写短语库失败：")) << warnings()[0];
}

TEST_F(PhraseSyncTest, OnlyAnAskedForStepWithTheCapabilityAndTheSettingSendsTheGet) {
  const std::vector<SyncNotice> others = {{SyncNotice::Kind::Clip, ""},
                                          {SyncNotice::Kind::Devices, ""},
                                          {SyncNotice::Kind::Lexicon, "zh"}};
  const SyncRequests everything = asked(true, true, {{SyncNotice::Kind::Phrases, ""}});
  const struct {
    const char* name;
    bool capability;
    bool sync_phrases;
    std::int64_t rev;
    SyncRequests requests;
    std::optional<std::string> get;  // the target of the one GET, or none sent
  } cases[] = {
      {"capability false", false, true, 0, everything, std::nullopt},
      {"sync_phrases off", true, false, 0, everything, std::nullopt},
      {"nothing asked, rev above 0", true, true, 5, asked(false, false, others), std::nullopt},
      {"rev 0", true, true, 0, asked(false, false), "/api/v2/phrases?since_rev=0"},
      {"rev below 0", true, true, -2, asked(false, false), "/api/v2/phrases?since_rev=-2"},
      {"resync", true, true, 5, asked(false, true), "/api/v2/phrases?since_rev=5"},
      {"phrases changed", true, true, 41, asked(true, false), "/api/v2/phrases?since_rev=41"},
      {"a phrases notice among others", true, true, 5, asked(false, false, {others[0], {SyncNotice::Kind::Phrases, ""}}),
       "/api/v2/phrases?since_rev=5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open({});
    state_.phrases_rev = c.rev;
    run(c.requests, c.capability, c.sync_phrases);
    const auto gets = requests_of("GET");
    EXPECT_EQ(server_->requests().size(), gets.size());
    ASSERT_EQ(gets.size(), c.get ? 1u : 0u);
    if (c.get) {
      EXPECT_EQ(gets[0].target, *c.get);
    }
    EXPECT_EQ(fs::exists(state_path()), c.get.has_value());
  }
}

TEST_F(PhraseSyncTest, TheTokenTravelsInTheAuthorizationHeaderOnly) {
  open(table_of({phrase("k", "本地的")}));
  run();
  const auto sent = server_->requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].method, "GET");
  EXPECT_EQ(sent[1].method, "PUT");
  EXPECT_EQ(sent[1].target, "/api/v2/phrases");
  EXPECT_EQ(sent[1].header("content-type"), "application/json; charset=utf-8");
  for (const LoopbackRequest& request : sent) {
    SCOPED_TRACE(request.method);
    EXPECT_EQ(request.header("authorization"), "Bearer " + std::string(kToken));
    EXPECT_EQ(request.target.find(kToken), std::string::npos);
    EXPECT_EQ(request.body.find(kToken), std::string::npos);
    for (const auto& [name, value] : request.headers) {
      if (!same_header_name(name, "authorization")) {
        EXPECT_EQ(value.find(kToken), std::string::npos) << name;
      }
    }
  }
}

TEST_F(PhraseSyncTest, AFailedExchangeIsAWarningAndLeavesTheStateUnwritten) {
  const struct {
    const char* name;
    bool offline;
    LoopbackReply get;
    LoopbackReply put;
    std::size_t sent;
    std::string warning;
    std::int64_t rev;  // in memory afterwards
    Synced synced;
  } cases[] = {
      {"offline mode", true, {200, pull_answer("")}, {200, "{}"}, 0, "常用语同步失败：单机模式已开启，联网功能不可用", 3,
       {{"old", {"删了", "", 0, false}}}},
      {"the GET refused", false, {500, R"({"detail":"服务忙"})"}, {200, "{}"}, 1, "常用语同步失败：服务忙", 3,
       {{"old", {"删了", "", 0, false}}}},
      {"the GET not JSON", false, {200, "not json"}, {200, "{}"}, 1, "常用语同步失败：操作失败，请重试", 3,
       {{"old", {"删了", "", 0, false}}}},
      {"the PUT refused", false, {200, pull_answer(R"({"id":"a","text":"拉来的","rev":2})", 8)},
       {500, R"({"detail":"服务忙"})"}, 2, "常用语同步失败：服务忙", 8,
       {{"a", {"拉来的", "", 0, false}}, {"old", {"删了", "", 0, false}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(table_of({phrase("k", "本地的")}));
    state_.phrases_rev = 3;
    state_.phrases_synced = {{"old", {"删了", "", 0, false}}};
    set_offline_mode_switch(c.offline);
    script_ = [&c](const LoopbackRequest& request) { return request.method == "PUT" ? c.put : c.get; };
    run(asked(false, true));
    EXPECT_EQ(server_->requests().size(), c.sent);
    EXPECT_EQ(warnings(), std::vector<std::string>{c.warning});
    EXPECT_EQ(state_.phrases_rev, c.rev);
    EXPECT_EQ(state_.phrases_synced, c.synced);
    EXPECT_FALSE(fs::exists(state_path()));
  }
}

TEST_F(PhraseSyncTest, NoLogLineHoldsAPhraseTextOrTheToken) {
  const std::vector<std::string> texts = {"秘密甲", "秘密乙", "秘密丙", "秘密丁"};
  const auto check_lines = [&] {
    for (const RecordingLog* log : {&log_, &store_log_}) {
      for (const auto& [level, line] : log->lines) {
        for (const std::string& text : texts) EXPECT_EQ(line.find(text), std::string::npos) << line;
        EXPECT_EQ(line.find(kToken), std::string::npos) << line;
      }
    }
  };
  const std::string pull = pull_answer(R"({"id":"a","text":"秘密甲","rev":2},{"id":"bad id","text":"秘密乙"})");
  // A pull that lands and a push refused, then a pull that cannot be saved.
  open(table_of({phrase("k", "秘密丙")}));
  state_.phrases_synced = {{"gone", {"秘密丁", "", 0, false}}};
  script_ = [&](const LoopbackRequest& request) {
    return request.method == "PUT" ? LoopbackReply(409, R"({"detail":"冲突"})") : LoopbackReply(200, pull);
  };
  run();
  EXPECT_EQ(warnings().size(), 1u);
  state_.phrases_rev = 0;
  get_body_ = pull_answer(R"({"id":"c","text":"秘密乙","rev":3})");
  script_ = [this](const LoopbackRequest&) { return LoopbackReply(200, get_body_); };
  block_phrases_file();
  run();
  EXPECT_EQ(warnings().size(), 2u);
  check_lines();
}

TEST_F(PhraseSyncTest, ThePushSendsTheItemsAndGivesTheAnsweredRevision) {
  open({});
  const std::vector<JsonValue> items = phrase_change_items(table_of({phrase("k", "本地的")}), {});
  const struct {
    const char* answer;
    std::int64_t rev;
  } cases[] = {{R"({"rev":12})", 12}, {"{}", 0}, {R"({"rev":-4})", -4}, {R"({"rev":1.5})", 0}, {"[]", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    put_body_ = c.answer;
    auto agent = std::make_shared<ApiAgent>([] { return std::string("zh"); });
    auto rev = push_phrase_changes(join_api_url(server_->base_url(), std::string(kToken), agent), items);
    ASSERT_TRUE(rev.has_value());
    EXPECT_EQ(*rev, c.rev);
  }
  const auto puts = requests_of("PUT");
  ASSERT_EQ(puts.size(), std::size(cases));
  EXPECT_EQ(puts[0].body, R"({"items":[{"id":"k","text":"本地的","shortcut":"","sort_order":0,"pinned":false}]})");

  set_offline_mode_switch(true);
  auto agent = std::make_shared<ApiAgent>([] { return std::string("zh"); });
  auto offline = push_phrase_changes(join_api_url(server_->base_url(), std::string(kToken), agent), items);
  ASSERT_FALSE(offline.has_value());
  EXPECT_EQ(offline.error().kind, ApiError::Kind::OfflineMode);
  EXPECT_EQ(server_->requests().size(), std::size(cases));
}

TEST(MergeRemotePhrases, OneRecordPerIdInIdOrderByTheStoresRules) {
  const PhraseTable held = table_of({phrase("a", "原来", 1, false, 555), phrase("d", "要删", 2)});
  const struct {
    const char* name;
    std::vector<RemotePhrase> records;
    PhraseTable after;
    std::size_t count;
  } cases[] = {
      {"the greater rev wins whatever the order",
       {{"a", "旧", "", 1, false, 9, false}, {"a", "新", "", 1, false, 10, false}, {"a", "更旧", "", 1, false, 8, false}},
       table_of({phrase("a", "新", 1, false, 555), phrase("d", "要删", 2)}),
       1},
      {"of equal revs the first",
       {{"a", "先到", "", 1, false, 4, false}, {"a", "后到", "", 1, false, 4, false}},
       table_of({phrase("a", "先到", 1, false, 555), phrase("d", "要删", 2)}),
       1},
      {"ids that trim alike apply in byte order: the untrimmed one last",
       {{"a", "后用", "", 1, false, 0, false}, {" a", "先用", "", 1, false, 0, false}},
       table_of({phrase("a", "后用", 1, false, 555), phrase("d", "要删", 2)}),
       2},
      {"a deletion by the trimmed id; one for an id not held changes nothing",
       {{" d ", "", "", 0, false, 0, true}, {"zz", "", "", 0, false, 0, true}},
       table_of({phrase("a", "原来", 1, false, 555)}),
       1},
      {"an equal phrase changes nothing",
       {{"a", "原来", "", 1, false, 3, false}},
       held,
       0},
      {"a new phrase has no last use, a replaced one keeps its own",
       {{"n", "新来", "", 5, true, 0, false}, {"a", "原来", "", 6, false, 0, false}},
       table_of({phrase("a", "原来", 6, false, 555), phrase("d", "要删", 2), phrase("n", "新来", 5, true)}),
       2},
      {"refused records are not counted",
       {{"bad id", "文本", "", 0, false, 0, false},
        {"#x", "文本", "", 0, false, 0, false},
        {"e", "   ", "", 0, false, 0, false},
        {"f", "文本", "不行", 0, false, 0, false}},
       held,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhraseTable table = held;
    EXPECT_EQ(merge_remote_phrases(table, c.records), c.count);
    EXPECT_EQ(table, c.after);
  }
}

}  // namespace
}  // namespace tavn
