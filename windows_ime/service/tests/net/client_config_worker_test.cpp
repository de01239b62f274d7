// SPDX-License-Identifier: Apache-2.0
// The client-configuration worker against the loopback server: which fetched configurations are
// kept, written, logged and handed on, what each failure logs, and that the cycle's update check,
// offline mode and the shutdown are obeyed.
#include "net/client_config_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "captured_log/captured_log.h"
#include "data_store_fixture/data_store_fixture.h"
#include "loopback_server/loopback_server.h"
#include "net_records/client_config.h"
#include "platform/settings_notice.h"
#include "settings/settings_file.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"
#include "worker_engines.h"

namespace tavn {
namespace {

using testdata::LoopbackReply;

// Runs single fetches, and then the whole worker loop, against a local HTTP server whose replies
// the test chooses. open() comes first: it writes settings.json and, if given, a held
// configuration, and builds the store from them; fetch() then takes the base address from the
// store's current settings. What came of it is read from client-config.json, the store's
// configuration and change counter, the manager's installed policy, the log and the number of
// notices.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ClientConfigWorkerTest : public testdata::TempDirTest {
 protected:
  void TearDown() override {
    // The switch belongs to the process, not to the fixture; left on, it would keep the next tests
    // offline.
    set_offline_mode_switch(false);
    TempDirTest::TearDown();
  }
  // The store of a data folder whose settings name api_base, and a client-config.json of held.
  void open(const std::string& api_base, const std::optional<CachedConfig>& held = std::nullopt) {
    std::filesystem::create_directories(data());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the store reads it.
    std::ofstream(data() / "settings.json") << R"({"api_base_url": ")" + api_base + R"(", "update_auto_check": false})";
    // Without held, a client-config.json left by an earlier open() of the same test stays in
    // place.
    if (held) std::ofstream(config_file()) << cached_config_text(*held);
    store_ = testdata::open_data_store(data(), *log_);
    manager_ = testdata::empty_engine_manager(dir_, log_);
    // Lines from opening the store are dropped, so a test that opens several times counts the
    // warnings of its latest part only.
    log_->clear();
    // Counts the notices in place of sending them.
    env_.notify_settings = [this] { ++notices_; };
  }
  // The base is read once, before the request; a change made while the request is out shows as a
  // difference from the store's settings.
  void fetch() { fetch_and_apply_client_config(*store_, *manager_, current_settings(*store_)->api_base_url, env_); }
  std::filesystem::path data() const { return dir_ / "data"; }
  std::filesystem::path config_file() const { return data() / "client-config.json"; }
  std::vector<std::string> warnings() { return log_->lines(LogLevel::Warn); }
  std::vector<std::string> infos() { return log_->lines(LogLevel::Info); }

  std::shared_ptr<testdata::CapturedLog> log_ = std::make_shared<testdata::CapturedLog>();
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<EngineManager> manager_;
  ClientConfigEnv env_;
  int notices_ = 0;
};

TEST_F(ClientConfigWorkerTest, ANewerVersionIsWrittenLoggedInstalledAndToldAndAnOlderOneChangesNothing) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order(
      {LoopbackReply(200, R"({"schema":1,"config_version":5})"), LoopbackReply(200, R"({"schema":1,"config_version":6,"x":{"y":1},)"
                                                                                 R"("offline_sdk":{"enabled":true,"platforms":["windows_x64"]}})")}));
  const std::string base = server.base_url();
  open(base, CachedConfig{base, ClientConfig{1, 5}});
  const std::string before = read_text(config_file());
  // Read after open(), so that later differences come from the fetches alone.
  const std::uint64_t revision = store_->change_counter.load();

  fetch();  // version 5 again
  // An equal version counts as nothing new: 5 is held and 5 arrives, so the file, the log, the
  // counter and the notices stay as they were.
  EXPECT_EQ(read_text(config_file()), before);
  EXPECT_TRUE(infos().empty());
  EXPECT_EQ(store_->change_counter.load(), revision);
  EXPECT_EQ(notices_, 0);

  fetch();  // version 6, with a member of its own and the offline offer the settings program reads
  EXPECT_EQ(infos(), std::vector<std::string>{"已应用客户端配置 config_version=6"});
  // The member "x" is not part of this value, and the file must equal the text made from it, so
  // unknown members are not written to disk.
  const ClientConfig six{1, 6, OfflineSdkOffer{true, {"windows_x64"}}};
  EXPECT_EQ(read_text(config_file()), cached_config_text(CachedConfig{base, six}));
  EXPECT_EQ(parse_cached_config_text(read_text(config_file())), (CachedConfig{base, six}));
  // One accepted configuration moves the counter by exactly one, and tells the settings program
  // once.
  EXPECT_EQ(store_->change_counter.load(), revision + 1);
  EXPECT_EQ(testdata::installed_policy_of(*manager_), six);
  EXPECT_EQ(notices_, 1);
  EXPECT_TRUE(warnings().empty());
  // Nothing of the account goes with it.
  for (const testdata::LoopbackRequest& seen : server.requests()) {
    EXPECT_EQ(seen.target, "/api/v1/client-config");
    EXPECT_EQ(seen.header("authorization"), std::nullopt);
    EXPECT_EQ(seen.header("x-device-id"), std::nullopt);
  }
}

