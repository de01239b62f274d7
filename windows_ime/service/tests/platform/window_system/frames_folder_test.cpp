// SPDX-License-Identifier: Apache-2.0
#include "platform/window_system/frames_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system/frame_png.h"
#include "temp_dir/temp_dir.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

const WindowImage kTwoByTwo{2, 2, {0xFFFF0000U, 0x80008000U, 0x00000000U, 0xFFFFFFFFU}};

// The numbers after the position are those the index prints, in the same order: 2, 2, 255 and true
// as 1. The tests that compare whole index lines depend on them.
PresentRecord present_of(std::string class_name, std::int32_t x = 0, std::int32_t y = 0) {
  return PresentRecord{std::move(class_name), x, y, 2, 2, 255, true, kTwoByTwo};
}

// The mask also keeps the set-id and sticky bits, so a comparison with 0700 is exact. When stat
// fails, the expectation is reported and the zeroed status gives a mode of 0.
std::uint32_t mode_of(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted before they are compared
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class FramesFolder : public testdata::TempDirTest {
 protected:
  // A recorder whose environment names frames_ (a folder not yet made, two levels down) and which
  // keeps its diagnostics.
  FramesRecorder recorder_{[this]() -> std::optional<std::string> {
    // This reads members declared after recorder_, which do not exist yet while the recorder is
    // being constructed. It works because the recorder asks for its folder only when first used,
    // after SetUp has filled in environment_.
    ++environment_reads_;
    return environment_;
  }};
  void SetUp() override {
    // The base has to run first, since the paths below are built from its dir_.
    TempDirTest::SetUp();
    frames_ = dir_ / "ui" / "frames";
    environment_ = frames_.string();
    recorder_.set_diagnostics([this](std::string_view line) { diagnostics_.emplace_back(line); });
  }

  std::filesystem::path frames_;
  std::optional<std::string> environment_;
  int environment_reads_ = 0;
  std::vector<std::string> diagnostics_;
};

TEST_F(FramesFolder, EachPresentIsANumberedPictureAndALineOfTheIndex) {
  recorder_.record(present_of("TavnCandidateWindow", 10, 20));
  // The record says 3 by 1 while its picture is 2 by 2. The index line below shows 3 and 1, so it
  // repeats the record's own numbers and does not measure the picture.
  recorder_.record(PresentRecord{"TavnStatusBar", -5, 7, 3, 1, 128, false, kTwoByTwo});

  EXPECT_EQ(diagnostics_, std::vector<std::string>{});
  EXPECT_EQ(names_in(frames_), (std::vector<std::string>{"000001-TavnCandidateWindow.png",
                                                         "000002-TavnStatusBar.png", "frames.tsv"}));
  EXPECT_EQ(testdata::read_file(frames_ / "frames.tsv"),
            "000001\tTavnCandidateWindow\t10\t20\t2\t2\t255\t1\n"
            "000002\tTavnStatusBar\t-5\t7\t3\t1\t128\t0\n");
  const auto png = encode_window_image_png(kTwoByTwo);
  ASSERT_TRUE(png);
  EXPECT_EQ(testdata::read_file(frames_ / "000002-TavnStatusBar.png"), std::string(png->begin(), png->end()));
}

TEST_F(FramesFolder, TheFolderAndItsMissingParentsAreTheUsersOnlyAndAFolderThereIsKept) {
  recorder_.record(present_of("A"));
  EXPECT_EQ(mode_of(frames_), 0700U);
  EXPECT_EQ(mode_of(frames_.parent_path()), 0700U);
  EXPECT_EQ(mode_of(frames_ / "000001-A.png"), 0600U);
  EXPECT_EQ(mode_of(frames_ / "frames.tsv"), 0600U);

  const auto shared = dir_ / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  // The mode given to mkdir is reduced by the process's umask; chmod sets exactly 0755, so that a
  // change made by the recorder could be seen.
  ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
  recorder_.set_folder(shared.string());
  recorder_.record(present_of("A"));
  EXPECT_EQ(mode_of(shared), 0755U);
  // The number goes on at 2 in the new folder. The count belongs to the recorder and not to the
  // folder, and the new folder gets an index of its own.
  EXPECT_EQ(names_in(shared), (std::vector<std::string>{"000002-A.png", "frames.tsv"}));
}

TEST_F(FramesFolder, AClassNameNeverLeavesTheFolder) {
  recorder_.record(present_of("../x/y"));
  recorder_.record(present_of(".."));
  // Each level is listed on its own, so a picture written one or two folders too high would show
  // up as an extra name.
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"ui"});
  EXPECT_EQ(names_in(dir_ / "ui"), std::vector<std::string>{"frames"});
  // In "../x/y" the slashes become underscores and the dots stay, which is harmless once the
  // number stands in front. A name that is only ".." becomes a single underscore.
  EXPECT_EQ(names_in(frames_), (std::vector<std::string>{"000001-.._x_y.png", "000002-_.png", "frames.tsv"}));
  // The index keeps the class name as it was given, because there it is text and not part of a
  // path.
  EXPECT_EQ(testdata::read_file(frames_ / "frames.tsv"),
            "000001\t../x/y\t0\t0\t2\t2\t255\t1\n000002\t..\t0\t0\t2\t2\t255\t1\n");
}

