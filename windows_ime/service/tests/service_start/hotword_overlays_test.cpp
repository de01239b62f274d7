// SPDX-License-Identifier: Apache-2.0
// The engine-load hook of word packs and hot words on a real loaded engine (its writer takes the
// overlays; the test reads what the engine holds), and the hot-word refresh against the loopback
// server with a clock the test sets.
#include "service_start/hotword_overlays.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../dirs/scoped_env.h"
#include "data_files/wall_clock.h"
#include "data_store_fixture/data_store_fixture.h"
#include "engine_mgr/engine_manager.h"
#include "engine_mgr/native_engine.h"
#include "loopback_server/loopback_server.h"
#include "offline/wordpack_store.h"
#include "temp_dir/temp_dir_test.h"
#include "captured_log/captured_log.h"
#include "writer_engine/writer_engine.h"

namespace tavn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testdata::LoopbackReply;

// Overlay name and entries, in the engine's order.
using HeldOverlays = std::vector<std::pair<std::string, std::size_t>>;

std::optional<std::string> read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

WordPackInstalled installed(std::string id, bool enabled, std::uint64_t downloaded_at) {
  WordPackInstalled pack;
  pack.id = std::move(id);
  pack.enabled = enabled;
  pack.downloaded_at = downloaded_at;
  return pack;
}

constexpr std::string_view kPackA = "阿\ta\t10\n";                  // 1 entry
constexpr std::string_view kPackB = "北\tbei\t10\n布\tbu\t10\n";      // 2 entries
constexpr std::string_view kPackC = "从\tcong\t10\n";                // disabled
constexpr std::string_view kHotWords = "热一\tre yi\t10\n热二\tre er\t10\n热三\tre san\t10\n";  // 3
constexpr std::uint64_t kFetchedAt = 1'700'000'000'000;

class HotwordOverlaysTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    config_.emplace("XDG_CONFIG_HOME", (dir_ / "config").c_str());
    load_engine();
    env_.start_thread = [this](std::string name, std::function<void()> body) {
      started_.push_back(std::move(name));
      bodies_.push_back(std::move(body));
      return true;
    };
    env_.now_ms = [this] { return now_.load(); };
  }
  void TearDown() override {
    bodies_.clear();
    engine_.reset();
    manager_.reset();
    store_.reset();
    // The offline switch is the process's: a store read from default settings turns it off again.
    testdata::open_data_store(dir_ / "defaults", log_);
    config_.reset();
    TempDirTest::TearDown();
  }

  // A fresh zh engine with no overlay.
  void load_engine() {
    engine_.reset();
    manager_.reset();
    fs::remove_all(dir_ / ".user");
    manager_ = testdata::manager_with_writer_engine(dir_, Language::Zh);
    engine_ = loaded_engine(*manager_, Language::Zh)->engine;
    ASSERT_NE(engine_, nullptr);
  }

  // The server answering with replies (the last one again), and the data folder's settings
  // pointing at it, read as at start-up.
  void open_store(bool hotwords_enabled, std::vector<LoopbackReply> replies = {LoopbackReply(500, "")},
                  bool offline = false) {
    server_ = std::make_unique<testdata::LoopbackHttpServer>(testdata::replies_in_order(std::move(replies)));
    write_text(dir_ / "data" / "settings.json",
               std::string(R"({"hotwords_enabled": )") + (hotwords_enabled ? "true" : "false") +
                   R"(, "offline_mode": )" + (offline ? "true" : "false") + R"(, "api_base_url": ")" +
                   server_->base_url() + R"("})");
    store_ = testdata::open_data_store(dir_ / "data", log_);
  }

  fs::path packs() const { return dir_ / "packs"; }
  fs::path zh_dir() const { return packs() / ".overlays" / "zh"; }

  // Packs a (newest) and b enabled, c disabled, each with its file.
  void install_three_packs() {
    WordPackManifest manifest;
    manifest.packs["a"] = installed("a", true, 3);
    manifest.packs["b"] = installed("b", true, 2);
    manifest.packs["c"] = installed("c", false, 1);
    write_wordpack_manifest(packs(), "zh", manifest, log_);
    write_text(zh_dir() / "a.tsv", kPackA);
    write_text(zh_dir() / "b.tsv", kPackB);
    write_text(zh_dir() / "c.tsv", kPackC);
  }
  // hotwords.tsv with its state: etag "e1", fetched at kFetchedAt, 3 entries.
  void store_hot_words() { save_hotwords(packs(), "zh", kHotWords, "e1", kFetchedAt, log_); }

  void load() { hotword_overlay_loader(packs(), store_, Language::Zh, engine_, env_); }
  // The refresh thread the last load started, run here.
  void run_refresh() {
    ASSERT_FALSE(bodies_.empty()) << "no refresh thread was started";
    bodies_.back()();
  }
  std::optional<HotState> hot_state() { return read_hotword_state(packs(), "zh", log_); }
  std::vector<testdata::LoopbackRequest> requests() const { return server_->requests(); }

  testdata::CapturedLog log_;
  std::unique_ptr<testdata::LoopbackHttpServer> server_;
  std::shared_ptr<EngineManager> manager_;
  std::shared_ptr<NativeEngine> engine_;
  std::shared_ptr<SettingsStore> store_;
  HotwordOverlayEnv env_;
  std::atomic<std::uint64_t> now_{kFetchedAt + 1000};
  std::vector<std::string> started_;
  std::vector<std::function<void()>> bodies_;

 private:
  std::optional<testdata::ScopedEnv> config_;
};

