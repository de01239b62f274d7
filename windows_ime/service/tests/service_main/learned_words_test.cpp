// SPDX-License-Identifier: Apache-2.0
// What the zh engine of tavn_service learns from committed words: kept in the model file through
// a shutdown by the control action or a signal, and through kill -9 at any moment, with the restart
// quick, over the same socket and lock, and the model file never damaged.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/platform/file_lock.h"
#include "zh_service_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::hello_of;
using testdata::kServiceExitLine;
using testdata::ServiceRun;
using testdata::type_script;
using testdata::within;

using LearnedWordsTest = testdata::ZhServiceTest;
using testdata::LearnedModel;

// A sentence typed, what it commits and the words of it the model learns.
struct Sentence {
  std::string keys;
  std::string committed;
  std::vector<std::string> words;
};

// The device and inode of a file; none when it is missing.
std::optional<std::pair<dev_t, ino_t>> file_identity(const std::filesystem::path& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::pair{st.st_dev, st.st_ino};
}

void shut_down_by_control(ServiceRun&, const std::filesystem::path& socket) {
  IpcClient control = std::move(*IpcClient::connect(socket));
  ASSERT_TRUE(control.call(hello_of(Role::control)).has_value());
  ASSERT_TRUE(control.send(Request{request::Control{ControlAction{control_action::Shutdown{}}}}).has_value());
}

// The keys typed one after another, each answer applied but nothing else waited for.
void type_at_once(HostSession& session, std::string_view script, int times) {
  auto keys = parse_key_script(script);
  ASSERT_TRUE(keys.has_value()) << keys.error();
  for (int i = 0; i < times; ++i) {
    for (const TermKey& key : *keys) ASSERT_TRUE(session.type(key).has_value());
  }
}

TEST_F(LearnedWordsTest, ShutdownKeepsTheCommittedWords) {
  struct Case {
    std::string name;
    std::function<void(ServiceRun&, const std::filesystem::path&)> shut_down;
  };
  const Case cases[] = {
      {"control", shut_down_by_control},
      {"SIGTERM", [](ServiceRun& run, const std::filesystem::path&) { run.signal(SIGTERM); }},
  };
  constexpr int kBurst = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(packs() / ".user");
    ServiceRun run({});
    {
      Result<HostSession> session = typing_session();
      ASSERT_TRUE(session.has_value()) << session.error();
      ASSERT_TRUE(type_script(*session, "nihao{space}").has_value());
      ASSERT_TRUE(type_script(*session, "zhongguo{space}").has_value());
      EXPECT_EQ(session->document().text(), "你好中国");
      // Commits whose learning may still wait for the model writer when the shutdown comes.
      type_at_once(*session, "ni{space}", kBurst);
      c.shut_down(run, socket());
      EXPECT_EQ(run.exit_within(5s), 0);
    }
    EXPECT_TRUE(run.has_line(kServiceExitLine)) << testing::PrintToString(run.lines());
    const std::optional<LearnedModel> model = learned_model();
    ASSERT_TRUE(model.has_value());
    EXPECT_TRUE(model->holds("你好")) << *model;
    EXPECT_TRUE(model->holds("中国")) << *model;
    // Every committed character counted: none of the last commits lost.
    EXPECT_EQ(model->characters, 4 + kBurst) << *model;
  }
}

TEST_F(LearnedWordsTest, ASignalWhileTheZhEngineLoadsStillShutsDownCleanly) {
  ServiceRun run({});
  ASSERT_TRUE(within(5000ms, [&] { return run.has_line_starting("INFO  启动"); }));
  run.signal(SIGTERM);
  EXPECT_EQ(run.exit_within(5s), 0);
  EXPECT_TRUE(run.has_line(kServiceExitLine)) << testing::PrintToString(run.lines());
  EXPECT_TRUE(quarantined_models().empty());
}

const Sentence kSentences[] = {
    {"nihao{space}", "你好", {"你好"}},
    {"zhongguo{space}", "中国", {"中国"}},
    {"ni{space}", "你", {"你"}},
    {"nihaozhongguo{space}", "你好中国", {"你好", "中国"}},
    {"zhong{space}", "中", {"中"}},
};

bool holds_all(const LearnedModel& model, const std::vector<std::string>& words) {
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) { return model.holds(word); });
}

