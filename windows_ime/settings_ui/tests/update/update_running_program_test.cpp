// SPDX-License-Identifier: Apache-2.0
// The install run from the real, running settings program: tavn_settings is started on the about
// page, offers the release its data folder's version-check.json holds, and a scripted click on the
// install button runs the whole update with real processes. The new version's program is started
// on the about page and opens its window's channel while the running program still runs; the
// running program hears the result and its window closes itself, drawing nothing more, and the
// program ends with 0 on its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data_files/wall_clock.h"
#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "main/instance_marker.h"
#include "net/update_channel.h"
#include "net/version_check_file.h"
#include "platform/instance_channel.h"
#include "platform/native_machine.h"
#include "real_install_world.h"

namespace tavn::settings_update {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string kProgram = TAVN_SETTINGS;

// The about page's update button at the program's first size, 1000 × 720 at 96 DPI, offering the
// cached release ("下载并安装 1.2.0" in the automatic check's row).
constexpr const char* kInstallButtonClick = "click 830 266";

std::size_t lines_of(const fs::path& file) {
  std::ifstream in(file);
  std::size_t count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

std::string text_of(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

// The program's standard output and error, read on a thread of its own: the new version's
// program inherits them and keeps them open after the running one has ended.
class ProgramRun {
 public:
  explicit ProgramRun(const std::vector<std::string>& arguments) {
    std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>&1", kProgram};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    auto child = spawn_child_process("/bin/sh", shell);
    if (!child) {
      ADD_FAILURE() << child.error();
      return;
    }
    pid = child->pid;
    child->input.reset();
    reader_ = std::thread([this, output = std::move(child->output)] {
      std::uint8_t buffer[4096];
      for (;;) {
        auto got = read_some(output.get(), std::span(buffer));
        if (!got || *got == 0) break;
        out_.append(reinterpret_cast<const char*>(buffer), *got);
      }
    });
  }
  ~ProgramRun() {
    if (pid > 0 && !ended) {
      (void)kill_child_process(pid);
      (void)wait_child_process(pid);
    }
    if (reader_.joinable()) reader_.join();
  }
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // Once every writer has closed the output.
  std::string output() {
    if (reader_.joinable()) reader_.join();
    return out_;
  }

  std::int64_t pid = -1;
  std::optional<ChildExit> ended;

 private:
  std::thread reader_;
  std::string out_;
};

double first_request_to(const std::vector<std::pair<std::string, double>>& requests, std::string_view target) {
  for (const auto& [path, at] : requests) {
    if (path == target) return at;
  }
  return 0;
}

TEST(UpdateRunningProgram, TheInstallButtonRunsTheUpdateAndTheRunningWindowClosesItselfOnceTheNewOneIsThere) {
  const auto channel = update_channel_key(native_machine());
  if (!channel) GTEST_SKIP() << "no installers for this machine";
  testing::RealInstallWorld world;
  const fs::path frames = world.root() / "frames";
  const testdata::ScopedEnv frames_env("TAVN_UI_FRAMES_DIR", frames.c_str());
  testdata::write_file(world.data() / "settings.json",
                       "{\"api_base_url\": \"" + world.base_url() + "\", \"onboarding_done\": true}");
  testdata::write_file(world.data() / std::string(kVersionCheckFileName),
                       version_check_json(UpdateCheck{world.base_url(), std::string(*channel),
                                                      static_cast<std::uint64_t>(unix_seconds(std::chrono::system_clock::now())),
                                                      world.release()}));
  const fs::path script = world.root() / "install.txt";
  testdata::write_file(script, std::string("frame offered\n") + kInstallButtonClick + "\nwait-jobs 60000\n");
  const fs::path running_channel = settings_platform::instance_socket_path(world.runtime(), settings_shell::kInstanceMarker);

  const auto started = Clock::now();
  ProgramRun run({"--page", "about", "--ui-script", script.string(), "--ui-frames", world.root().string()});
  ASSERT_GT(run.pid, 0);
  // The running window's channel is watched: it goes with the window.
  std::optional<double> channel_gone;
  bool channel_seen = false;
  while (Clock::now() - started < std::chrono::seconds(60)) {
    const bool there = fs::exists(running_channel);
    channel_seen = channel_seen || there;
    if (channel_seen && !there && !channel_gone) channel_gone = testing::monotonic_seconds();
    auto polled = poll_child_process(run.pid);
    ASSERT_TRUE(polled.has_value()) << polled.error();
    if (*polled) {
      run.ended = *polled;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  const double exited = testing::monotonic_seconds();
  const auto record = world.new_program_record();
  const std::size_t presents = lines_of(frames / "frames.tsv");
  world.close_new_program();
  const std::string output = run.output();

  ASSERT_TRUE(run.ended.has_value()) << "tavn_settings still ran after 60 s\n" << output;
  EXPECT_EQ(run.ended->signal, 0) << output;
  EXPECT_EQ(run.ended->code, 0) << output;
  EXPECT_TRUE(fs::exists(world.root() / "offered.png"));
  // The installer ran and the new version's program was started on the about page, as a child of
  // the running program, which was still running then.
  EXPECT_NE(world.hive_text().find("\"Version\": \"1.2.0\""), std::string::npos) << world.hive_text();
  EXPECT_EQ(record.count("args") ? record.at("args") : "<not started>", "--page about") << output;
  const std::string parent = record.count("parent") ? record.at("parent") : "";
  EXPECT_EQ(parent.substr(0, parent.find(' ')), std::to_string(run.pid));
  EXPECT_TRUE(parent.ends_with(" S") || parent.ends_with(" R")) << parent;
  ASSERT_TRUE(record.count("bound")) << "the new version opened no channel of marker 20401\n" << output;
  const double bound = std::stod(record.at("bound"));
  // The running window heard UpdateApplied and closed itself: it drew nothing after the new
  // window was there (a result it stayed for would show, and the script's closing come after).
  ASSERT_TRUE(record.count("presents"));
  EXPECT_GT(presents, 0U);
  EXPECT_EQ(std::to_string(presents), record.at("presents")) << "the window drew again after the install\n" << output;
  ASSERT_TRUE(channel_gone.has_value());
  EXPECT_GT(*channel_gone, bound);
  EXPECT_LT(exited - bound, 10.0) << "the running program took too long to end";
  EXPECT_EQ(text_of(world.data() / "logs" / "service.log").find("更新"), std::string::npos)
      << text_of(world.data() / "logs" / "service.log");

  const double clicked = first_request_to(world.request_times(), kManifestPath);
  ASSERT_GT(clicked, 0) << "the click started no install";
  std::printf("click (the install's manifest request) to the new window: %.0f ms, to UpdateApplied heard and "
              "the running window closed: %.0f ms, to the running program's exit: %.0f ms\n",
              (bound - clicked) * 1000, (*channel_gone - clicked) * 1000, (exited - clicked) * 1000);
}

}  // namespace
}  // namespace tavn::settings_update