TEST_F(HotwordOverlaysTest, WithHotWordsOnTheEnabledPacksAndTheListAreLoadedAndCountedThree) {
  open_store(true);
  install_three_packs();
  store_hot_words();
  load();
  EXPECT_EQ(log_.lines(LogLevel::Info), std::vector<std::string>{"zh 叠加词表装载 3 个包"});
  EXPECT_EQ(testdata::engine_overlays(*engine_), (HeldOverlays{{"a", 1}, {"b", 2}, {"hotwords", 3}}));
  EXPECT_EQ(started_, std::vector<std::string>{"tavn-hotwords"});
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(HotwordOverlaysTest, WithHotWordsOffTwoAreLoadedAndTheRefreshOnlyTakesTheListOut) {
  open_store(false);
  install_three_packs();
  store_hot_words();
  // A list the engine holds from before, which the refresh must take out.
  put_overlay_and_wait(*engine_, "hotwords", kHotWords);
  const std::optional<std::string> manifest_before = read_text(zh_dir() / "manifest.json");
  load();
  EXPECT_EQ(log_.lines(LogLevel::Info), std::vector<std::string>{"zh 叠加词表装载 2 个包"});
  EXPECT_EQ(started_, std::vector<std::string>{"tavn-hotwords"}) << "started with hot words off too";
  now_ = kFetchedAt + 2 * kHotwordRefreshIntervalMs;  // stale: only the switch keeps it from fetching
  run_refresh();
  EXPECT_EQ(testdata::engine_overlays(*engine_), (HeldOverlays{{"a", 1}, {"b", 2}}));
  EXPECT_TRUE(requests().empty());
  EXPECT_EQ(read_text(zh_dir() / "manifest.json"), manifest_before);
  EXPECT_EQ(read_text(zh_dir() / "hotwords.tsv"), std::string(kHotWords));
}

TEST_F(HotwordOverlaysTest, FilesThatCannotBeReadAreSkippedAndNotCounted) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dir)> damage;
    HeldOverlays held;
    std::vector<std::string> info;
  };
  const Case cases[] = {
      {"a's file missing", [](const fs::path& dir) { fs::remove(dir / "a.tsv"); },
       {{"b", 2}, {"hotwords", 3}}, {"zh 叠加词表装载 2 个包"}},
      {"b's file not UTF-8", [](const fs::path& dir) { write_text(dir / "b.tsv", "\xff\xfe\tbad\n"); },
       {{"a", 1}, {"hotwords", 3}}, {"zh 叠加词表装载 2 个包"}},
      {"the hot-word file missing", [](const fs::path& dir) { fs::remove(dir / "hotwords.tsv"); },
       {{"a", 1}, {"b", 2}}, {"zh 叠加词表装载 2 个包"}},
      {"every file missing: no line at all",
       [](const fs::path& dir) {
         for (const char* name : {"a.tsv", "b.tsv", "c.tsv", "hotwords.tsv"}) fs::remove(dir / name);
       },
       {}, {}},
  };
  open_store(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_engine();
    fs::remove_all(packs());
    install_three_packs();
    store_hot_words();
    c.damage(zh_dir());
    log_.clear();
    load();
    EXPECT_EQ(testdata::engine_overlays(*engine_), c.held);
    EXPECT_EQ(log_.lines(LogLevel::Info), c.info);
    EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
  }
}

