// SPDX-License-Identifier: Apache-2.0
#include "gfx/backdrop_images.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../dirs/scoped_env.h"
#include "../settings/recording_log.h"
#include "gfx/backdrop_vector.h"
#include "gfx/paint.h"
#include "gfx/png.h"
#include "pixel_near.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::ScopedEnv;
using testdata::TempDir;

// The embedded catalog with the pictures' folder and one item changed as a test needs.
class BackdropImagesTest : public ::testing::Test {
 protected:
  // The catalog is copied, so edits made through item() never reach the object that
  // backdrop_catalog() shares with other tests.
  BackdropImagesTest() : catalog_(backdrop_catalog()) {}
  // Built at the first call, which lets a test change catalog_ or write pictures beforehand. The
  // folder comes from a callable rather than a fixed path, so a test can also supply one that
  // throws.
  BackdropImages& images() {
    if (!images_) images_.emplace(catalog_, log_, [this] { return dir_.path(); });
    return *images_;
  }
  // Casting const away is allowed because catalog_ itself is not const. The id must be in the
  // catalog, as the pointer is not checked.
  BackdropItem& item(std::string_view id) { return const_cast<BackdropItem&>(*find_backdrop(catalog_, id)); }
  void write_picture(std::string_view name, const Pixmap& picture) {
    const auto png = encode_png(picture);
    // The stream is a temporary, so the file is closed and complete when this statement ends.
    std::ofstream(dir_.file(std::string(name)), std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  }
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& [level, text] : log_.lines) {
      if (level == LogLevel::Warn) out.push_back(text);
    }
    return out;
  }

  // Members are destroyed in reverse order, so images_ goes first, while the log, the catalog and
  // the folder it was given still exist. Keep it declared last.
  TempDir dir_;
  BackdropCatalog catalog_;
  RecordingLog log_;
  std::optional<BackdropImages> images_;
};

TEST_F(BackdropImagesTest, TheSameRequestIsServedFromTheCacheAndAPatternIsPaintedOnce) {
  const SharedPixmap first = images().render(Backdrop::Linen, 320, 240, 0.5F, 0.5F);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->width(), 320U);
  EXPECT_EQ(first->height(), 240U);
  EXPECT_EQ(images().render(Backdrop::Linen, 320, 240, 0.5F, 0.5F), first);
  // Another focus is another entry, from the same painted pattern.
  const SharedPixmap moved = images().render(Backdrop::Linen, 320, 240, 0.25F, 0.5F);
  EXPECT_NE(moved, first);
  // Three requests made one base picture and two sized entries: the repeat added neither.
  EXPECT_EQ(images().base_images_made(), 1U);
  EXPECT_EQ(images().sized_entries(), 2U);
  EXPECT_TRUE(warnings().empty());
}

TEST_F(BackdropImagesTest, TheThirtyThirdSizeEmptiesTheSizedCacheFirst) {
  // Only the width varies, so each request is a new entry and the 32nd fills the cache exactly.
  for (std::uint32_t width = 1; width <= 32; ++width) ASSERT_TRUE(images().render(Backdrop::Tide, width, 20, 0.5F, 0.5F));
  EXPECT_EQ(images().sized_entries(), 32U);
  ASSERT_TRUE(images().render(Backdrop::Tide, 33, 20, 0.5F, 0.5F));
  // The count drops to 1, not 33: all the older sizes are discarded and then the new one is
  // stored. The base picture survives this, so it is still made only once.
  EXPECT_EQ(images().sized_entries(), 1U);
  EXPECT_EQ(images().base_images_made(), 1U);
}

