// SPDX-License-Identifier: Apache-2.0
// The sync loop and its own steps against a scripted loopback server: when a pass runs at all, the
// probe of the sync features, the device names, the weekly automatic backup, and how it stops.
#include "net/sync_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "captured_log/captured_log.h"
#include "data_load/load_data_dir.h"
#include "loopback_server/loopback_server.h"
#include "net/gzip_archive.h"
#include "settings/settings_file.h"
#include "store/account_refresh.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "worker_engines.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::LoopbackReply;
using testdata::LoopbackRequest;

constexpr std::int64_t kNow = 1'800'000'000;  // 2027-01-15

// Answers by path (without the query); what is not scripted is a 404.
class ScriptedApi {
 public:
  void answer(std::string path, LoopbackReply reply) {
    std::lock_guard lock(mutex_);
    replies_[std::move(path)] = std::move(reply);
  }
  LoopbackReply operator()(const LoopbackRequest& request) {
    const std::string path = request.target.substr(0, request.target.find('?'));
    std::lock_guard lock(mutex_);
    const auto found = replies_.find(request.method + " " + path);
    return found != replies_.end() ? found->second : LoopbackReply(404, R"({"detail":"not found"})");
  }

 private:
  std::mutex mutex_;
  std::map<std::string, LoopbackReply> replies_;
};

class SyncWorkerTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    fs::create_directories(data());
    write_settings(true, false);
    store_ = load_data_dir(data_paths_in(data()), log_);
    manager_ = testdata::empty_engine_manager(dir_, std::shared_ptr<LogSink>(&log_, [](LogSink*) {}));
    handle_ = std::make_shared<SyncHandle>("this-device", "书房");
    worker_ = SyncWorker{data() / "sync_state.json", handle_, store_, manager_, env(), {}, {}};
  }
  void TearDown() override {
    set_offline_mode_switch(false);
    worker_ = {};
    handle_.reset();
    manager_.reset();
    store_.reset();
    config_.reset();
    TempDirTest::TearDown();
  }

  fs::path data() const { return dir_ / "data"; }
  SyncWorkerEnv env() {
    SyncWorkerEnv env;
    env.wall = [this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now_.load())); };
    return env;
  }
  void write_settings(bool auto_backup, bool offline) {
    Settings settings;
    settings.api_base_url = server_.base_url() + "/";
    settings.auto_backup = auto_backup;
    settings.offline_mode = offline;
    ASSERT_TRUE(write_settings_file(data() / "settings.json", settings));
  }
  void reload(bool auto_backup, bool offline = false) {
    ASSERT_TRUE(update_settings(*store_, [&](Settings& s) {
      s.auto_backup = auto_backup;
      s.offline_mode = offline;
    }));
  }
  void sign_in(std::uint64_t user) {
    ASSERT_TRUE(store_account_file(data() / "account.bin", AccountRecord{testdata::token_for_user(user), "", false}));
    refresh_account_state(*store_);
  }
  void pass(SyncRequests requests = {}) { run_sync_pass(worker_, std::move(requests)); }
  std::vector<std::string> requested() {
    std::vector<std::string> out;
    for (const LoopbackRequest& request : server_.requests()) out.push_back(request.method + " " + request.target);
    return out;
  }
  std::vector<std::string> lines(LogLevel level) { return log_.lines(level); }

  testdata::CapturedLog log_;
  ScriptedApi api_;
  testdata::LoopbackHttpServer server_{[this](const LoopbackRequest& request) { return api_(request); }};
  std::optional<testdata::ScopedEnv> config_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<EngineManager> manager_;
  std::shared_ptr<SyncHandle> handle_;
  std::atomic<std::int64_t> now_{kNow};
  SyncWorker worker_;
};

