// SPDX-License-Identifier: Apache-2.0
#include "samples/sample_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "gfx/png.h"
#include "ime_core/platform/process.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

// Checks two helpers behind the developer samples: the choice of preview colours from an
// environment variable, and the writing of a picture as PNG. The variable is shared by the whole
// process, so the fixture reads its value when it is constructed and puts it back after the test
// body. The PNG test works in a temporary folder and compares the file with the encoder's own
// output.
class PreviewThemeVariable : public ::testing::Test {
 protected:
  void TearDown() override {
    // Runs even when an ASSERT has ended the test body early. If there was no earlier value, an
    // empty one is set instead.
    if (saved_) {
      (void)set_environment_value(kPreviewAppThemeVariable, *saved_);
    } else {
      (void)set_environment_value(kPreviewAppThemeVariable, "");
    }
  }
  // The member initializer runs during construction, before the body makes its first change.
  std::optional<std::string> saved_ = environment_value(kPreviewAppThemeVariable);
};

TEST_F(PreviewThemeVariable, NamesPaperIndigoOrPineExactlyAndAnythingElseIsMinimal) {
  const ThemeColors light = resolve_skin_palette(Skin::Paper, false);
  const struct {
    const char* value;
    // Names must match byte for byte: a capital letter, a trailing space or bytes that are not
    // UTF-8 all give Minimal.
    AppTheme theme;
  } cases[] = {{"paper", AppTheme::Paper}, {"indigo", AppTheme::Indigo}, {"pine", AppTheme::Pine},
               {"Paper", AppTheme::Minimal}, {"pine ", AppTheme::Minimal}, {"\xff\xfe", AppTheme::Minimal},
               {"", AppTheme::Minimal}};
  for (const auto& c : cases) {
    ASSERT_TRUE(set_environment_value(kPreviewAppThemeVariable, c.value));
    EXPECT_EQ(preview_tool_colors(false), tool_window_palette(light, c.theme)) << c.value;
  }
  ASSERT_TRUE(set_environment_value(kPreviewAppThemeVariable, "indigo"));
  EXPECT_TRUE(preview_tool_colors(true).theme.dark);
}

TEST(SamplePng, WritesThePictureAndNamesTheFileWhenItCannot) {
  const testdata::TempDir dir;
  std::optional<Pixmap> picture = Pixmap::create(3, 2);
  ASSERT_TRUE(picture);
  ASSERT_TRUE(write_sample_png(dir.path(), "a.png", *picture).has_value());
  std::ifstream in(dir.file("a.png"), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes, *encode_png(*picture));

  // The subfolder does not exist and is not created by the call, so the write has to fail. The
  // error must start with the file name.
  const Result<void> refused = write_sample_png(dir.path() / "missing", "b.png", *picture);
  ASSERT_FALSE(refused.has_value());
  EXPECT_TRUE(refused.error().starts_with("b.png：写 PNG 失败 ")) << refused.error();
  EXPECT_EQ(png_write_message("x.png", "disk full"), "x.png：写 PNG 失败 disk full");
}

}  // namespace
}  // namespace tavn
