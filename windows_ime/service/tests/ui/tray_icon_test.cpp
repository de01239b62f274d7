// SPDX-License-Identifier: Apache-2.0
// The tray icon as the shell keeps it: its tooltip cut to what the shell shows, in the interface
// language settings.json names when the icon is added, and its removal.
#include "ui/tray_icon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "../dirs/scoped_env.h"
#include "captured_log/captured_log.h"
#include "platform/window_system/shell.h"
#include "settings/settings_file.h"
#include "shared_state/ui_handle.h"
#include "store/settings_store.h"
#include "temp_dir/temp_dir_test.h"
#include "text_catalog/ui_strings.h"
#include "ui/ui_log.h"

namespace tavn {
namespace {

// U+1F600, two UTF-16 units.
const std::string kGrin = "\xF0\x9F\x98\x80";
// U+4E2D, one unit in three bytes.
const std::string kZhong = "\xE4\xB8\xAD";

// Checks the tray icon's tooltip as plain text, then the icon itself as the shell's list shows it.
// The cut is a table of inputs and kept texts; the icon tests add one for a window of their own
// and find it again by its owner. Three sources could name the tooltip's language: the locale,
// settings.json and the store's snapshot. The fixture fixes the snapshot to Chinese and the tests
// vary the other two, so the tip tells which source was used. Teardown removes the icon while its
// window still exists.
std::string times(std::size_t n, const std::string& piece) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

struct CutCase {
  const char* name;
  std::string text;
  std::string kept;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's contents.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class TrayTooltipCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(TrayTooltipCut, KeepsAtMost127UnitsAndNeverHalfAPair) {
  EXPECT_EQ(tray_tooltip_text(GetParam().text), GetParam().kept);
}

// The shell's tip field holds 128 UTF-16 units with the closing null, hence 127. After 126 letters
// a pair would take units 127 and 128, so it is dropped whole and 126 remain; after 125 it ends at
// 127 and stays. Pairs alone stop at 63, which is 126 units, because the 64th would need unit 128.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrayTooltipCut,
    ::testing::Values(CutCase{"ShortStaysWhole", "Tavn Type", "Tavn Type"},
                      CutCase{"Exactly127Stays", times(127, "a"), times(127, "a")},
                      CutCase{"TwoHundredUnitsKeep127", times(200, "a"), times(127, "a")},
                      CutCase{"UnitsNotBytesCount", times(200, kZhong), times(127, kZhong)},
                      CutCase{"APairAcrossTheLimitGoesWhole", times(126, "a") + kGrin + times(73, "b"), times(126, "a")},
                      CutCase{"APairEndingAtTheLimitStays", times(125, "a") + kGrin + times(73, "b"),
                              times(125, "a") + kGrin},
                      CutCase{"PairsOnly", times(100, kGrin), times(63, kGrin)}),
    [](const auto& info) { return std::string(info.param.name); });

class TrayIconTest : public testdata::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    data_.emplace("TAVN_DATA_DIR", dir_.c_str());
    // LC_ALL and LC_MESSAGES outrank LANG in the POSIX order, so values from the machine running
    // the tests could hide the one system_locale sets.
    all_.emplace("LC_ALL", nullptr);
    messages_.emplace("LC_MESSAGES", nullptr);
    // The service's snapshot says Chinese: the icon must read the file instead.
    Settings snapshot;
    snapshot.ui_language = UiLanguage::Zh;
    // The store writes to a log of its own, so the warnings counted in log_ are those of the UI.
    store_.emplace(data_paths_in(dir_), LoadedSettings{snapshot, std::nullopt}, store_log_);
    host_ = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; });
  }
  void TearDown() override {
    // Runs after the removal test too, where the icon is already gone.
    remove_tray_icon(host_);
    (void)destroy_window(host_);
    TempDirTest::TearDown();
  }

  // The system's interface language, as the locale names it.
  void system_locale(const char* locale) {
    lang_.reset();
    lang_.emplace("LANG", locale);
  }

  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // icon is added.
  void write_settings(const std::string& text) { std::ofstream(dir_ / "settings.json", std::ios::trunc) << text; }

  static std::string tooltip_in(UiLanguage language) {
    return std::string(ui_text(ui_string_tables(language), "tray.tooltip"));
  }

  std::optional<TrayIcon> icon() const {
    for (const TrayIcon& icon : tray_icons()) {
      // Matched by owner, since the list is not limited to this fixture's window.
      if (icon.owner == host_) return icon;
    }
    return std::nullopt;
  }

  std::optional<testdata::ScopedEnv> data_, all_, messages_, lang_;
  testdata::CapturedLog store_log_;
  testdata::CapturedLog log_;
  // Declared after log_, which it refers to, so it is destroyed first.
  ScopedUiLog scoped_log_{log_};
  std::optional<SettingsStore> store_;
  WindowHandle host_;
};

