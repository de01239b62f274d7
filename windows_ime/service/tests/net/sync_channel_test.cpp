// SPDX-License-Identifier: Apache-2.0
// The sync notification channel against a scripted loopback WebSocket server: the handshake it
// sends, the notices it hands to the worker, its heartbeat, its back-off, when it does not connect
// at all and how an open channel ends.
#include "net/sync_channel.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../account/account_fixture.h"
#include "account/account_file.h"
#include "captured_log/captured_log.h"
#include "data_load/load_data_dir.h"
#include "loopback_server/test_certificate.h"
#include "loopback_server/websocket_server.h"
#include "net/api_agent.h"
#include "settings/settings_file.h"
#include "store/account_refresh.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::LoopbackWebSocketServer;
using testdata::LoopbackWsScript;
using testdata::LoopbackWsStep;

// Most tests take one path: a server gets its script, the store is opened with settings and an
// account that point at it, and start() runs connect_sync_notifications on a thread. What happened
// is then read from the log, the noted waits, the handle's notices and the server's records. Time
// is partly simulated: the channel's sleeps return at once and its clock can be moved ahead, while
// its reads block for real. The thread ends through stop(), or by itself once the set number of
// waits is reached, and then join() is enough.
constexpr std::string_view kRefusedWarn = "同步通知通道断开：网络连接失败，请检查网络后重试（{}s 后重连）";

// Made on first use and kept for the whole process. The server's certificate and key and the root
// written to disk must come from the same making, or the chain would not verify.
const testdata::TestCertificate& certificate() {
  static const testdata::TestCertificate made = testdata::make_loopback_certificate();
  return made;
}