TEST(FramesFileName, KeepsOnlySafeBytesAndNumbersInSixDigitsOrMore) {
  struct Case {
    std::uint64_t sequence;
    std::string class_name;
    std::string file_name;
  };
  // Replacement goes byte by byte, so a two-byte letter gives two underscores. Six digits are the
  // least width and not a limit: 1000000 keeps its seven. An empty name, "." and ".." become one
  // underscore, while "..." stays as it is. A name of 300 bytes is cut to 200. The explicit length
  // 3 is what carries the NUL into the string.
  const Case cases[] = {
      {1, "Tavn_Popup-2.x", "000001-Tavn_Popup-2.x.png"},
      {999999, "A", "999999-A.png"},
      {1000000, "A", "1000000-A.png"},
      {42, "a/b\\c d\te\n", "000042-a_b_c_d_e_.png"},
      {7, "\xCE\xA8", "000007-__.png"},  // each byte of a UTF-8 letter
      {7, std::string("a\0b", 3), "000007-a_b.png"},
      {3, "", "000003-_.png"},
      {3, ".", "000003-_.png"},
      {3, "..", "000003-_.png"},
      {3, "...", "000003-....png"},
      {5, std::string(300, 'w'), "000005-" + std::string(200, 'w') + ".png"},
  };
  for (const Case& c : cases) EXPECT_EQ(frame_file_name(c.sequence, c.class_name), c.file_name) << c.file_name;
}

TEST(FramesIndexLine, TabsAndNewlinesOfTheClassNameBecomeSpaces) {
  // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an int,
  // and negating it would not give an int either.
  const PresentRecord present{"a\tb\nc d/e", -2147483647 - 1, 2147483647, 0, 9, 0, false, WindowImage{}};
  // Tab and newline separate the fields and the lines, so left in a name they would shift the
  // columns. The space and the slash cannot do that and are kept.
  EXPECT_EQ(frames_index_line(1234567, present), "1234567\ta b c d/e\t-2147483648\t2147483647\t0\t9\t0\t0\n");
}

TEST_F(FramesFolder, TheEnvironmentIsAskedOnceAndASetFolderOverridesIt) {
  EXPECT_TRUE(recorder_.active());
  recorder_.record(present_of("A"));
  EXPECT_TRUE(recorder_.active());
  // Two questions and a recorded frame led to one reading: the answer is remembered after the
  // first.
  EXPECT_EQ(environment_reads_, 1);
  EXPECT_EQ(names_in(frames_), (std::vector<std::string>{"000001-A.png", "frames.tsv"}));

  // No folder and an empty name both switch recording off.
  for (const std::optional<std::string>& off : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    recorder_.set_folder(off);
    EXPECT_FALSE(recorder_.active());
    recorder_.record(present_of("B"));
  }
  EXPECT_EQ(names_in(frames_), (std::vector<std::string>{"000001-A.png", "frames.tsv"}));
  // Still one reading, so clearing the folder does not fall back to the environment, which names
  // frames_ all the while.
  EXPECT_EQ(environment_reads_, 1);
  EXPECT_EQ(diagnostics_, std::vector<std::string>{});
}

