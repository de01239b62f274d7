// SPDX-License-Identifier: Apache-2.0
#include "platform/font_files.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::TempDir;

// A fontconfig setup that knows one folder of fonts and nothing else: no aliases, no other folders.
std::filesystem::path setup_of(const TempDir& dir, const std::filesystem::path& fonts) {
  const std::filesystem::path conf = dir.file("fonts.conf");
  testdata::write_file(conf, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<fontconfig><dir>" + fonts.string() + "</dir><cachedir>" +
                                 dir.file("cache").string() + "</cachedir></fontconfig>\n");
  return conf;
}

TEST(SystemFontLookup, AnAnswerCountsOnlyWhenItIsWhatTheNameAsksFor) {
  const auto chinese = find_system_font("msyh.ttc");
  ASSERT_TRUE(chinese) << "the machine has a Chinese font";
  EXPECT_TRUE(find_system_font("msyhbd.ttc"));
  EXPECT_TRUE(find_system_font("seguiemj.ttf"));

  // Only the regular Chinese collection: the bold and the emoji names find nothing rather than it.
  TempDir dir;
  std::filesystem::create_directories(dir.file("fonts"));
  std::filesystem::create_symlink(chinese->path, dir.file("fonts") / chinese->path.filename());
  const SystemFontLookup lookup(setup_of(dir, dir.file("fonts")));
  const auto regular = lookup.find("msyh.ttc");
  ASSERT_TRUE(regular);
  EXPECT_EQ(std::filesystem::canonical(regular->path), std::filesystem::canonical(chinese->path));
  EXPECT_EQ(lookup.find("simhei.ttf")->path, regular->path);
  EXPECT_FALSE(lookup.find("msyhbd.ttc"));
  EXPECT_FALSE(lookup.find("seguiemj.ttf"));
  EXPECT_FALSE(lookup.find("unknown.ttf"));

  // A font without Chinese is no Chinese font.
  TempDir latin_dir;
  std::filesystem::create_directories(latin_dir.file("fonts"));
  const auto latin = find_system_font("segoeui.ttf");
  ASSERT_TRUE(latin);
  std::filesystem::create_symlink(latin->path, latin_dir.file("fonts") / latin->path.filename());
  const SystemFontLookup latin_only(setup_of(latin_dir, latin_dir.file("fonts")));
  EXPECT_FALSE(latin_only.find("msyh.ttc"));
  EXPECT_TRUE(latin_only.find("segoeui.ttf"));
}

TEST(WindowsFamilies, AFamilyNamesItsWindowsFileWhateverItsCase) {
  struct Case {
    std::string_view family;
    std::optional<std::string_view> file;
  };
  const Case cases[] = {
      {"Microsoft YaHei", "msyh.ttc"},
      {"microsoft yahei", "msyh.ttc"},
      {"Segoe UI", "segoeui.ttf"},
      {"SEGOE UI", "segoeui.ttf"},
      {"Segoe UI Emoji", "seguiemj.ttf"},
      {"Segoe", std::nullopt},
      {"Segoe UI ", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(windows_font_file_of_family(c.family), c.file) << c.family;
  // Every file the table names is one the system lookup knows.
  for (const std::string_view family : {"Microsoft YaHei", "Segoe UI", "SimSun", "Arial", "Segoe UI Symbol"}) {
    EXPECT_TRUE(find_system_font(*windows_font_file_of_family(family))) << family;
  }
}

}  // namespace
}  // namespace tavn
