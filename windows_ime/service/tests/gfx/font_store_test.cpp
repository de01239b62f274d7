// SPDX-License-Identifier: Apache-2.0
#include "gfx/font_store.h"

#include <gtest/gtest.h>

#include <string>

#include "captured_log/captured_log.h"
#include "font_fixture/font_fixture.h"
#include "../dirs/scoped_env.h"
#include "temp_dir/temp_dir.h"

namespace tavn {
namespace {

using testdata::CapturedLog;
using testdata::FontFolders;
using testdata::generated_font;
using testdata::ScopedEnv;

// Tests how a FontStore finds its folders, loads faces and remembers the outcome, and how
// SharedFontStore guards a store. Most tests put generated font files into temporary folders, make
// a store with a captured log and load by name. A store remembers failures as well as faces, so it
// matters whether a file is written before or after the first load.
TEST(FontFolders, InstallationFontsComeFromTheInstallFolderAndSystemFontsFromTheirFolderAsSet) {
  ScopedEnv install("TAVN_INSTALL_DIR", "/opt/tavn");
  EXPECT_EQ(app_fonts_dir(), std::filesystem::path("/opt/tavn/assets/fonts"));
  {
    // Holds only for this block, so the store made after it does not see /srv/fonts.
    ScopedEnv fonts("TAVN_SYSTEM_FONTS_DIR", "/srv/fonts");
    const FontStore store = new_font_store(app_fonts_dir());
    EXPECT_EQ(store.installation_fonts_dir(), std::filesystem::path("/opt/tavn/assets/fonts"));
    EXPECT_EQ(store.system_fonts_dir(), std::optional<std::filesystem::path>("/srv/fonts"));
  }
  ScopedEnv empty("TAVN_SYSTEM_FONTS_DIR", "");
  EXPECT_EQ(new_font_store(app_fonts_dir()).system_fonts_dir(), std::nullopt);
}

TEST(FontStore, AMissingInstallationFontIsReadOnceAndReportedOnce) {
  FontFolders folders;
  CapturedLog log;
  FontStore store = folders.store(log);
  EXPECT_EQ(load_named_font(store, "Himalaya-I.ttf"), nullptr);
  // The font put in place afterwards is not seen by this store, and nothing is reported again.
  folders.install("Himalaya-I.ttf", generated_font("fixture_tibetan.ttf"));
  EXPECT_EQ(load_named_font(store, "Himalaya-I.ttf"), nullptr);
  const std::string path = (folders.installation_dir() / "Himalaya-I.ttf").string();
  // Comparing the whole list checks the wording and also that the second load added no line.
  EXPECT_EQ(log.lines(LogLevel::Error),
            (std::vector<std::string>{"字体读取失败 " + path + "：No such file or directory (os error 2)"}));
  // A store made later sees it.
  FontStore later = folders.store(log);
  EXPECT_NE(load_named_font(later, "Himalaya-I.ttf"), nullptr);
}

TEST(FontStore, AnUnparsableInstallationFontIsReportedByItsPath) {
  FontFolders folders;
  testdata::write_file(folders.installation_dir() / "OrhonChaganTig.ttf", "not a font");
  CapturedLog log;
  FontStore store = folders.store(log);
  EXPECT_EQ(load_named_font(store, "OrhonChaganTig.ttf"), nullptr);
  // Loaded twice on purpose: a file that was read but could not be parsed is remembered as a
  // failure too, so it is reported once.
  EXPECT_EQ(load_named_font(store, "OrhonChaganTig.ttf"), nullptr);
  EXPECT_EQ(log.lines(LogLevel::Error),
            (std::vector<std::string>{"字体解析失败：" + (folders.installation_dir() / "OrhonChaganTig.ttf").string()}));
}

TEST(FontStore, ABrokenSystemFontIsPassedOverSilentlyAndNotTriedAgain) {
  FontFolders folders;
  testdata::write_file(folders.system_dir() / "msyh.ttc", "broken");
  folders.system("msyh.ttf", generated_font("fixture_cjk.ttf"));
  CapturedLog log;
  FontStore store = folders.store(log);
  // The broken msyh.ttc does not end the search; the list goes on to msyh.ttf, which has the
  // Chinese glyphs.
  const FontFace* face = load_system_cjk_font(store, kChineseSystemFonts);
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->has_glyph(U'\u4F60'));
  // Repaired meanwhile, msyh.ttc stays a remembered failure.
  std::filesystem::remove(folders.system_dir() / "msyh.ttc");
  // A different font from the one in msyh.ttf, so reading the file again would give another face
  // and fail the comparison below.
  folders.system("msyh.ttc", generated_font("fixture_cjk_bold.ttf"));
  EXPECT_EQ(load_system_cjk_font(store, kChineseSystemFonts), face);
  EXPECT_EQ(log.size(), 0U);
  EXPECT_EQ(load_system_cjk_font(store, kBoldChineseSystemFonts), nullptr);
}

TEST(FontStore, AFaceThatDeclaresNoUnitsPerEmHasAThousand) {
  FontFolders folders;
  folders.install("Himalaya-I.ttf", generated_font("fixture_upem_zero.ttf"));
  folders.install("OrhonChaganTig.ttf", generated_font("fixture_latin.ttf"));
  CapturedLog log;
  FontStore store = folders.store(log);
  const FontFace* zero = load_named_font(store, "Himalaya-I.ttf");
  ASSERT_NE(zero, nullptr);
  // The font file states zero, and 1000 is used in its place. The ascender of 800 and the
  // descender of -200 then span exactly one em.
  EXPECT_EQ(zero->units_per_em(), 1000.0F);
  EXPECT_TRUE(zero->has_glyph(U'A'));
  EXPECT_EQ(zero->ascender(), 800.0F);
  EXPECT_EQ(zero->descender(), -200.0F);
  EXPECT_EQ(log.size(), 0U);
}

TEST(FontStore, FacesKeepTheirAddressAsTheStoreGrows) {
  FontFolders folders;
  testdata::install_every_generated_font(folders);
  CapturedLog log;
  FontStore store = folders.store(log);
  const FontFace* first = load_named_font(store, "Himalaya-I.ttf");
  ASSERT_NE(first, nullptr);
  // Each missing name is remembered, so the store gains 200 entries. Font chains hold plain
  // pointers to faces, so neither this growth nor the move below may shift a face that was already
  // handed out.
  for (int i = 0; i < 200; ++i) load_named_font(store, "missing-" + std::to_string(i) + ".ttf");
  load_system_cjk_font(store, kChineseSystemFonts);
  FontStore moved = std::move(store);
  // Asks the new owner, since the old store has been moved from; the pointer taken before the move
  // must still be the face.
  EXPECT_EQ(load_named_font(moved, "Himalaya-I.ttf"), first);
  EXPECT_TRUE(first->has_glyph(U'\u0F40'));
}

// Pictures drawn from a store are kept by its identity: a later store, even one built in the
// same place, must not share it; a moved store keeps it with its faces.
TEST(FontStore, EveryStoreHasAnIdentityOfItsOwnThatAMoveKeeps) {
  FontFolders folders;
  CapturedLog log;
  // An optional builds the second store in the same storage as the first, so an identity taken
  // from the address would repeat and fail here.
  std::optional<FontStore> first(folders.store(log));
  const std::uint64_t identity = first->identity();
  first.reset();
  first.emplace(folders.store(log));
  EXPECT_NE(first->identity(), identity);
  const FontStore other = folders.store(log);
  EXPECT_NE(other.identity(), first->identity());
  // Read before the move, because first holds a moved-from store afterwards.
  const std::uint64_t kept = first->identity();
  const FontStore moved = std::move(*first);
  EXPECT_EQ(moved.identity(), kept);
}

TEST(SharedFontStore, ABrokenLockOrNoStoreDrawsNothing) {
  SharedFontStore empty;
  EXPECT_FALSE(emoji_font_draws(empty, "\U0001F600"));

  FontFolders folders;
  folders.system("seguiemj.ttf", generated_font("fixture_emoji.ttf"));
  CapturedLog log;
  SharedFontStore broken(std::make_unique<FontStore>(folders.store(log)));
  // Shows that the emoji can be drawn while the lock is whole, so the later false can come only
  // from the broken lock.
  EXPECT_TRUE(emoji_font_draws(broken, "\U0001F600"));
  try {
    auto guard = broken.lock();
    // Thrown while the guard is still held: its destructor runs as the stack unwinds, and that
    // marks the lock as broken. The catch only keeps the exception from ending the test.
    throw 1;
  } catch (int) {
  }
  // The store and its font are still there, but a broken lock stays broken, so the answer is false
  // instead of an exception.
  EXPECT_FALSE(emoji_font_draws(broken, "\U0001F600"));
}

}  // namespace
}  // namespace tavn