TEST_F(ClientConfigWorkerTest, AConfigurationOfANewBaseReplacesTheOldBasesWhateverItsVersion) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, R"({"schema":1,"config_version":1})")}));
  // Versions are compared only within one base: 1 takes the place of 40 because the held
  // configuration came from another address.
  open(server.base_url(), CachedConfig{"https://old.example", ClientConfig{1, 40}});
  fetch();
  EXPECT_EQ(read_text(config_file()), cached_config_text(CachedConfig{server.base_url(), ClientConfig{1, 1}}));
  EXPECT_EQ(*current_client_config(*store_), (ClientConfig{1, 1}));
}

TEST_F(ClientConfigWorkerTest, EachFailureIsOneWarningAndLeavesTheConfigurationAndTheFile) {
  const struct {
    const char* name;
    LoopbackReply reply;
    std::string warning;  // the whole line, or its start when it ends with "…"
  } cases[] = {
      {"schema 2", LoopbackReply(200, R"({"schema":2,"config_version":9})"), "客户端配置同步：不支持的客户端配置 schema"},
      {"no version", LoopbackReply(200, R"({"schema":1})"), "客户端配置同步：missing field `config_version`…"},
      {"not JSON", LoopbackReply(200, "nope"), "客户端配置同步：操作失败，请重试"},
      {"a service error", LoopbackReply(500, R"({"detail":"忙"})"), "客户端配置同步：忙"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testdata::LoopbackHttpServer server(testdata::replies_in_order({c.reply}));
    // Held under this server's own base; under another base the new-base rule would apply and the
    // version would not matter.
    const CachedConfig held{server.base_url(), ClientConfig{1, 3}};
    open(server.base_url(), held);
    fetch();
    ASSERT_EQ(warnings().size(), 1u);
    const std::string line = warnings()[0];
    if (c.warning.ends_with("…")) {
      // The mark "…" takes three bytes in UTF-8, so its own size is cut off, not one character.
      EXPECT_TRUE(line.starts_with(c.warning.substr(0, c.warning.size() - std::string("…").size()))) << line;
    } else {
      EXPECT_EQ(line, c.warning);
    }
    // The held configuration must survive in both places, on disk and in the store.
    EXPECT_EQ(read_text(config_file()), cached_config_text(held));
    EXPECT_EQ(*current_client_config(*store_), (ClientConfig{1, 3}));
    EXPECT_EQ(notices_, 0);
  }
}

TEST_F(ClientConfigWorkerTest, NoServerOfflineABrokenLockAndAFailedWriteEachSayWhy) {
  // Nobody listens on this port once its server is gone.
  std::string gone;
  {
    testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, "{}")}));
    gone = server.base_url();
  }
  // Opening again builds a new store and clears the log, so each part below begins without the
  // warnings of the part before.
  open(gone);
  fetch();
  EXPECT_EQ(warnings(), std::vector<std::string>{"客户端配置同步：网络连接失败，请检查网络后重试"});

  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, R"({"schema":1,"config_version":9})")}));
  open(server.base_url());
  set_offline_mode_switch(true);
  fetch();
  set_offline_mode_switch(false);
  // A fetch called directly while offline gives a warning, unlike the worker's offline cycles,
  // which stay silent.
  EXPECT_EQ(warnings(), std::vector<std::string>{"客户端配置同步：单机模式已开启，联网功能不可用"});
  EXPECT_TRUE(server.requests().empty());

  open(server.base_url());
  try {
    // The exception leaves the block while the write guard is alive, and that marks the lock as
    // broken.
    auto held = store_->client_config.write();
    throw 1;
  } catch (int) {
  }
  fetch();
  EXPECT_EQ(warnings(), std::vector<std::string>{"客户端配置同步：策略锁不可用"});

  open(server.base_url());
  // A folder that is not empty stands under the file's name, so the file can be neither opened for
  // writing nor moved into place.
  std::filesystem::create_directories(config_file() / "in-the-way");
  fetch();
  ASSERT_EQ(warnings().size(), 1u);
  // The reason depends on the system, so the test asks for the prefix and for some text after it.
  EXPECT_TRUE(warnings()[0].starts_with("客户端配置同步：")) << warnings()[0];
  EXPECT_NE(warnings()[0], "客户端配置同步：");
  // A configuration that could not be written is not taken into the store either, and no success
  // is logged.
  EXPECT_FALSE(store_->client_config.read().value()->has_value());
  EXPECT_TRUE(infos().empty());
}

