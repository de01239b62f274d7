// SPDX-License-Identifier: Apache-2.0
// tavn_service killed while it saves settings and learned words, and started again: the staging
// files the dead process left are gone once the new one answers, and those of a writer that still
// runs are not touched.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ime_core/platform/child_process.h"
#include "zh_service_fixture.h"

namespace tavn {
namespace {

using namespace std::chrono_literals;
using testdata::ServiceRun;
using testdata::type_script;
using testdata::within;

using StagingFilesTest = testdata::ZhServiceTest;

// Saves on their own thread until told to stop or the service goes: sentences whose words the
// model learns, each followed by a setting toggled from another input connection (one after the
// other, so that neither connection takes the other's events while it waits for them).
class Saves {
 public:
  explicit Saves(const std::filesystem::path& socket)
      : thread_([this, socket] {
          Result<HostSession> session = testdata::open_typing_session(socket);
          Result<IpcClient> toggles = IpcClient::connect(socket);
          if (!session || !toggles || !toggles->call(testdata::hello_of(Role::input))) return;
          while (!stop_.load() && type_script(*session, "nihao{space}") &&
                 toggles->call(Request{request::PreservedKey{"punct"}})) {
            ++saved_;
          }
        }) {}
  ~Saves() {
    stop_.store(true);
    thread_.join();
  }
  bool under_way() const { return saved_.load() > 2; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> saved_{0};
  std::thread thread_;
};

// Every file under the folder whose name ends in ".tmp".
std::vector<std::string> temporaries_under(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().filename().string().ends_with(".tmp")) {
      found.push_back(std::filesystem::relative(it->path(), folder).string());
    }
  }
  return found;
}

TEST_F(StagingFilesTest, AKillDuringSavesLeavesNoStagingFileAfterTheRestart) {
  const std::filesystem::path data = data_dir();
  const std::string model_digest(64, 'a');
  // A writer of another program that still runs: its files stay whatever the service does.
  auto other_writer = spawn_child_process("/bin/cat", {});
  ASSERT_TRUE(other_writer.has_value()) << other_writer.error();
  const std::string live = std::to_string(other_writer->pid);
  const std::vector<std::string> kept = {
      ".phrases.tsv." + live + ".0123456789abcdef.tmp",
      "packs/.user/.ime-writer-" + live + "-0.tmp",
      "logs/crash_queue/.error-1-" + live + "-0.json." + live + ".0123456789abcdef.tmp",
  };
  std::filesystem::create_directories(data / "logs" / "crash_queue");
  std::filesystem::create_directories(data / "packs" / ".user");
  for (const std::string& name : kept) testdata::write_file(data / name, "a live writer's");

  std::random_device device;
  const std::uint32_t seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(0, 200);
  for (int kill = 0; kill < 3; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    std::string dead;
    {
      ServiceRun run({});
      ASSERT_TRUE(hello_answered()) << testing::PrintToString(run.lines());
      Saves saves(socket());
      ASSERT_TRUE(within(20s, [&] { return saves.under_way(); }));
      std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
      run.signal(SIGKILL);
      ASSERT_EQ(run.exit_within(5s), -1);
      dead = std::to_string(run.pid());
    }
    // Whatever the kill hit, also what it leaves at the worst moment of each writer.
    for (const std::string& name : {
             std::string("settings.json.tmp"),
             ".phrases.tsv." + dead + ".0123456789abcdef.tmp",
             ".clipboard.json." + dead + ".fedcba9876543210.tmp",
             "logs/crash_queue/.error-1-" + dead + "-3.json." + dead + ".0123456789abcdef.tmp",
             "logs/crash_queue/.panic-1-" + dead + "-4.json." + dead + ".fatal.tmp",
             "packs/.ime-writer-" + dead + "-1.tmp",
             "packs/.user/.ime-writer-" + dead + "-7.tmp",
             "packs/.user/.ime-model-v2-" + model_digest + "-" + dead + "-2.tmp",
             "packs/zh/.zh_core.aux." + dead + ".0123456789abcdef.tmp",
             "packs/.overlays/zh/.manifest.json." + dead + ".0123456789abcdef.tmp",
         }) {
      std::filesystem::create_directories((data / name).parent_path());
      testdata::write_file(data / name, "");
    }

    ServiceRun restarted({});
    ASSERT_TRUE(hello_answered()) << testing::PrintToString(restarted.lines());
    // The dead process's id as its staging names hold it, between dots or dashes.
    std::vector<std::string> left;
    for (const std::string& name : temporaries_under(data)) {
      const bool of_dead = name.find("." + dead + ".") != std::string::npos ||
                           name.find("-" + dead + "-") != std::string::npos;
      if (of_dead || name == "settings.json.tmp") left.push_back(name);
    }
    EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(data / name)) << name;
    restarted.signal(SIGTERM);
    EXPECT_EQ(restarted.exit_within(5s), 0);
  }
  other_writer->input.reset();
  EXPECT_TRUE(wait_child_process(other_writer->pid).has_value());
}

}  // namespace
}  // namespace tavn