TEST_F(HotwordOverlaysTest, NoInstalledPackAndNoListLogNothingAndStillStartTheRefresh) {
  open_store(true);
  load();
  EXPECT_TRUE(log_.lines(LogLevel::Info).empty());
  EXPECT_TRUE(testdata::engine_overlays(*engine_).empty());
  EXPECT_EQ(started_, std::vector<std::string>{"tavn-hotwords"});
}

TEST_F(HotwordOverlaysTest, ARefusedRefreshThreadIsSkippedSilently) {
  open_store(true);
  install_three_packs();
  env_.start_thread = [](std::string, std::function<void()>) { return false; };
  load();
  EXPECT_EQ(log_.lines(LogLevel::Info), std::vector<std::string>{"zh 叠加词表装载 2 个包"});
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
  EXPECT_TRUE(log_.lines(LogLevel::Error).empty());
}

TEST_F(HotwordOverlaysTest, AStoredListIsFetchedAgainOnlyOnceItIsSixHoursOld) {
  struct Case {
    const char* name;
    std::uint64_t now;
    bool fetches;
  };
  const Case cases[] = {
      {"21,599,999 ms after the fetch", kFetchedAt + 21'599'999, false},
      {"21,600,000 ms after the fetch", kFetchedAt + 21'600'000, true},
      {"a day after", kFetchedAt + 86'400'000, true},
      {"at the fetch", kFetchedAt, false},
      {"a clock gone back a day", kFetchedAt - 86'400'000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(packs());
    store_hot_words();
    open_store(true, {LoopbackReply(304, "", {{"ETag", "e2"}})});
    bodies_.clear();
    now_ = c.now;
    load();
    run_refresh();
    const std::vector<testdata::LoopbackRequest> sent = requests();
    if (!c.fetches) {
      EXPECT_TRUE(sent.empty());
      EXPECT_EQ(hot_state(), (HotState{"e1", kFetchedAt, 3}));
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/api/v1/hotwords/zh");
    EXPECT_EQ(sent[0].header("if-none-match"), "e1");
  }
}

TEST_F(HotwordOverlaysTest, NotModifiedKeepsTheListAndItsCountAndTakesTheNewEtagAndTime) {
  open_store(true, {LoopbackReply(304, "", {{"ETag", "e2"}})});
  store_hot_words();
  load();
  now_ = kFetchedAt + kHotwordRefreshIntervalMs;
  run_refresh();
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(hot_state(), (HotState{"e2", kFetchedAt + kHotwordRefreshIntervalMs, 3}));
  EXPECT_EQ(read_text(zh_dir() / "hotwords.tsv"), std::string(kHotWords));
  EXPECT_EQ(testdata::engine_overlays(*engine_), (HeldOverlays{{"hotwords", 3}}));
}

TEST_F(HotwordOverlaysTest, ANewListIsStoredAndPutIntoTheEngine) {
  const std::string fresh = "新一\txin yi\t10\n新二\txin er\t10\n# note\n新三\txin san\t10\n新四\txin si\t10\n";
  struct Case {
    const char* name;
    bool stored_before;
    std::optional<std::string> if_none_match;
  };
  const Case cases[] = {
      {"a stale stored list", true, "e1"},
      {"no stored list: no if-none-match", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_engine();
    fs::remove_all(packs());
    if (c.stored_before) store_hot_words();
    open_store(true, {LoopbackReply(200, fresh, {{"ETag", "e3"}})});
    bodies_.clear();
    now_ = kFetchedAt + kHotwordRefreshIntervalMs + 5;
    load();
    run_refresh();
    const std::vector<testdata::LoopbackRequest> sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("if-none-match"), c.if_none_match);
    EXPECT_EQ(read_text(zh_dir() / "hotwords.tsv"), fresh);
    EXPECT_EQ(hot_state(), (HotState{"e3", kFetchedAt + kHotwordRefreshIntervalMs + 5, 4}));
    EXPECT_EQ(testdata::engine_overlays(*engine_), (HeldOverlays{{"hotwords", 4}}));
  }
}

TEST_F(HotwordOverlaysTest, AFailedFetchOrOfflineModeKeepsEverythingAsItWas) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    bool offline;
    std::size_t sent;
  };
  const Case cases[] = {
      {"a server error", LoopbackReply(500, "down"), false, 1},
      {"no answer", LoopbackReply::hang_up_reply(), false, 1},
      {"offline mode", LoopbackReply(200, "新\txin\t10\n", {{"ETag", "e9"}}), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_engine();
    fs::remove_all(packs());
    store_hot_words();
    open_store(true, {c.reply}, c.offline);
    bodies_.clear();
    now_ = kFetchedAt + 2 * kHotwordRefreshIntervalMs;
    load();
    run_refresh();
    EXPECT_EQ(requests().size(), c.sent);
    EXPECT_EQ(hot_state(), (HotState{"e1", kFetchedAt, 3}));
    EXPECT_EQ(read_text(zh_dir() / "hotwords.tsv"), std::string(kHotWords));
    EXPECT_EQ(testdata::engine_overlays(*engine_), (HeldOverlays{{"hotwords", 3}}));
  }
}

TEST_F(HotwordOverlaysTest, TheProviderRunsTheRefreshOnANamedThreadOfItsOwn) {
  open_store(true, {LoopbackReply(200, std::string(kHotWords), {{"ETag", "e5"}})});
  hotword_overlay_provider(packs(), store_)(Language::Zh, engine_);
  // The thread lets go of the store when it ends.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while ((testdata::engine_overlays(*engine_).empty() || store_.use_count() > 1) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(store_.use_count(), 1);
  EXPECT_EQ(testdata::engine_overlays(*engine_), (HeldOverlays{{"hotwords", 3}}));
  ASSERT_EQ(requests().size(), 1u);
  const std::optional<HotState> state = hot_state();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->etag, "e5");
  // Stamped by the system clock.
  const std::uint64_t now = unix_time_ms();
  EXPECT_LE(state->refreshed_at, now);
  EXPECT_GT(state->refreshed_at + 60'000, now);
}

TEST_F(HotwordOverlaysTest, APendingRefreshDoesNotKeepAnUnloadedEngineAlive) {
  open_store(true, {LoopbackReply(200, std::string(kHotWords), {{"ETag", "e6"}})});
  load();
  const std::weak_ptr<NativeEngine> watched = engine_;
  engine_.reset();
  manager_.reset();  // the language unloaded while the refresh thread waits to run
  EXPECT_TRUE(watched.expired());
  run_refresh();
  // The list is still stored for the next load.
  ASSERT_EQ(requests().size(), 1u);
  EXPECT_EQ(read_text(zh_dir() / "hotwords.tsv"), std::string(kHotWords));
}

TEST(UnixTimeMs, IsWholeMillisecondsSince1970AndZeroBefore) {
  using std::chrono::system_clock;
  struct Case {
    system_clock::duration since_epoch;
    std::uint64_t ms;
  };
  const Case cases[] = {
      {0ms, 0},
      {std::chrono::microseconds(1'234'567), 1234},
      {std::chrono::seconds(1'700'000'000) + 999ms, 1'700'000'000'999},
      {-1ms, 0},
      {-std::chrono::seconds(86'400), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unix_time_ms(system_clock::time_point(c.since_epoch)), c.ms) << c.since_epoch.count();
  }
}

}  // namespace
}  // namespace tavn