TEST_F(BackdropImagesTest, NothingToShowIsNeitherLoggedNorCached) {
  EXPECT_FALSE(images().render(Backdrop::None, 100, 100, 0.5F, 0.5F));
  EXPECT_FALSE(images().render(Backdrop::Linen, 0, 100, 0.5F, 0.5F));
  EXPECT_FALSE(images().render(Backdrop::Linen, 100, 0, 0.5F, 0.5F));
  // A number that names no backdrop is handled like None.
  EXPECT_FALSE(images().render(static_cast<Backdrop>(40), 100, 100, 0.5F, 0.5F));
  EXPECT_EQ(images().sized_entries(), 0U);
  EXPECT_EQ(images().base_images_made(), 0U);
  // The whole log is checked here, not just warnings(), so a message at another level would fail
  // too.
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(BackdropImagesTest, ABadPatternIsLoggedOnceAndStaysMissing) {
  // Seven characters, as in a valid colour, but without the leading hash, so a check of the length
  // alone would let it pass. Garden keeps a good palette and fails on its kind instead.
  item("linen").vector->palette[1] = "DFD1BB0";
  item("garden").vector->kind = "orchard";
  EXPECT_FALSE(images().render(Backdrop::Linen, 100, 100, 0.5F, 0.5F));
  // The size differs from the first request, so no sized entry could answer it. The single warning
  // shows that the failure is remembered for the backdrop itself.
  EXPECT_FALSE(images().render(Backdrop::Linen, 50, 50, 0.5F, 0.5F));
  EXPECT_FALSE(images().render(Backdrop::Garden, 100, 100, 0.5F, 0.5F));
  EXPECT_FALSE(images().render(Backdrop::Garden, 100, 100, 0.5F, 0.5F));
  EXPECT_EQ(warnings(), (std::vector<std::string>{"背景图读取失败 linen：无效的背景图案 linen",
                                                  "背景图读取失败 garden：无效的背景图案 garden"}));
  // Failed attempts count as well: one for each of the two backdrops, despite four requests.
  EXPECT_EQ(images().base_images_made(), 2U);
  EXPECT_EQ(images().sized_entries(), 0U);
}

TEST_F(BackdropImagesTest, APictureIsReadFromTheFolderAndAMissingOneLoggedWithTheSystemsText) {
  // 96 by 72 has the same 4:3 shape as the 48 by 36 target, so the picture is halved without
  // cropping. The colour fractions times 255 give 51, 153 and 102, and the tolerance of 1 allows
  // for rounding.
  Pixmap picture = *Pixmap::create(96, 72);
  fill_rect(picture, {0, 0, 96, 72}, Paint{Color{0.2F, 0.6F, 0.4F, 1}});
  write_picture("grassland.png", picture);
  const SharedPixmap grass = images().render(Backdrop::Grassland, 48, 36, 0.5F, 0.5F);
  ASSERT_TRUE(grass);
  EXPECT_TRUE(testdata::near(grass->pixel(24, 18), Rgba8{51, 153, 102, 255}, 1));

  EXPECT_FALSE(images().render(Backdrop::Snowland, 48, 36, 0.5F, 0.5F));
  EXPECT_FALSE(images().render(Backdrop::Snowland, 48, 36, 0.5F, 0.5F));
  // This file exists but cannot be decoded, a different failure from the missing snowland. Its
  // wording is left open below: the test asks only for some text after the prefix.
  std::ofstream(dir_.file("desert.png")) << "not a picture";
  EXPECT_FALSE(images().render(Backdrop::Desert, 48, 36, 0.5F, 0.5F));
  const auto logged = warnings();
  ASSERT_EQ(logged.size(), 2U);
  // Two requests for snowland gave this one line. The wording is that of a POSIX system, where
  // error 2 means a missing file.
  EXPECT_EQ(logged[0], "背景图读取失败 snowland：No such file or directory (os error 2)");
  EXPECT_TRUE(logged[1].starts_with("背景图读取失败 desert：")) << logged[1];
  EXPECT_GT(logged[1].size(), std::string("背景图读取失败 desert：").size());
}

TEST_F(BackdropImagesTest, ABrokenCacheLockGivesNothingAndCachesNothing) {
  // Set directly instead of through images(), so that the folder callable throws during the first
  // render.
  images_.emplace(catalog_, log_, []() -> std::filesystem::path { throw std::runtime_error("folder lookup failed"); });
  EXPECT_THROW(images_->render(Backdrop::Grassland, 10, 10, 0.5F, 0.5F), std::runtime_error);
  // Aurora is a pattern and needs no folder, yet it is refused too: after the exception the object
  // gives nothing for any backdrop asked here, without throwing again.
  EXPECT_FALSE(images_->render(Backdrop::Aurora, 10, 10, 0.5F, 0.5F));
  EXPECT_EQ(images_->sized_entries(), 0U);
}

TEST_F(BackdropImagesTest, ThreadsAskingForTheSameNewPatternPaintItOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> shown{0};
  for (int i = 0; i < 6; ++i) {
    // The widths run from 100 to 105, so no thread can be served by another's sized entry; what
    // they share is the painted pattern. `i` is captured by value because the loop goes on
    // changing it.
    threads.emplace_back([&, i] {
      if (images().render(Backdrop::Dusk, 100 + static_cast<std::uint32_t>(i), 80, 0.5F, 0.5F)) ++shown;
    });
  }
  for (auto& t : threads) t.join();
  // Read after every join, so the count is final.
  EXPECT_EQ(shown.load(), 6);
  EXPECT_EQ(images().base_images_made(), 1U);
}

TEST(BackdropsDir, TheVariableThenTheInstallationThenTheBuildsPictures) {
  TempDir install;
  ScopedEnv install_dir("TAVN_INSTALL_DIR", install.path().c_str());
  {
    ScopedEnv dir("TAVN_BACKDROPS_DIR", "/srv/pictures");
    EXPECT_EQ(backdrops_dir(), "/srv/pictures");
  }
  // An empty variable counts as unset. The installation folder has no assets/backdrops yet, so the
  // search goes on to the build's pictures.
  ScopedEnv empty("TAVN_BACKDROPS_DIR", "");
  EXPECT_TRUE(backdrops_dir().string().ends_with("shared/desktop-ui/backdrops")) << backdrops_dir();
  // The directory's existence is enough, even with nothing in it. The answer changes between
  // calls, so it is worked out anew rather than kept.
  std::filesystem::create_directories(install.path() / "assets" / "backdrops");
  EXPECT_EQ(backdrops_dir(), install.path() / "assets" / "backdrops");
}

// The process's pictures come from the build's painted files: every backdrop of the catalog shows.
// Each is written at full size and as a status bar strip, to be looked at.
TEST(ProcessBackdrops, EveryCatalogBackdropShowsAndIsWrittenForReview) {
  const std::filesystem::path folder = std::filesystem::path(TAVN_TEST_OUTPUT_DIR) / "backdrops";
  std::filesystem::create_directories(folder);
  // Index 0 is passed over; each later name must have a catalog item with the same id.
  for (std::size_t index = 1; index < setting_enum_names<Backdrop>().size(); ++index) {
    const auto id = static_cast<Backdrop>(index);
    const std::string name(setting_enum_name(id));
    const BackdropItem* item = find_backdrop(backdrop_catalog(), name);
    ASSERT_NE(item, nullptr) << name;
    // The second size is a strip as high as the catalog's status bar, 38. It is far wider than the
    // picture's shape, so strip_y decides which rows show.
    for (const auto& [width, height] : {std::pair{960U, 720U}, std::pair{720U, 38U}}) {
      const SharedPixmap picture = render_vector_backdrop(id, width, height, item->focus_x, item->strip_y);
      ASSERT_TRUE(picture) << name;
      EXPECT_EQ(picture->width(), width);
      EXPECT_EQ(picture->pixel(width / 2, height / 2).a, 255) << name;
      const auto png = encode_png(*picture);
      // The size is part of the name, so the strip does not overwrite the full picture.
      std::ofstream(folder / (name + "-" + std::to_string(width) + "x" + std::to_string(height) + ".png"),
                    std::ios::binary)
          .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
  }
}

}  // namespace
}  // namespace tavn