// Polls every 2 ms in real time, unaffected by the channel's shifted clock. The condition is tried
// before the deadline is looked at, so it runs at least once, and it may run many times, which
// matters when it has side effects.
bool within(std::chrono::milliseconds limit, const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// A status of 0 lets the upgrade succeed, after which the steps are played in order.
LoopbackWsScript open_with(std::vector<LoopbackWsStep> steps) { return LoopbackWsScript{0, std::move(steps)}; }
// Answers the upgrade with HTTP 503, which the channel reports as a network failure.
LoopbackWsScript refused() { return LoopbackWsScript{503, {}}; }

// One switch alone keeps the channel: the last one off ends it.
void every_switch_off(Settings& settings) {
  settings.sync_clipboard = false;
  settings.sync_phrases = false;
  settings.sync_lexicon = false;
}

// The wait is filled in as whole seconds, so the back-off is checked through the log text as well
// as through the noted waits.
std::string refused_warn(int seconds) { return fmt::format(fmt::runtime(kRefusedWarn), seconds); }

std::size_t pings_in(const std::vector<std::string>& texts) {
  return static_cast<std::size_t>(std::count(texts.begin(), texts.end(), std::string(kSyncHeartbeat)));
}

// The channel thread works on the same store and handle as the test. A stop flag stays set in its
// handle, so a test that runs the channel again gives it a new SyncHandle and offers the channel
// on it once more.
class SyncChannelTest : public testdata::TempDirTest {
 public:
  void SetUp() override {
    TempDirTest::SetUp();
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    fs::create_directories(data());
    handle_ = std::make_shared<SyncHandle>("this-device", "书房");
    // Without this offer the channel would not connect and would only look again every five
    // seconds.
    offer_channel(true);
  }
  void TearDown() override {
    // The thread must end first: it uses the handle, the store and this fixture, and destroying a
    // std::thread that is still joinable terminates the program.
    stop();
    // The switch belongs to the process, so leaving it on would put the next test offline.
    set_offline_mode_switch(false);
    handle_.reset();
    store_.reset();
    config_.reset();
    TempDirTest::TearDown();
  }

  fs::path data() const { return dir_ / "data"; }
  // A signed-in user with the default switches (phrases and lexicon on), the API base at the
  // loopback server.
  void open_store(std::string api_base) {
    // The settings file has to exist before load_data_dir reads the folder, and sign_in needs the
    // loaded store because it refreshes the account state there.
    Settings settings;
    settings.api_base_url = std::move(api_base);
    ASSERT_TRUE(write_settings_file(data() / "settings.json", settings));
    store_ = load_data_dir(data_paths_in(data()), log_);
    sign_in(5);
  }
  void open_store_at(const LoopbackWebSocketServer& server, std::string_view scheme = "http") {
    open_store(fmt::format("{}://127.0.0.1:{}/", scheme, server.port()));
  }
  // The file is written before the refresh, which picks up the new account. The token is kept so
  // that a test can compare it with the one in the handshake.
  void sign_in(std::uint64_t user) {
    token_ = testdata::token_for_user(user);
    ASSERT_TRUE(store_account_file(data() / "account.bin", AccountRecord{token_, "", false}));
    refresh_account_state(*store_);
  }
  void offer_channel(bool ws) {
    auto health = handle_->health.lock();
    ASSERT_TRUE(health);
    (*health)->ws = ws;
  }
  void change_settings(const std::function<void(Settings&)>& change) { ASSERT_TRUE(update_settings(*store_, change)); }

  // The two hooks run on the channel's thread, hence the atomic offset and the mutex around the
  // waits. The receive time-out and the number of waits are plain members and must be set before
  // start().
  SyncChannelEnv env() {
    SyncChannelEnv env;
    env.receive_timeout = receive_timeout_;
    // Real time still passes. The offset is added to it, so storing 30'000 makes thirty seconds go
    // by at once.
    env.clock = [this] { return std::chrono::steady_clock::now() + std::chrono::milliseconds(clock_offset_ms_.load()); };
    // Every wait is noted and returns at once; the channel stops after stop_after_waits_ of them.
    env.sleep = [this](std::chrono::milliseconds wait) {
      std::lock_guard lock(waits_mutex_);
      waits_.push_back(wait);
      // The flag is set before the return value is worked out, so the last permitted wait already
      // answers false. With a limit of 1, the very first wait ends the channel.
      if (waits_.size() >= stop_after_waits_) handle_->stop.store(true);
      return !handle_->stop.load();
    };
    return env;
  }
  std::vector<std::chrono::milliseconds> waits() {
    std::lock_guard lock(waits_mutex_);
    return waits_;
  }
  void start() {
    // The members are read when the thread gets to run, so handle_ and store_ must not be replaced
    // until it has been joined.
    channel_ = std::thread([this] { connect_sync_notifications(handle_, store_, env()); });
  }
  // Sets the stop flag and waits for the thread; false when it took longer than the limit.
  bool stop(std::chrono::milliseconds limit = 2s) {
    // The thread was already joined, so TearDown can call this after a test that ended its channel
    // itself.
    if (!channel_.joinable()) return true;
    stop_sync_workers(*handle_);
    const auto start = std::chrono::steady_clock::now();
    // The limit does not cut the join short; the time taken is compared once the thread has ended.
    // A blocked read notices the stop after one receive time-out, 1 s by default, which leaves
    // another second of the default limit.
    channel_.join();
    return std::chrono::steady_clock::now() - start < limit;
  }
  void join() {
    if (channel_.joinable()) channel_.join();
  }
  // Counts the log lines since the last clear, so a reconnection is awaited by asking for two.
  bool connected_within(std::chrono::milliseconds limit, std::size_t times = 1) {
    return within(limit, [&] { return log_.count(LogLevel::Info, kSyncChannelConnected) >= times; });
  }
  // Takes the notices out of the handle, so a second call returns only those that came in between.
  std::vector<SyncNotice> notices() { return take_sync_requests(*handle_).notices; }

  testdata::CapturedLog log_;
  std::optional<testdata::ScopedEnv> config_;
  std::shared_ptr<SettingsStore> store_;
  std::shared_ptr<SyncHandle> handle_;
  std::string token_;
  std::thread channel_;
  std::atomic<std::int64_t> clock_offset_ms_{0};
  std::chrono::milliseconds receive_timeout_{1000};
  std::mutex waits_mutex_;
  std::vector<std::chrono::milliseconds> waits_;
  // Far above the one to three waits that tests ask for, so a test that does not set it can end
  // its channel through stop().
  std::size_t stop_after_waits_ = 1000;
};

// Of the eight steps only the first and the last give a notice. The clip from this very device,
// the pong, the unknown type, the text that is no JSON, the binary frame and the ping must all
// pass without one.
TEST_F(SyncChannelTest, TheHandshakeCarriesExactlyTheSixHeadersAndTheNoticesReachTheWorker) {
  LoopbackWebSocketServer server({open_with({
      LoopbackWsStep::text(R"({"type":"lexicon","lang":"zh"})"),
      LoopbackWsStep::text(R"({"type":"clip","origin_device":"this-device"})"),
      LoopbackWsStep::text(R"({"type":"pong"})"),
      LoopbackWsStep::text(R"({"type":"settings"})"),
      LoopbackWsStep::text("not json"),
      LoopbackWsStep::binary(R"({"type":"phrases"})"),
      LoopbackWsStep::ping(),
      LoopbackWsStep::text(R"({"type":"clip","origin_device":"other-device"})"),
  })});
  open_store_at(server);
  const std::uint32_t wake_before = handle_->wake.load();
  start();
  ASSERT_TRUE(connected_within(3s));
  // The second wake comes from the last step of the script, so by then the steps before it have
  // been read too. The unsigned difference stays right even if the counter wraps.
  ASSERT_TRUE(within(3s, [&] { return handle_->wake.load() - wake_before >= 2; }));
  // Leaves time for a surplus notice to arrive, which would then break the exact comparison below.
  std::this_thread::sleep_for(100ms);

  EXPECT_EQ(notices(), (std::vector<SyncNotice>{{SyncNotice::Kind::Lexicon, "zh"}, {SyncNotice::Kind::Clip, ""}}));
  EXPECT_TRUE(stop()) << "a stop is seen within one receive time-out";
  EXPECT_TRUE(server.wait_for_close_frames(1, 1s));
  EXPECT_EQ(server.received().close_codes, std::vector<unsigned>{0});

  const auto handshakes = server.handshakes();
  ASSERT_EQ(handshakes.size(), 1u);
  EXPECT_EQ(handshakes[0].target, "/api/v1/sync/ws?token=" + token_);
  std::set<std::string> names;
  for (const auto& [name, value] : handshakes[0].headers) {
    std::string lower = name;
    // Header names are compared without regard to case. The unsigned char parameter is needed
    // because std::tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    names.insert(lower);
  }
  EXPECT_EQ(names, (std::set<std::string>{"host", "connection", "upgrade", "sec-websocket-version", "sec-websocket-key",
                                          "x-tavn-ui-language"}));
  // The set would hide a header sent twice, so the plain count is checked as well.
  EXPECT_EQ(handshakes[0].headers.size(), 6u);
  EXPECT_EQ(handshakes[0].header("Host"), fmt::format("127.0.0.1:{}", server.port()));
  EXPECT_EQ(handshakes[0].header("x-tavn-ui-language"), ui_language_code(current_settings(*store_)->ui_language));
  EXPECT_EQ(server.received().pongs, 1u);
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(SyncChannelTest, AHeartbeatGoesAfterThirtySecondsEvenWhileNoticesArrive) {
  // The notices start after the clock has moved on and keep every read busy; the devices notice
  // answers the heartbeat. With a receive time-out of 5 s, a heartbeat left to the time-outs would
  // come seconds after the notices. A second heartbeat would bring the clip notice.
  const auto notices_for = [](std::vector<LoopbackWsStep>& steps) {
    // Twenty notices 20 ms apart keep the channel reading for about 400 ms.
    for (int i = 0; i < 20; ++i) {
      steps.push_back(LoopbackWsStep::text(R"({"type":"phrases"})"));
      steps.push_back(LoopbackWsStep::wait(20ms));
    }
  };
  // The half second gives the test time to see the connection and move the clock before the first
  // notice ends a read.
  std::vector<LoopbackWsStep> steps{LoopbackWsStep::wait(500ms)};
  notices_for(steps);
  // The script halts here until the client sends a text, so the devices notice proves that a
  // heartbeat went out.
  steps.push_back(LoopbackWsStep::await_text());
  steps.push_back(LoopbackWsStep::text(R"({"type":"devices"})"));
  notices_for(steps);
  steps.push_back(LoopbackWsStep::await_text());
  steps.push_back(LoopbackWsStep::text(R"({"type":"clip"})"));
  std::optional<LoopbackWebSocketServer> server(std::in_place, std::vector<LoopbackWsScript>{open_with(std::move(steps))});
  open_store_at(*server);
  receive_timeout_ = 5s;
  stop_after_waits_ = 1;
  start();
  ASSERT_TRUE(connected_within(3s));
  const auto connected = std::chrono::steady_clock::now();
  clock_offset_ms_.store(30'000);

  std::vector<SyncNotice> seen;
  const auto seen_kind = [&](SyncNotice::Kind kind) {
    // Each poll empties the handle, so the notices are gathered across polls; otherwise the total
    // below could not be checked.
    for (SyncNotice& notice : notices()) seen.push_back(std::move(notice));
    return std::any_of(seen.begin(), seen.end(), [&](const SyncNotice& n) { return n.kind == kind; });
  };
  ASSERT_TRUE(within(3s, [&] { return seen_kind(SyncNotice::Kind::Devices); }));
  // The script needs about 900 ms up to this point. A heartbeat that waited for a read to time out
  // would take at least 5 s, so 2.5 s tells the two apart.
  EXPECT_LT(std::chrono::steady_clock::now() - connected, 2500ms);
  // Longer than the second run of notices, about 400 ms, so all of them are in before the count.
  std::this_thread::sleep_for(700ms);
  EXPECT_FALSE(seen_kind(SyncNotice::Kind::Clip)) << "the next heartbeat is thirty seconds after this one";
  // Twenty notices, the devices notice and twenty more make 41.
  EXPECT_EQ(seen.size(), 41u);

  // The server going away ends the read at once.
  server.reset();
  // The limit of one wait ends the thread at the first back-off, so no stop() is needed.
  join();
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{refused_warn(1)});
}

TEST_F(SyncChannelTest, ABrokenFrameEndsTheConnectionWithANetworkFailure) {
  // Opcode 3 is reserved: the client must fail the connection.
  LoopbackWebSocketServer server({open_with({LoopbackWsStep::raw(std::string("\x83\x00", 2))})});
  open_store_at(server);
  stop_after_waits_ = 1;
  start();
  join();
  // The upgrade had succeeded, so the connection is logged once before the failure, and the
  // back-off starts at one second.
  EXPECT_EQ(log_.count(LogLevel::Info, kSyncChannelConnected), 1u);
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{refused_warn(1)});
}

// The failure's own text is carried over unchanged in both cases; only the kind is translated.
TEST(SyncChannelError, ARequestAtFaultIsAnInvalidResponseAnythingElseANetworkFailure) {
  EXPECT_EQ(sync_channel_error({WebSocketFailure::Kind::Request, "主机名不合法：a..b"}),
            (ApiError{ApiError::Kind::InvalidResponse, "主机名不合法：a..b", 0}));
  EXPECT_EQ(sync_channel_error({WebSocketFailure::Kind::Network, "TLS 握手失败：x"}),
            (ApiError{ApiError::Kind::Network, "TLS 握手失败：x", 0}));
}

// The limit itself counts as due: 29,999 ms is too early and 30 s exactly is enough.
TEST(SyncHeartbeat, IsDueAfterThirtyWholeSeconds) {
  const auto start = std::chrono::steady_clock::time_point() + 1h;
  EXPECT_FALSE(sync_heartbeat_due(start, start));
  EXPECT_FALSE(sync_heartbeat_due(start, start + 29'999ms));
  EXPECT_TRUE(sync_heartbeat_due(start, start + 30s));
  EXPECT_TRUE(sync_heartbeat_due(start, start + 95s));
}

TEST_F(SyncChannelTest, FailedConnectionsBackOffOneTwoFourSecondsAndACleanCloseStartsAgainAtOne) {
  const std::uint16_t port = testdata::refused_loopback_port();
  open_store(fmt::format("http://127.0.0.1:{}", port));
  // The third wait ends the channel, so just the first three steps of the doubling are seen.
  stop_after_waits_ = 3;
  start();
  join();
  EXPECT_EQ(waits(), (std::vector<std::chrono::milliseconds>{1s, 2s, 4s}));
  EXPECT_EQ(log_.lines(LogLevel::Warn), (std::vector<std::string>{refused_warn(1), refused_warn(2), refused_warn(4)}));
  EXPECT_TRUE(log_.lines(LogLevel::Info).empty());
}

TEST_F(SyncChannelTest, ACleanCloseResetsTheBackOff) {
  LoopbackWebSocketServer server(
      {refused(), refused(), open_with({LoopbackWsStep::close()}), open_with({LoopbackWsStep::hang_up()}), refused()});
  open_store_at(server);
  stop_after_waits_ = 3;
  start();
  join();
  // The refused upgrades wait 1 s and 2 s; the close and the hang-up are clean ends, after which the
  // channel connects again at once; the last refusal waits 1 s again.
  EXPECT_EQ(waits(), (std::vector<std::chrono::milliseconds>{1s, 2s, 1s}));
  // Refused upgrades count as handshakes too, so each of the five scripts was used once.
  EXPECT_EQ(server.handshakes().size(), 5u);
  EXPECT_EQ(log_.count(LogLevel::Info, kSyncChannelConnected), 2u);
  EXPECT_EQ(log_.lines(LogLevel::Warn), (std::vector<std::string>{refused_warn(1), refused_warn(2), refused_warn(1)}));
  // The wait doubles up to a ceiling of a minute: 16 s gives 32 s, 32 s gives 60 s instead of 64
  // s, and 60 s stays.
  for (int seconds : {1, 2, 4, 8, 16, 32, 60}) {
    EXPECT_EQ(next_sync_channel_backoff(std::chrono::seconds(seconds)), std::min(std::chrono::seconds(seconds * 2), 60s));
  }
}

// None of these conditions is a failure: the wait stays at five seconds instead of doubling, and
// nothing is logged as a warning.
TEST_F(SyncChannelTest, WhatForbidsAConnectionMakesTheChannelLookAgainEveryFiveSeconds) {
  const struct {
    const char* name;
    std::function<void(SyncChannelTest&)> forbid;
  } cases[] = {
      {"the service offers no channel", [](SyncChannelTest& t) { t.offer_channel(false); }},
      {"signed out", [](SyncChannelTest& t) {
         fs::remove(t.data() / "account.bin");
         refresh_account_state(*t.store_);
       }},
      {"every switch off", [](SyncChannelTest& t) { t.change_settings(every_switch_off); }},
      {"offline mode", [](SyncChannelTest& t) { t.change_settings([](Settings& s) { s.offline_mode = true; }); }},
  };
  LoopbackWebSocketServer server({open_with({})});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    handle_ = std::make_shared<SyncHandle>("this-device");
    offer_channel(true);
    waits_.clear();
    // Writes the settings and the account afresh, which undoes what the previous row forbade. The
    // new restriction is then put in place before the thread starts, so no connection can slip
    // through.
    open_store_at(server);
    c.forbid(*this);
    stop_after_waits_ = 2;
    start();
    join();
    EXPECT_EQ(waits(), (std::vector<std::chrono::milliseconds>{5s, 5s}));
    set_offline_mode_switch(false);
  }
  EXPECT_TRUE(server.handshakes().empty());
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(SyncChannelTest, AnOpenChannelClosesWhenOfflineModeTheAccountOrTheSwitchesChange) {
  const struct {
    const char* name;
    std::function<void(SyncChannelTest&)> change;
    bool reconnects;  // with the new token
  } cases[] = {
      {"offline mode on", [](SyncChannelTest& t) { t.change_settings([](Settings& s) { s.offline_mode = true; }); },
       false},
      {"every switch off", [](SyncChannelTest& t) { t.change_settings(every_switch_off); },
       false},
      {"signed out", [](SyncChannelTest& t) {
         fs::remove(t.data() / "account.bin");
         refresh_account_state(*t.store_);
       },
       false},
      {"another account", [](SyncChannelTest& t) { t.sign_in(6); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each row, so that its handshakes and close frames are counted from zero.
    LoopbackWebSocketServer server({open_with({})});
    handle_ = std::make_shared<SyncHandle>("this-device");
    offer_channel(true);
    log_.clear();
    open_store_at(server);
    const std::string first_token = token_;
    start();
    ASSERT_TRUE(connected_within(3s));
    // Taken before the change, so the measured time includes applying it.
    const auto changed = std::chrono::steady_clock::now();
    c.change(*this);
    EXPECT_TRUE(server.wait_for_close_frames(1, 2s));
    EXPECT_LT(std::chrono::steady_clock::now() - changed, 2s) << "within one receive time-out and the close";
    if (c.reconnects) {
      // The log was cleared before the first connection, so two lines mean that the channel came
      // back.
      ASSERT_TRUE(connected_within(3s, 2));
      ASSERT_EQ(server.handshakes().size(), 2u);
      EXPECT_EQ(server.handshakes()[1].target, "/api/v1/sync/ws?token=" + token_);
      EXPECT_NE(token_, first_token);
    } else {
      // The channel's waits return at once, so one that was still allowed to connect would show a
      // second handshake within this time.
      std::this_thread::sleep_for(100ms);
      EXPECT_EQ(server.handshakes().size(), 1u);
    }
    EXPECT_TRUE(stop());
    EXPECT_TRUE(log_.lines(LogLevel::Warn).empty()) << "a clean end";
    set_offline_mode_switch(false);
  }
}

TEST_F(SyncChannelTest, OverTlsTheExtraRootIsTrustedAndACertificateWithoutItRefused) {
  LoopbackWebSocketServer server({open_with({LoopbackWsStep::text(R"({"type":"devices"})")})},
                                 testdata::LoopbackTls{certificate().cert_pem, certificate().key_pem});
  const fs::path ca = dir_ / "ca.pem";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the channel reads it.
  std::ofstream(ca) << certificate().ca_pem;
  {
    // The variable is set for this block alone, and the channel is stopped inside it. The second
    // run meets the same server and store without the extra root.
    const testdata::ScopedEnv trusted("TAVN_EXTRA_CA_FILE", ca.c_str());
    open_store_at(server, "https");
    start();
    ASSERT_TRUE(connected_within(3s));
    ASSERT_TRUE(within(3s, [&] { return sync_requests_pending(*handle_); }));
    EXPECT_EQ(notices(), (std::vector<SyncNotice>{{SyncNotice::Kind::Devices, ""}}));
    EXPECT_TRUE(stop());
    EXPECT_TRUE(server.wait_for_close_frames(1, 1s));
  }
  handle_ = std::make_shared<SyncHandle>("this-device");
  offer_channel(true);
  log_.clear();
  stop_after_waits_ = 1;
  start();
  join();
  // A refused certificate reads like any other network failure, and no connection is logged.
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{refused_warn(1)});
  EXPECT_TRUE(log_.lines(LogLevel::Info).empty());
}

TEST_F(SyncChannelTest, AnAddressTheChannelRefusesAndOfflineModeAtConnectingAreFailuresWithTheirTexts) {
  LoopbackWebSocketServer server({open_with({})});
  // A scheme in capitals passes the settings, but the channel compares it exactly.
  open_store(fmt::format("HTTPS://127.0.0.1:{}", server.port()));
  stop_after_waits_ = 1;
  start();
  join();
  EXPECT_EQ(log_.lines(LogLevel::Warn), std::vector<std::string>{"同步通知通道断开：操作失败，请重试（1s 后重连）"});

  // The process-wide flag is read immediately before connecting.
  handle_ = std::make_shared<SyncHandle>("this-device");
  offer_channel(true);
  log_.clear();
  waits_.clear();
  open_store_at(server);
  // Set after the store is opened, while the settings themselves still say online. The channel
  // therefore gets past its five-second check and fails at connecting, with a warning and a
  // one-second back-off.
  set_offline_mode_switch(true);
  start();
  join();
  EXPECT_EQ(log_.lines(LogLevel::Warn),
            std::vector<std::string>{"同步通知通道断开：单机模式已开启，联网功能不可用（1s 后重连）"});
  // Covers both halves: neither the refused address nor the offline flag let a request reach the
  // server.
  EXPECT_TRUE(server.handshakes().empty());
}

}  // namespace
}  // namespace tavn