TEST_F(SyncWorkerTest, WithoutAnAccountOrInOfflineModeWhatWasAskedIsDroppedAndNothingSent) {
  for (const bool signed_in : {false, true}) {
    SCOPED_TRACE(signed_in ? "offline mode" : "signed out");
    if (signed_in) {
      sign_in(5);
      reload(true, true);
    }
    queue_clipboard_upload(handle_->clips, "复制的文字");
    append_sync_notice(*handle_, SyncNotice{SyncNotice::Kind::Phrases, ""});
    request_phrase_sync(*handle_);
    signal_sync_worker(*handle_);
    std::thread loop([this] { run_sync_worker(data() / "sync_state.json", handle_, store_, manager_, env()); });
    const auto until = std::chrono::steady_clock::now() + 5s;
    while (sync_requests_pending(*handle_) && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
    EXPECT_FALSE(sync_requests_pending(*handle_));
    stop_sync_workers(*handle_);
    loop.join();
    handle_->stop.store(false);
    EXPECT_TRUE(server_.requests().empty());
    EXPECT_TRUE(lines(LogLevel::Warn).empty()) << "no step ran to find the network closed";
  }
}

TEST_F(SyncWorkerTest, APassRunsItsStepsInOrderOnTheFeaturesTheProbeFound) {
  sign_in(5);
  ASSERT_TRUE(update_settings(*store_, [](Settings& s) {
    s.sync_clipboard = true;
    s.clipboard_enabled = true;
    s.sync_phrases = true;
  }));
  api_.answer("GET /api/v1/sync/health", LoopbackReply(200, R"({"devices":true,"clip":true,"phrases_v2":true})"));
  api_.answer("GET /api/v1/devices", LoopbackReply(200, "[]"));
  api_.answer("POST /api/v1/clip", LoopbackReply(200, "{}"));
  api_.answer("GET /api/v1/clip", LoopbackReply(200, R"({"items":[]})"));
  api_.answer("GET /api/v2/phrases", LoopbackReply(200, R"({"items":[],"rev":4})"));
  SyncRequests copied;
  copied.clips = {"复制的文字"};
  pass(copied);
  EXPECT_EQ(requested(), (std::vector<std::string>{"GET /api/v1/sync/health", "GET /api/v1/devices",
                                                   "POST /api/v1/clip", "GET /api/v1/clip?after_id=0&limit=20",
                                                   "GET /api/v2/phrases?since_rev=0"}));
  EXPECT_EQ(worker_.state.phrases_rev, 4);
  for (const std::string& line : lines(LogLevel::Info)) EXPECT_EQ(line.find("复制的文字"), std::string::npos) << line;
}

TEST_F(SyncWorkerTest, TheLexiconStepRunsAfterThePhrasesOnTheWorkersClockAndRemembersItsUpload) {
  sign_in(5);
  ASSERT_TRUE(update_settings(*store_, [](Settings& s) {
    s.sync_phrases = true;
    s.auto_backup = false;
  }));
  testdata::store_model_word(*manager_, Language::Zh, "词语");
  api_.answer("GET /api/v1/sync/health", LoopbackReply(200, R"({"phrases_v2":true,"lexicon":true})"));
  api_.answer("GET /api/v2/phrases", LoopbackReply(200, R"({"items":[],"rev":4})"));
  api_.answer("PUT /api/v1/sync/lexicon/zh", LoopbackReply(201, R"({"rev":5})"));
  const auto monotonic = std::chrono::steady_clock::time_point(std::chrono::seconds(777));
  worker_.env.clock = [monotonic] { return monotonic; };
  for (int i = 0; i < 50; ++i) note_lexicon_change(*handle_, Language::Zh, 0);
  pass();
  EXPECT_EQ(requested(), (std::vector<std::string>{"GET /api/v1/sync/health", "GET /api/v2/phrases?since_rev=0",
                                                   "GET /api/v1/sync/lexicon/zh", "PUT /api/v1/sync/lexicon/zh"}));
  EXPECT_EQ(worker_.state.lexicon_rev, (std::map<std::string, std::int64_t>{{"zh", 5}}));
  EXPECT_EQ(worker_.memory.lexicon_uploads,
            (std::map<std::string, std::uint64_t>{{"zh", std::uint64_t{777'000'000'000}}}));
}

TEST_F(SyncWorkerTest, TheProbeReadsOnlyTrueValuesAndRunsOncePerToken) {
  sign_in(5);
  api_.answer("GET /api/v1/sync/health",
              LoopbackReply(200, R"({"devices":false,"clip":1,"phrases":true,"lexicon":true,"ws":true})"));
  pass();
  EXPECT_EQ(read_sync_health(*handle_), (SyncHealth{false, false, false, true, true}));
  EXPECT_EQ(lines(LogLevel::Info),
            std::vector<std::string>{
                "同步能力探测：SyncHealth { devices: false, clip: false, phrases: false, lexicon: true, ws: true }"});
  pass();
  EXPECT_EQ(requested(), std::vector<std::string>{"GET /api/v1/sync/health"}) << "one probe for one token";
  EXPECT_EQ(server_.requests().at(0).header("authorization"), "Bearer " + testdata::token_for_user(5));
  sign_in(6);
  pass();
  EXPECT_EQ(requested().size(), 2u) << "a new token is probed again";
}

TEST_F(SyncWorkerTest, A404MeansNoFeatureAndAFailureIsProbedAgain) {
  sign_in(5);
  pass();
  EXPECT_EQ(read_sync_health(*handle_), SyncHealth{});
  EXPECT_EQ(lines(LogLevel::Info),
            std::vector<std::string>{
                "同步能力探测：SyncHealth { devices: false, clip: false, phrases: false, lexicon: false, ws: false }"});
  pass();
  EXPECT_EQ(requested(), std::vector<std::string>{"GET /api/v1/sync/health"});

  sign_in(6);
  api_.answer("GET /api/v1/sync/health", LoopbackReply::hang_up_reply());
  pass();
  pass();
  EXPECT_EQ(requested().size(), 3u);
  EXPECT_EQ(lines(LogLevel::Warn), (std::vector<std::string>(2, "同步能力探测失败：网络连接失败，请检查网络后重试")));
  EXPECT_EQ(lines(LogLevel::Info).size(), 1u);
}

TEST_F(SyncWorkerTest, DeviceNamesAreAskedForWhenUnknownOrNoticedAndReplacedWhole) {
  sign_in(5);
  api_.answer("GET /api/v1/sync/health", LoopbackReply(200, R"({"devices":true})"));
  const struct {
    const char* answer;
    std::map<std::string, std::string> names;
  } cases[] = {
      {R"({"items":[{"device_id":"d2","name":"","platform":"windows"},{"platform":"mac","name":"书房"},
                    {"device_id":"d1","name":"old"},{"device_id":"d1","name":"new"}]})",
       {{"", "书房"}, {"d1", "new"}, {"d2", "windows"}}},
      {R"([{"device_id":"d3","name":"笔记本"}])", {{"d3", "笔记本"}}},
      {R"({"items":[]})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    api_.answer("GET /api/v1/devices", LoopbackReply(200, c.answer));
    SyncRequests noticed;
    noticed.notices = {{SyncNotice::Kind::Devices, ""}};
    pass(noticed);
    EXPECT_EQ(worker_.state.device_names, c.names);
    EXPECT_EQ(read_sync_state(data() / "sync_state.json").device_names, c.names) << "written";
  }
  const std::size_t before = requested().size();
  pass();
  EXPECT_EQ(requested().size(), before + 1) << "no names: asked again without a notice";
  api_.answer("GET /api/v1/devices", LoopbackReply(200, R"([{"device_id":"d9","name":"x"}])"));
  pass();
  pass();
  EXPECT_EQ(requested().size(), before + 2) << "known names: not asked without a notice";
  api_.answer("GET /api/v1/devices", LoopbackReply(500, "{}"));
  SyncRequests noticed;
  noticed.notices = {{SyncNotice::Kind::Devices, ""}};
  pass(noticed);
  EXPECT_EQ(worker_.state.device_names, (std::map<std::string, std::string>{{"d9", "x"}})) << "a failure keeps them";
}

TEST_F(SyncWorkerTest, TheWeeklyBackupUploadsEachLanguageWithALexiconAndWaitsAWeek) {
  sign_in(5);
  testdata::store_model_word(*manager_, Language::Zh, "词语");
  testdata::store_model_word(*manager_, Language::Mvf, "ᠦᠭᠡ");
  api_.answer("PUT /api/v1/backup/zh", LoopbackReply(201, "{}"));
  api_.answer("PUT /api/v1/backup/mvf", LoopbackReply(201, "{}"));
  pass();
  std::vector<std::string> puts;
  for (const LoopbackRequest& request : server_.requests()) {
    if (request.method != "PUT") continue;
    puts.push_back(request.target);
    EXPECT_EQ(request.header("x-device-id"), "this-device");
    EXPECT_TRUE(unpack_archive(request.body).has_value());
  }
  EXPECT_EQ(puts, (std::vector<std::string>{"/api/v1/backup/mvf", "/api/v1/backup/zh"})) << "mn_cyrl has no lexicon";
  EXPECT_EQ(lines(LogLevel::Info).back(), "每周自动备份完成：zh");
  EXPECT_EQ(worker_.state.last_auto_backup, static_cast<std::uint64_t>(kNow));
  EXPECT_EQ(read_sync_state(data() / "sync_state.json").last_auto_backup, static_cast<std::uint64_t>(kNow));

  const auto backups = [this] {
    std::size_t n = 0;
    for (const LoopbackRequest& request : server_.requests()) n += request.method == "PUT" ? 1 : 0;
    return n;
  };
  now_ = kNow + 604'799;
  pass();
  EXPECT_EQ(backups(), 2u);
  now_ = kNow + 604'800;
  pass();
  EXPECT_EQ(backups(), 4u);

  worker_.state.last_auto_backup = static_cast<std::uint64_t>(kNow + 10'000'000);  // a clock set back
  pass();
  EXPECT_EQ(backups(), 4u);
  reload(false);
  worker_.state.last_auto_backup = 0;
  pass();
  EXPECT_EQ(backups(), 4u) << "auto_backup off";
}

TEST_F(SyncWorkerTest, AFailedLanguageIsLoggedTheOthersStillRunAndTheRoundIsTriedAgainAfterAnHour) {
  sign_in(5);
  testdata::store_model_word(*manager_, Language::Zh, "词语");
  testdata::store_model_word(*manager_, Language::MnCyrl, "үг");
  api_.answer("PUT /api/v1/backup/mn_cyrl", LoopbackReply(500, R"({"detail":"满了"})"));
  api_.answer("PUT /api/v1/backup/zh", LoopbackReply(201, "{}"));
  pass();
  EXPECT_EQ(lines(LogLevel::Warn), std::vector<std::string>{"mn_cyrl 自动备份失败：满了"});
  EXPECT_EQ(lines(LogLevel::Info).back(), "每周自动备份完成：zh");
  EXPECT_EQ(worker_.state.last_auto_backup, 0u);
  const auto puts = [this] {
    std::size_t n = 0;
    for (const LoopbackRequest& request : server_.requests()) n += request.method == "PUT" ? 1 : 0;
    return n;
  };
  EXPECT_EQ(puts(), 2u);
  now_ = kNow + 3'599;
  pass();
  EXPECT_EQ(puts(), 2u);
  api_.answer("PUT /api/v1/backup/mn_cyrl", LoopbackReply(201, "{}"));
  now_ = kNow + 3'600;
  pass();
  EXPECT_EQ(puts(), 4u);
  EXPECT_EQ(worker_.state.last_auto_backup, static_cast<std::uint64_t>(kNow + 3'600));
}

TEST_F(SyncWorkerTest, TheStateIsReadAtStartAndAStopWhileWaitingEndsTheLoopAtOnce) {
  sign_in(5);
  SyncState stored;
  stored.last_auto_backup = static_cast<std::uint64_t>(kNow);
  ASSERT_TRUE(store_sync_state(stored, data() / "sync_state.json"));
  SyncWorkerEnv long_wait = env();
  long_wait.idle_wait = 1h;
  std::atomic<bool> ended{false};
  std::thread loop([&] {
    run_sync_worker(data() / "sync_state.json", handle_, store_, manager_, long_wait);
    ended = true;
  });
  signal_sync_worker(*handle_);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (server_.requests().empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(2ms);
  std::this_thread::sleep_for(50ms);
  const auto stopped_at = std::chrono::steady_clock::now();
  stop_sync_workers(*handle_);
  loop.join();
  EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, 1s);
  EXPECT_EQ(requested(), std::vector<std::string>{"GET /api/v1/sync/health"}) << "no backup: one was made at kNow";
}

TEST_F(SyncWorkerTest, AStopDuringAPassEndsTheLoopAfterThatPass) {
  sign_in(5);
  LoopbackReply slow(200, R"({"devices":true})");
  slow.delay = 300ms;
  api_.answer("GET /api/v1/sync/health", slow);
  api_.answer("GET /api/v1/devices", LoopbackReply(200, R"([{"device_id":"d1","name":"x"}])"));
  std::thread loop([this] { run_sync_worker(data() / "sync_state.json", handle_, store_, manager_, env()); });
  signal_sync_worker(*handle_);
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (server_.requests().empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
  stop_sync_workers(*handle_);
  loop.join();
  EXPECT_EQ(requested(), (std::vector<std::string>{"GET /api/v1/sync/health", "GET /api/v1/devices"}))
      << "the pass that had begun ran to its end";
}

}  // namespace
}  // namespace tavn
