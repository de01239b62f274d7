// SPDX-License-Identifier: Apache-2.0
// The folder of tavn-term --frames: which files of an earlier run go, and which pictures count.
#include "term_host/frames_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../engine_mgr/engine_ops_fixture.h"

namespace tavn {
namespace {

class FramesDirTest : public testdata::EngineOpsTest {};

TEST_F(FramesDirTest, AnEarlierRunsFramesGoAndEverythingElseStays) {
  const std::filesystem::path dir = dir_ / "frames";
  struct Case {
    std::string name;
    bool earlier_frame;
  };
  const Case cases[] = {
      {"000001-TavnTypeCandidateWindow.png", true},
      {"1234567-TavnTypeTooltip.png", true},  // past a million frames the number grows
      {"000002-_.png", true},
      {"frames.tsv", true},
      {"12345-Short.png", false},  // fewer than six digits
      {"000003.png", false},
      {"000004-Window.txt", false},
      {"a000005-Window.png", false},
      {"picture.png", false},
      {"frames.tsv.old", false},
  };
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) std::ofstream(dir / c.name) << "x";
  std::filesystem::create_directories(dir / "below");
  std::ofstream(dir / "below" / "000001-Below.png") << "x";

  ASSERT_TRUE(prepare_frames_dir(dir).has_value());
  for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.earlier_frame) << c.name;
  EXPECT_TRUE(std::filesystem::exists(dir / "below" / "000001-Below.png"));
  // The PNG files directly in the folder: 12345-Short, 000003, a000005-Window and picture; not the
  // one below.
  EXPECT_EQ(count_frame_pictures(dir), 4u);
}

TEST_F(FramesDirTest, AFolderThatIsNotThereIsMadeForTheUserAlone) {
  const std::filesystem::path dir = dir_ / "a" / "b" / "frames";
  ASSERT_TRUE(prepare_frames_dir(dir).has_value());
  for (const std::filesystem::path& made : {dir_ / "a", dir_ / "a" / "b", dir}) {
    EXPECT_EQ(std::filesystem::status(made).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << made;
  }
  EXPECT_EQ(count_frame_pictures(dir), 0u);
  EXPECT_EQ(count_frame_pictures(dir_ / "missing").error(),
            "cannot read the frames folder " + (dir_ / "missing").string() + ": No such file or directory");
}

TEST_F(FramesDirTest, TheServiceIsGivenTheFolderAbsolutelyAndTheLineNamesItAsGiven) {
  const std::vector<std::string> arguments = ui_frames_arguments("frames");
  ASSERT_EQ(arguments.size(), 2u);
  EXPECT_EQ(arguments[0], "--ui-frames");
  EXPECT_EQ(arguments[1], (std::filesystem::current_path() / "frames").string());
  EXPECT_EQ(frames_line("frames", 5), "frames: frames (5 files)");
}

}  // namespace
}  // namespace tavn
