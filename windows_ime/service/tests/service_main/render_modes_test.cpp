// SPDX-License-Identifier: Apache-2.0
// tavn_service's sample modes run as a child process, its standard output and error kept apart:
// which option decides, the folder it makes, the report, the failures, and that nothing of the
// service is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ime_core/platform/child_process.h"
#include "ime_core/platform/fd_io.h"
#include "ipc/pipe_name.h"
#include "service_folders.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

constexpr std::string_view kPanelsUsage = "用法: tavn_service --render-panels <输出目录>\n";
constexpr std::string_view kStatusBarUsage = "用法: tavn_service --render-statusbar <输出目录>\n";
constexpr std::string_view kFolderLine = "\n产物目录:";

struct RenderRun {
  int code = -1;
  std::string out;
  std::string err;
};

// The lines of a report: every "\n"-ended line of the text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The PNG files a report line names ("✓ <name> ..."), in report order.
std::vector<std::string> written_names(const std::string& out) {
  std::vector<std::string> names;
  for (const std::string& line : lines_of(out)) {
    if (!line.starts_with("✓ ")) continue;
    const std::string rest = line.substr(std::string_view("✓ ").size());
    names.push_back(rest.substr(0, rest.find(' ')));
  }
  return names;
}

std::vector<std::string> files_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class RenderModesTest : public testdata::ServiceFoldersTest {
 protected:
  void SetUp() override {
    ServiceFoldersTest::SetUp();
    work_ = dir_ / "work";
    std::filesystem::create_directories(work_);
  }

  // The service run in work_ with these arguments, its standard error into a file of its own.
  RenderRun render(const std::vector<std::string>& arguments) {
    const std::filesystem::path errors = dir_ / "stderr.txt";
    std::vector<std::string> shell = {"-c", "d=$1; e=$2; shift 2; cd \"$d\" && exec \"$0\" \"$@\" 2>\"$e\"",
                                      TAVN_SERVICE, work_.string(), errors.string()};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    const auto started = std::chrono::steady_clock::now();
    auto child = spawn_child_process("/bin/sh", shell);
    if (!child) {
      ADD_FAILURE() << child.error();
      return {};
    }
    child->input.reset();
    RenderRun run;
    std::uint8_t buffer[4096];
    for (;;) {
      auto got = read_some(child->output.get(), std::span(buffer));
      if (!got || *got == 0) break;
      run.out.append(reinterpret_cast<const char*>(buffer), *got);
    }
    auto ended = wait_child_process(child->pid);
    EXPECT_TRUE(ended.has_value());
    if (ended) run.code = ended->signal != 0 ? -1 : ended->code;
    run.err = testdata::read_file(errors);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    fmt::print("wall time of tavn_service {}: {:.2f} s\n", fmt::join(arguments, " "), took.count());
    return run;
  }

  // No data folder, log, lock or socket: a mode makes nothing of the service.
  void expect_nothing_of_the_service(const std::string& what) {
    EXPECT_FALSE(std::filesystem::exists(data_)) << what;
    EXPECT_FALSE(std::filesystem::exists(pipe_socket_path(runtime_))) << what;
    EXPECT_TRUE(std::filesystem::is_empty(runtime_)) << what;
  }

  std::filesystem::path work_;
};

TEST_F(RenderModesTest, AnOptionWithoutAFolderIsAUsageErrorOnStandardError) {
  struct Case {
    std::vector<std::string> arguments;
    std::string_view usage;
  };
  const Case cases[] = {
      {{"--render-panels"}, kPanelsUsage},
      {{"x", "--render-statusbar"}, kStatusBarUsage},
      // The panels decide wherever they stand, even without a folder while another option has one.
      {{"--render-statusbar", "out", "--render-panels"}, kPanelsUsage},
      {{"--render-skins"}, "用法: tavn_service --render-skins <输出目录>\n"},
      // The skins come before the status bar.
      {{"--render-statusbar", "out", "--render-skins"}, "用法: tavn_service --render-skins <输出目录>\n"},
      {{"a", "--render-candidates"}, "用法: tavn_service --render-candidates <输出目录>\n"},
  };
  for (const Case& c : cases) {
    const RenderRun run = render(c.arguments);
    const std::string what = testing::PrintToString(c.arguments);
    EXPECT_EQ(run.code, 2) << what;
    EXPECT_EQ(run.err, c.usage) << what;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_TRUE(std::filesystem::is_empty(work_)) << what;
    expect_nothing_of_the_service(what);
  }
}