TEST_F(TrayIconTest, TheIconCallsBackWithTheTrayMessageAndTellsTheFilesLanguage) {
  // Were the two tooltips equal, the tip check below would pass whichever language was used.
  ASSERT_NE(tooltip_in(UiLanguage::Zh), tooltip_in(UiLanguage::En));
  // Neither the system nor the service's snapshot says English: only the file does.
  system_locale("zh_CN.UTF-8");
  write_settings(R"({"ui_language": "en"})");
  ASSERT_TRUE(add_tray_icon(host_, &*store_));
  const std::optional<TrayIcon> added = icon();
  ASSERT_TRUE(added);
  EXPECT_EQ(added->id, kTrayIconId);
  EXPECT_EQ(added->callback_message, kUiTrayMessage);
  EXPECT_EQ(added->icon, "101");
  EXPECT_EQ(added->tip, tooltip_in(UiLanguage::En));
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(TrayIconTest, AnUnreadableSettingsFileIsWarnedAndTheSystemLanguageTells) {
  ASSERT_NE(tooltip_in(UiLanguage::Zh), tooltip_in(UiLanguage::En));
  system_locale("en_US.UTF-8");
  // The object breaks off after a comma, so its "zh" must not count. With the snapshot Chinese as
  // well, an English tip can come from the locale alone.
  write_settings(R"({"ui_language": "zh",)");
  ASSERT_TRUE(add_tray_icon(host_, &*store_));
  ASSERT_TRUE(icon());
  EXPECT_EQ(icon()->tip, tooltip_in(UiLanguage::En));
  const std::vector<std::string> warnings = log_.lines(LogLevel::Warn);
  ASSERT_EQ(warnings.size(), 1U);
  EXPECT_TRUE(warnings[0].starts_with(kSettingsParseRefused)) << warnings[0];
}

TEST_F(TrayIconTest, NoSettingsFileIsTheDefaultsWithoutAWarning) {
  system_locale("en_US.UTF-8");
  // No store is given either: adding the icon works without one, and a missing file is no reason
  // to warn.
  ASSERT_TRUE(add_tray_icon(host_, nullptr));
  ASSERT_TRUE(icon());
  EXPECT_EQ(icon()->tip, tooltip_in(UiLanguage::En));
  EXPECT_TRUE(log_.lines(LogLevel::Warn).empty());
}

TEST_F(TrayIconTest, RemovedAtTeardownAndRefusedForAWindowThatIsGone) {
  ASSERT_TRUE(add_tray_icon(host_, &*store_));
  remove_tray_icon(host_);
  EXPECT_FALSE(icon());
  const WindowHandle gone = create_window([](std::uint32_t, std::uintptr_t, std::intptr_t) { return std::intptr_t{0}; });
  ASSERT_TRUE(destroy_window(gone));
  // The handle has a value but its window is destroyed, so adding reports failure.
  EXPECT_FALSE(add_tray_icon(gone, &*store_));
}

}  // namespace
}  // namespace tavn