TEST_F(LearnedWordsTest, FiveLearnedSentencesSurviveAKillMidWord) {
  std::optional<std::pair<dev_t, ino_t>> lock_before;
  std::optional<LearnedModel> before;
  {
    ServiceRun run({});
    Result<HostSession> session = typing_session();
    ASSERT_TRUE(session.has_value()) << session.error();
    std::string document;
    for (const Sentence& sentence : kSentences) {
      SCOPED_TRACE(sentence.keys);
      ASSERT_TRUE(type_script(*session, sentence.keys).has_value());
      document += sentence.committed;
      EXPECT_EQ(session->document().text(), document);
      // Every committed character counted once (all of them one UTF-16 unit).
      const double characters = static_cast<double>(Document().apply_commit(0, document, 0).size());
      EXPECT_TRUE(within(5s, [&] {
        before = learned_model();
        return before && holds_all(*before, sentence.words) && before->characters == characters;
      }));
    }
    // Half a word composing when the process dies.
    ASSERT_TRUE(type_script(*session, "zhong").has_value());
    lock_before = file_identity(service_lock());
    ASSERT_TRUE(lock_before.has_value());
    run.signal(SIGKILL);
    EXPECT_EQ(run.exit_within(5s), -1);
  }
  ASSERT_TRUE(before.has_value());
  // The dead service's socket file stays behind.
  EXPECT_TRUE(std::filesystem::exists(socket()));

  ServiceRun restarted({});
  EXPECT_TRUE(hello_answered()) << testing::PrintToString(restarted.lines());
  // The output is read on a thread of its own: the line may come after the Hello's answer.
  EXPECT_TRUE(within(5000ms, [&] { return restarted.has_line("INFO  管道：" + socket().string()); }));
  EXPECT_EQ(file_identity(service_lock()), lock_before);
  // The new service holds that lock.
  Result<FileLock> probe = FileLock::open(service_lock());
  ASSERT_TRUE(probe.has_value());
  EXPECT_EQ(probe->try_lock_exclusive(), false);
  for (const Sentence& sentence : kSentences) EXPECT_TRUE(holds_all(*learned_model(), sentence.words)) << sentence.keys;

  // A commit after the restart writes the model the new service loaded: all learned before, and one more.
  Result<HostSession> session = typing_session();
  ASSERT_TRUE(session.has_value()) << session.error();
  ASSERT_TRUE(type_script(*session, "hao{space}").has_value());
  std::optional<LearnedModel> after;
  EXPECT_TRUE(within(5s, [&] { return (after = learned_model()) && after->characters == before->characters + 1; }))
      << *before;
  ASSERT_TRUE(after.has_value());
  EXPECT_TRUE(after->keeps(*before)) << *before << " / " << *after;
  EXPECT_GT(after->counts["好"], before->counts["好"]) << *after;
  EXPECT_TRUE(quarantined_models().empty());
  EXPECT_TRUE(quarantine_lines(restarted).empty()) << testing::PrintToString(quarantine_lines(restarted));
  restarted.signal(SIGTERM);
  EXPECT_EQ(restarted.exit_within(5s), 0);
}

// Sentence after sentence typed into the service on its own thread, until the service dies.
class SentenceStream {
 public:
  SentenceStream(const std::filesystem::path& socket, std::size_t first) : thread_([this, socket, first] {
    Result<HostSession> session = testdata::open_typing_session(socket);
    for (std::size_t i = first; session && !stop_.load(); ++i) {
      if (!type_script(*session, kSentences[i % std::size(kSentences)].keys)) break;
    }
    ended_.store(true);
  }) {}
  ~SentenceStream() {
    stop_.store(true);
    thread_.join();
  }
  bool ended() const { return ended_.load(); }

 private:
  std::atomic<bool> ended_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST_F(LearnedWordsTest, RandomKillsDuringACommitStreamLoseNothingThatReachedTheFile) {
  constexpr int kKills = 20;
  std::random_device device;
  const std::uint32_t seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, 300);

  // What the file held just before the last kill.
  LearnedModel reached;
  for (int kill = 0; kill <= kKills; ++kill) {
    SCOPED_TRACE("start " + std::to_string(kill));
    const auto exec = std::chrono::steady_clock::now();
    ServiceRun run({});
    ASSERT_TRUE(hello_answered(1000ms)) << testing::PrintToString(run.lines());
    EXPECT_LT(std::chrono::steady_clock::now() - exec, 1000ms);
    SentenceStream stream(socket(), static_cast<std::size_t>(kill));
    // Once the new service has written the model it loaded, that model keeps what had been reached.
    // Its engine loads afresh after every kill, which a loaded machine may take a while for.
    ASSERT_TRUE(within(30s, [&] {
      std::optional<LearnedModel> now = learned_model();
      return stream.ended() || (now && now->characters > reached.characters);
    }));
    ASSERT_FALSE(stream.ended());
    EXPECT_TRUE(learned_model()->keeps(reached)) << reached << " / " << *learned_model();
    EXPECT_TRUE(quarantine_lines(run).empty()) << testing::PrintToString(quarantine_lines(run));
    if (kill == kKills) {
      run.signal(SIGTERM);
      EXPECT_EQ(run.exit_within(5s), 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
    const std::optional<LearnedModel> now = learned_model();
    ASSERT_TRUE(now.has_value());
    reached = *now;
    run.signal(SIGKILL);
    EXPECT_EQ(run.exit_within(5s), -1);
    EXPECT_TRUE(quarantined_models().empty());
  }
}

}  // namespace
}  // namespace tavn
