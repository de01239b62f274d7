// SPDX-License-Identifier: Apache-2.0
#include "samples/render_fonts_dir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "ime_core/platform/process.h"
#include "temp_dir/temp_dir_test.h"

namespace tavn {
namespace {

using RenderFontsDirTest = testdata::TempDirTest;

// Checks the order in which the folder of fonts for sample pictures is chosen: an environment
// variable, then assets/fonts beside the program, then a folder of the build tree. One test passes
// the inputs to choose_render_fonts_dir directly; the other changes the real environment and calls
// render_fonts_dir.
TEST_F(RenderFontsDirTest, TheVariableThenTheProgramsFolderThenTheBuildTree) {
  const std::filesystem::path with_fonts = dir_ / "with" / "tavn_service";
  const std::filesystem::path without_fonts = dir_ / "without" / "tavn_service";
  const std::filesystem::path fonts_as_file = dir_ / "file" / "tavn_service";
  std::filesystem::create_directories(with_fonts.parent_path() / "assets" / "fonts");
  std::filesystem::create_directories(without_fonts.parent_path());
  std::filesystem::create_directories(fonts_as_file.parent_path() / "assets");
  // A regular file at this path passes an existence test, so this case tells a check for a folder
  // from a check for existence.
  std::ofstream(fonts_as_file.parent_path() / "assets" / "fonts") << "not a folder";
  const std::filesystem::path build = "/build/bin/assets/fonts";

  struct Case {
    const char* what;
    // An empty optional stands for a variable that is not set.
    std::optional<std::string> variable;
    std::optional<std::filesystem::path> executable;
    std::filesystem::path expected;
  };
  const Case cases[] = {
      {"a named folder wins, used as is, even missing", "relative/fonts", with_fonts, "relative/fonts"},
      {"a name that is not UTF-8 is passed over", std::string("fonts\xff"), with_fonts,
       with_fonts.parent_path() / "assets" / "fonts"},
      {"the program's own fonts folder", std::nullopt, with_fonts, with_fonts.parent_path() / "assets" / "fonts"},
      {"a program without one", std::nullopt, without_fonts, build},
      {"a regular file named like the folder", std::nullopt, fonts_as_file, build},
      {"a program that cannot say where it is", std::nullopt, std::nullopt, build},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_render_fonts_dir(c.variable, c.executable, build), c.expected) << c.what;
  }
}

TEST_F(RenderFontsDirTest, ReadsTheVariableAtEachCall) {
  // The test program has no fonts folder beside it, so without the variable the build tree's serves.
  const std::optional<std::filesystem::path> program = current_executable_path();
  ASSERT_TRUE(program.has_value());
  // With a fonts folder beside the test program, the last expectation would get that folder and
  // not the build tree's.
  ASSERT_FALSE(std::filesystem::exists(program->parent_path() / "assets" / "fonts"));

  // The temporary string supplies the terminating null setenv needs and lives until the call ends;
  // the final 1 overwrites an earlier value.
  ASSERT_EQ(::setenv(std::string(kRenderFontsVariable).c_str(), dir_.c_str(), 1), 0);
  EXPECT_EQ(render_fonts_dir(), dir_);
  ASSERT_EQ(::unsetenv(std::string(kRenderFontsVariable).c_str()), 0);
  EXPECT_EQ(render_fonts_dir(), std::filesystem::path(TAVN_BUILD_FONTS_DIR));
}

}  // namespace
}  // namespace tavn