TEST(FramesRecorderEnvironment, NamingNoFolderOrAnEmptyOneRecordsNothing) {
  for (const std::optional<std::string>& named : {std::optional<std::string>{}, std::optional<std::string>{""}}) {
    FramesRecorder recorder([named] { return named; });
    std::vector<std::string> diagnostics;
    recorder.set_diagnostics([&](std::string_view line) { diagnostics.emplace_back(line); });
    EXPECT_FALSE(recorder.active());
    recorder.record(present_of("A"));
    EXPECT_EQ(diagnostics, std::vector<std::string>{});
  }
}

// A frame that cannot be written is one diagnostic line, and its number stays unused; the next
// frame is written once the way is clear.
TEST_F(FramesFolder, AFailedFrameIsReportedAndRecordingGoesOn) {
  ASSERT_EQ(mkdir((dir_ / "ui").c_str(), 0700), 0);
  // A plain file stands where the folder should be made, so the recorder can neither create the
  // folder nor use what is there.
  testdata::write_file(frames_, "a file in the way");
  recorder_.record(present_of("A"));
  EXPECT_EQ(diagnostics_, std::vector<std::string>{frames_.string() + ": is there and is not a folder"});

  std::filesystem::remove(frames_);
  recorder_.record(present_of("A"));
  EXPECT_EQ(diagnostics_.size(), 1U);
  // The picture is numbered 2: the failed frame had already taken number 1, and it is not given
  // out again.
  EXPECT_EQ(names_in(frames_), (std::vector<std::string>{"000002-A.png", "frames.tsv"}));

  // An empty picture cannot be encoded. This frame takes number 3, which appears in its diagnostic
  // below.
  recorder_.record(PresentRecord{"Empty", 0, 0, 0, 0, 255, true, WindowImage{}});
  // The folder is made under another name and moved into place once the real index is gone, so
  // that frames.tsv can no longer be opened for writing.
  std::filesystem::create_directory(frames_ / "frames.tsv.new");
  std::filesystem::remove(frames_ / "frames.tsv");
  std::filesystem::rename(frames_ / "frames.tsv.new", frames_ / "frames.tsv");  // an index that is a folder
  recorder_.record(present_of("A"));
  // The list grows over the whole test, one entry for each failed frame. The last one names the
  // index and not the picture.
  EXPECT_EQ(diagnostics_, (std::vector<std::string>{
                              frames_.string() + ": is there and is not a folder",
                              (frames_ / "000003-Empty.png").string() + ": the image is empty",
                              (frames_ / "frames.tsv").string() + ": Is a directory (os error 21)",
                          }));
}

TEST_F(FramesFolder, WithoutASinkDiagnosticsGoToStderrAsOneLine) {
  // An empty function takes away the sink set in SetUp, and the recorder then writes to stderr
  // itself, with a prefix and a newline that the sink is not given.
  recorder_.set_diagnostics(nullptr);
  ASSERT_EQ(mkdir((dir_ / "ui").c_str(), 0700), 0);
  testdata::write_file(frames_, "a file in the way");
  testing::internal::CaptureStderr();
  recorder_.record(present_of("A"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "tavn ui frames: " + frames_.string() + ": is there and is not a folder\n");
}

// Presents from many threads: every number once, the index in number order, each picture there.
TEST_F(FramesFolder, PresentsFromManyThreadsAreNumberedInTheOrderRecorded) {
  constexpr int kThreads = 4;
  constexpr int kEach = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while the threads already run.
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) recorder_.record(present_of("T" + std::to_string(t), i));
    });
  }
  // Everything has to be recorded before the index is read; until the joins it could still grow.
  for (auto& thread : threads) thread.join();

  std::istringstream index(testdata::read_file(frames_ / "frames.tsv"));
  std::string line;
  int expected = 0;
  while (std::getline(index, line)) {
    ++expected;
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "%06d", expected);
    // Six digits and the tab make seven characters, so the class name starts at offset 7 and runs
    // to the next tab.
    ASSERT_EQ(line.substr(0, 7), std::string(sequence) + "\t") << line;
    const std::string class_name = line.substr(7, line.find('\t', 7) - 7);
    // The picture's name is rebuilt from the number and class in the index line, which ties each
    // line to its own picture even though the threads ran mixed.
    EXPECT_TRUE(std::filesystem::exists(frames_ / frame_file_name(expected, class_name))) << line;
  }
  EXPECT_EQ(expected, kThreads * kEach);
  // 4 * 25 = 100 pictures and the index make 101 names, so no frame overwrote another.
  EXPECT_EQ(names_in(frames_).size(), std::size_t{kThreads * kEach + 1});
  EXPECT_EQ(diagnostics_, std::vector<std::string>{});
}