TEST_F(ClientConfigWorkerTest, ABaseChangedDuringTheRequestDropsTheAnswerSilently) {
  // The server must exist before open(), which needs its address, so the handler reaches the store
  // and the settings path through variables that are filled in afterwards.
  std::shared_ptr<SettingsStore>* store = &store_;
  std::filesystem::path settings;
  testdata::LoopbackHttpServer server([&](const testdata::LoopbackRequest&) {
    // The user moves to another base while the request is out.
    std::ofstream(settings) << R"({"api_base_url": "https://elsewhere.example"})";
    NullLogSink quiet;
    // Published while fetch() is still waiting for the answer, so the store's base no longer
    // matches the one the request went to.
    if (auto loaded = load_settings(settings, false, quiet)) (void)publish_settings(**store, *loaded);
    return LoopbackReply(200, R"({"schema":1,"config_version":2})");
  });
  open(server.base_url());
  settings = data() / "settings.json";
  fetch();
  EXPECT_TRUE(warnings().empty());
  EXPECT_TRUE(infos().empty());
  // No configuration was held at the start, so a file here could only come from the dropped
  // answer.
  EXPECT_FALSE(std::filesystem::exists(config_file()));
}

TEST_F(ClientConfigWorkerTest, CyclesAskNothingWhileOfflineRunTheUpdateStepAndEndAtShutdown) {
  testdata::LoopbackHttpServer server(testdata::replies_in_order({LoopbackReply(200, R"({"schema":1,"config_version":1})")}));
  open(server.base_url());
  std::vector<std::string> update_steps;
  env_.update_check = [&](std::string_view base, bool auto_check, bool offline) {
    update_steps.push_back(std::string(base) + (auto_check ? " auto" : " manual") + (offline ? " offline" : ""));
  };
  int seconds = 0;
  // Counts the seconds without waiting, so five whole cycles take no real time. The shutdown is
  // raised in the last sleep of the fifth.
  env_.sleep_second = [&] {
    if (++seconds == 5 * kClientConfigCycleSeconds) store_->shutting_down.store(true);
  };
  // Only the process switch is on; settings.json says nothing of offline mode, so the update step
  // is told offline = false and its lines carry no " offline".
  set_offline_mode_switch(true);
  // Runs on the test's own thread and returns only because the sleep above sets shutting_down.
  apply_client_config(*store_, *manager_, env_);
  EXPECT_EQ(seconds, 5 * kClientConfigCycleSeconds) << "five cycles, the shutdown seen before the next sleep";
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(warnings().empty()) << "offline cycles only wait";
  // The update step decides for itself, with the settings' switches: automatic checks are off here.
  EXPECT_EQ(update_steps, std::vector<std::string>(5, server.base_url() + " manual"));
  set_offline_mode_switch(false);

  // The worker's thread ends within a second of the shutdown.
  store_->shutting_down.store(false);
  std::atomic<bool> ended{false};
  env_.sleep_second = [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); };
  std::thread worker([&] {
    apply_client_config(*store_, *manager_, env_);
    ended.store(true);
  });
  // Leaves the worker time for the first request of its cycle before the shutdown is raised.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  store_->shutting_down.store(true);
  const auto asked = std::chrono::steady_clock::now();
  worker.join();
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
  // The offline half sent nothing, so this is the one request of the threaded run: the worker asks
  // at the start of a cycle, not after its wait.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(SettingsNotice, AListeningWindowGetsEachNoticeAndNobodyListeningIsNoError) {
  testdata::TempDir dir;
  const std::filesystem::path socket = settings_notice_socket(dir.path());
  // No listener has opened the socket yet: the send reports false and nothing is thrown.
  EXPECT_FALSE(send_settings_notice(socket));
  auto listener = SettingsNoticeListener::open(socket);
  ASSERT_TRUE(listener) << listener.error();
  // Compared for equality over all permission bits, so the group and others must have none.
  EXPECT_EQ(std::filesystem::status(socket).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Both are sent before the first wait. They queue and are not merged: two waits succeed and the
  // third runs out after 50 ms.
  EXPECT_TRUE(send_settings_notice(socket));
  EXPECT_TRUE(send_settings_notice(socket));
  EXPECT_TRUE(listener->wait_notice(std::chrono::milliseconds(500)));
  EXPECT_TRUE(listener->wait_notice(std::chrono::milliseconds(500)));
  EXPECT_FALSE(listener->wait_notice(std::chrono::milliseconds(50)));
}

}  // namespace
}  // namespace tavn