TEST_F(RenderModesTest, ThePanelsDecideAndWriteIntoEveryMissingLevelOfTheirFolder) {
  // Typed with a doubled and a trailing separator: the report repeats it as typed.
  const std::string folder = "x//y/z/";
  const RenderRun run = render({"--render-skins", "a", "--render-panels", folder});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(work_ / "a"));
  ASSERT_TRUE(std::filesystem::is_directory(work_ / "x" / "y" / "z"));

  ASSERT_TRUE(run.out.ends_with(std::string(kFolderLine) + folder + "\n")) << run.out;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 14u + 2u) << run.out;
  EXPECT_EQ(lines[14], "");
  EXPECT_EQ(lines[0].substr(0, std::string_view("✓ panel_emoji.png ").size()), "✓ panel_emoji.png ");
  std::vector<std::string> names = written_names(run.out);
  EXPECT_EQ(names.size(), 14u);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(files_in(work_ / "x" / "y" / "z"), names);
  expect_nothing_of_the_service("panels");
}

TEST_F(RenderModesTest, TheSkinsAndCandidatesModesRunFromTheCommandLine) {
  // The skins make both missing levels of their folder.
  const RenderRun skins = render({"--render-skins", "x/y"});
  ASSERT_EQ(skins.code, 0) << skins.err;
  ASSERT_TRUE(std::filesystem::is_directory(work_ / "x" / "y"));
  EXPECT_TRUE(skins.out.ends_with(std::string(kFolderLine) + "x/y\n")) << skins.out;
  std::vector<std::string> names = written_names(skins.out);
  EXPECT_EQ(names.size(), 146u);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(files_in(work_ / "x" / "y"), names);
  expect_nothing_of_the_service("skins");

  // The candidates come last of the four, after the status bar's place.
  const RenderRun candidates = render({"--render-candidates", "c"});
  ASSERT_EQ(candidates.code, 0) << candidates.err;
  EXPECT_TRUE(candidates.out.starts_with("✓ candidates_bo_paged.png")) << candidates.out;
  EXPECT_TRUE(candidates.out.ends_with(std::string(kFolderLine) + "c\n")) << candidates.out;
  EXPECT_TRUE(std::filesystem::exists(work_ / "c" / "navigation_zh_expanded.png"));
  expect_nothing_of_the_service("candidates");
}

TEST_F(RenderModesTest, TheStatusBarModeWritesEveryPictureItReports) {
  // Left in the test output folder, to be looked at.
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "samples-statusbar";
  std::filesystem::remove_all(folder);
  const RenderRun run = render({"--render-statusbar", folder.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_TRUE(run.out.ends_with(std::string(kFolderLine) + folder.string() + "\n")) << run.out;
  std::vector<std::string> names = written_names(run.out);
  EXPECT_GE(names.size(), 38u);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(files_in(folder), names);
  expect_nothing_of_the_service("statusbar");
}

TEST_F(RenderModesTest, AFolderThatCannotBeMadeFailsBeforeAnyPicture) {
  std::ofstream(work_ / "plain") << "a regular file";
  const RenderRun run = render({"--render-panels", "plain/out"});
  EXPECT_EQ(run.code, 1);
  const std::string prefix = "渲染失败：创建目录失败：";
  ASSERT_TRUE(run.err.starts_with(prefix)) << run.err;
  // The operating system's words, on one line.
  EXPECT_GT(run.err.size(), prefix.size() + 1) << run.err;
  EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
  EXPECT_TRUE(run.err.ends_with("\n"));
  EXPECT_EQ(run.out, "");
  expect_nothing_of_the_service("folder below a file");
}

TEST_F(RenderModesTest, APictureThatCannotBeWrittenEndsTheModeWithoutItsReport) {
  // A directory where the first picture goes.
  std::filesystem::create_directories(work_ / "out" / "panel_emoji.png");
  const RenderRun run = render({"--render-panels", "out"});
  EXPECT_EQ(run.code, 1);
  ASSERT_TRUE(run.err.starts_with("渲染失败：panel_emoji.png：写 PNG 失败 ")) << run.err;
  EXPECT_EQ(lines_of(run.err).size(), 1u) << run.err;
  EXPECT_TRUE(run.err.ends_with("\n"));
  EXPECT_EQ(run.out, "");
  // The write failure ended the mode: no later picture was written.
  EXPECT_EQ(files_in(work_ / "out"), std::vector<std::string>{"panel_emoji.png"});
  expect_nothing_of_the_service("unwritable picture");
}

}  // namespace
}  // namespace tavn