// A caller asks under its own lock, so asking never waits for a frame being written: here the
// frame goes into a pipe that is not read until the answer came.
TEST_F(FramesFolder, AskingWhetherItRecordsNeverWaitsForAFrameBeingWritten) {
  // Asking once here settles the folder from the environment, so the later question from the other
  // thread concerns only the recorder's state.
  ASSERT_TRUE(recorder_.active());
  ASSERT_EQ(mkdir((dir_ / "ui").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(frames_.c_str(), 0700), 0);
  // This has to be the very name the recorder will choose for its first frame. It then opens the
  // pipe instead of creating a file.
  const auto pipe_path = frames_ / "000001-Noise.png";
  ASSERT_EQ(mkfifo(pipe_path.c_str(), 0600), 0);
  // Noise does not compress: its PNG is far larger than what a pipe holds.
  WindowImage noise = {512, 256, std::vector<std::uint32_t>(512 * 256)};
  std::uint32_t state = 1;
  // A simple generator whose unsigned product wraps at 32 bits. The shift by 8 leaves 24 bits for
  // the colours, and the top byte makes each pixel opaque. Before compression that is 512 * 256 *
  // 4 = 524288 bytes.
  for (std::uint32_t& word : noise.words) word = 0xFF000000U | ((state = state * 1664525U + 1013904223U) >> 8);
  std::thread writer([&] { recorder_.record(PresentRecord{"Noise", 0, 0, 512, 256, 255, true, noise}); });

  // Opening a pipe for reading waits until someone opens it for writing, so the test gets past
  // this point only when the recorder has reached the picture.
  const int pipe = open(pipe_path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(pipe, 0);
  char buffer[65536];
  ASSERT_GT(read(pipe, buffer, sizeof buffer), 0);  // the writer is inside, and stays until drained
  // Asked on another thread so that a recorder which does block makes the wait below run out,
  // instead of hanging the test.
  auto answer = std::async(std::launch::async, [this] { return recorder_.active(); });
  const bool answered = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Reading to the end lets the writer finish and close its side, after which read returns 0.
  // Without this the join below would wait forever on a full pipe.
  while (read(pipe, buffer, sizeof buffer) > 0) {
  }
  close(pipe);
  writer.join();
  // Checked only after the join. Leaving the test earlier would destroy a thread that is still
  // joinable, which ends the whole process.
  ASSERT_TRUE(answered);
  EXPECT_TRUE(answer.get());
  EXPECT_EQ(diagnostics_, std::vector<std::string>{});
}

// The process's recorder is only switched here, never made to record: its numbers belong to the
// presents of the window tests.
TEST(ProcessFramesFolder, TheServicesFolderTurnsRecordingOnAndNoneTurnsItOff) {
  const testdata::TempDir folder;
  set_ui_frames_dir(folder.path().string());
  EXPECT_TRUE(frames_folder_active());
  // Besides being checked, this leaves the process's recorder switched off for the tests that run
  // later, and it does so before the temporary folder goes away.
  set_ui_frames_dir(std::nullopt);
  EXPECT_FALSE(frames_folder_active());
}

}  // namespace
}  // namespace tavn
