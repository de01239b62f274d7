// SPDX-License-Identifier: Apache-2.0
// The appearance page: its eighteen rows, their option lists in stored order, the sliders, the
// interface-language choices and the key-sound volume that follows the key sound.
#include "model/appearance_page.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "catalog_fixture.h"
#include "model/input_page.h"
#include "model/option_texts.h"
#include "page_walk.h"

namespace tavn::settings_model {
namespace {

using testing::group_starts_of;
using testing::no_tables;
using testing::real_english;
using testing::options_of;
using testing::row_ids_of;
using testing::row_kinds_of;

// Builds the appearance page from a string catalog and a PageData value, then compares the rows it
// gets back by position. Most tests use the full English catalog; building without tables turns
// labels and options into their keys, which shows where a text is looked up. The tests share no
// state, but they all lean on the row order asserted here, so a row added in the middle shifts the
// indexes used further down. Case tables with a row field count from one and subtract one, while
// direct uses of page.rows count from zero.
TEST(AppearancePage, EighteenRowsInOrderWithTheirKindsAndCards) {
  // Both states must give the same rows, so switching the key sound off may not hide or regroup
  // the volume row.
  for (const bool key_sound : {false, true}) {
    const SettingsPage page = build_appearance_page(real_english(), PageData{.key_sound = key_sound});
    EXPECT_EQ(page.id, "appearance");
    EXPECT_EQ(page.icon, IconKind::Sun);
    EXPECT_EQ(page.title, "Appearance");
    EXPECT_EQ(row_ids_of(page),
              (std::vector<std::string_view>{"group.app_theme", "app_theme", "group.backdrop", "backdrop", "group.skin",
                                             "candidate_preview", "skin", "theme", "win_font_size",
                                             "win_candidate_layout", "correction_mark", "panel_corner_radius",
                                             "panel_padding", "status_bar", "ui_language", "key_sound",
                                             "key_sound_volume", "ux.txt.tryout_appearance"}));
    using K = RowKindId;
    EXPECT_EQ(row_kinds_of(page),
              (std::vector<RowKindId>{K::Heading, K::Segmented, K::Heading, K::Segmented, K::Heading,
                                      K::CandidatePreview, K::Segmented, K::Dropdown, K::Slider, K::Segmented,
                                      K::Toggle, K::Slider, K::Slider, K::Toggle, K::Dropdown, K::Toggle, K::Slider,
                                      K::TryOut}));
    // Positions count from one: 18 is the try-out row, the last of eighteen. Row 17, the volume,
    // is absent because it stays in the group that the key sound opens at 16.
    EXPECT_EQ(group_starts_of(page), (std::vector<std::size_t>{9, 10, 14, 15, 16, 18}));
  }
}

TEST(AppearancePage, LabelsOfHeadingsAndRows) {
  const SettingsPage page = build_appearance_page(real_english(), PageData{});
  std::vector<std::string> labels;
  for (const PageRow& row : page.rows) labels.push_back(row.label);
  // Labels repeat between a heading and the setting under it, as in rows 1 and 2, so a row can be
  // identified by its id but not by its label.
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "App colour theme", "App colour theme", "Background", "Background", "Colour skin",
                        "Live candidate preview", "Colour skin", "Light / Dark", "Candidate Text Size",
                        "Candidate layout", "Mark typo-corrected candidates", "Corner Radius", "Padding",
                        "Floating status bar", "Interface Language", "Key sound", "Key sound volume",
                        "Try typing here"}));
  EXPECT_EQ(page.rows[9].tip, "Traditional Mongolian is always vertical");
  EXPECT_EQ(page.rows[17].hint, "Click here and start typing…");
}

TEST(AppearancePage, OptionListsInStoredOrder) {
  const SettingsPage page = build_appearance_page(real_english(), PageData{});
  struct Case {
    std::size_t row;
    std::vector<std::string> options;
  };
  // The comparison is by position, so the same options in another order fail. Rows 4 and 7 share
  // names such as Grassland and Desert, yet hold twelve and thirteen options.
  const Case cases[] = {
      {2, {"Minimal White", "Paper & Ink", "Indigo", "Pine"}},
      {4,
       {"None", "Grassland", "Snowland", "Tianshan", "Desert", "Starry Night", "Aurora", "Mist", "Paper grain", "Tide",
        "Dusk", "Garden"}},
      {7,
       {"Paper", "Indigo", "Pine", "Sand", "Minimal Gray", "Grassland", "Snowland", "Tianshan", "Desert",
        "Starry Night", "Cloud", "Mint", "Berry"}},
      {8, {"Follow System", "Light", "Dark"}},
      {10, {"Horizontal", "Vertical"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(options_of(page.rows[c.row - 1]), c.options);
  }
}

TEST(AppearancePage, SliderRanges) {
  const SettingsPage page = build_appearance_page(real_english(), PageData{});
  struct Case {
    std::size_t row;
    row_kind::Slider slider;
  };
  // Row 17 runs from 10 to 100 in steps of 5, which gives 19 positions; its lowest value is 10,
  // not 0.
  const Case cases[] = {
      {9, {.suffix = "", .min = 12, .max = 32, .step = 1}},
      {12, {.suffix = "", .min = 0, .max = 16, .step = 1}},
      {13, {.suffix = "", .min = 4, .max = 20, .step = 1}},
      {17, {.suffix = "%", .min = 10, .max = 100, .step = 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    // get_if gives null when the row holds another kind, and the ASSERT after it leaves the test
    // before the pointer is dereferenced.
    const auto* slider = std::get_if<row_kind::Slider>(&page.rows[c.row - 1].kind);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(*slider, c.slider);
  }
}

TEST(AppearancePage, TheInterfaceLanguageOffersFollowSystemChineseEnglishAndCyrillicMongolian) {
  struct Case {
    std::uint16_t system;
    std::vector<std::string> options;
  };
  // Only the first option depends on the system language: 0x0450 puts Монгол between the
  // parentheses and 0x0451 puts 中文. U+FF08 and U+FF09 are fullwidth parentheses, so ASCII ones
  // would not match.
  const Case cases[] = {
      {0x0409, {"Follow system\uFF08English\uFF09", "中文", "English", "Монгол"}},
      {0x0450, {"Follow system\uFF08Монгол\uFF09", "中文", "English", "Монгол"}},
      {0x0451, {"Follow system\uFF08中文\uFF09", "中文", "English", "Монгол"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    const SettingsPage page = build_appearance_page(real_english(), PageData{.system_ui_language = c.system});
    EXPECT_EQ(options_of(page.rows[14]), c.options);
    std::vector<std::string> by_value;
    // The stored values skip 3, so position and value differ: the fourth option has index 3 but
    // value 4. Code that saves the chosen index as it stands would store the wrong number.
    for (const std::uint8_t value : {0, 1, 2, 4}) {
      by_value.push_back(ui_language_option_text(real_english(), value, c.system));
    }
    EXPECT_EQ(options_of(page.rows[14]), by_value);
  }
}

TEST(AppearancePage, TheVolumeIsDisabledWhileTheKeySoundIsOffAndNothingElseChanges) {
  const SettingsPage off = build_appearance_page(real_english(), PageData{.key_sound = false});
  const SettingsPage on = build_appearance_page(real_english(), PageData{.key_sound = true});
  EXPECT_FALSE(off.rows[16].enabled);
  EXPECT_TRUE(on.rows[16].enabled);
  // The slider keeps its range (the value is read by id) and every other row is the same.
  EXPECT_EQ(off.rows[16].kind, on.rows[16].kind);
  // Flipping this one flag in a copy and comparing whole pages proves that nothing else differs,
  // including fields this test does not name.
  SettingsPage relabelled = off;
  relabelled.rows[16].enabled = true;
  EXPECT_EQ(relabelled, on);
  // The pages were just found equal apart from row index 16, so walking one of them covers both.
  for (std::size_t i = 0; i < off.rows.size(); ++i) {
    if (i != 16) EXPECT_TRUE(off.rows[i].enabled) << off.rows[i].id;
  }
}

TEST(AppearancePage, TheTryOutFieldIsItsOwnField) {
  const SettingsPage page = build_appearance_page(real_english(), PageData{});
  const PageRow& tryout = page.rows[17];
  EXPECT_EQ(tryout.id, "ux.txt.tryout_appearance");
  // The temporary page lives until the end of this statement, so its last row can be read here
  // without keeping the page.
  EXPECT_NE(tryout.id, build_input_section(real_english()).rows.back().id);
  EXPECT_NE(tryout.id, "ux.txt.tryout_lang");
  EXPECT_EQ(tryout.icon, IconKind::AiLetters);
  // Its texts are the shared try-out texts, not ones of its own id.
  EXPECT_EQ(build_appearance_page(no_tables(), PageData{}).rows[17].label, "item.ux.txt.tryout");
}

TEST(AppearancePage, HeadingsTakeTheirLabelKeysAndMissingOptionsShowKeys) {
  const SettingsPage page = build_appearance_page(no_tables(), PageData{});
  // The row id is group.app_theme, but the label key is that of the setting below it,
  // item.app_theme, which explains the repeated English labels.
  EXPECT_EQ(page.rows[0].label, "item.app_theme");
  EXPECT_EQ(page.rows[2].label, "item.backdrop");
  EXPECT_EQ(page.rows[4].label, "item.skin");
  EXPECT_EQ(options_of(page.rows[7]),
            (std::vector<std::string>{"choice.theme.system", "choice.theme.light", "choice.theme.dark"}));
  // The key need not resemble the shown text: this last skin reads "Berry" in the English catalog.
  EXPECT_EQ(options_of(page.rows[6]).back(), "skin.berry_bubble");
  EXPECT_EQ(options_of(page.rows[3]).front(), "backdrop.none");
}

}  // namespace
}  // namespace tavn::settings_model
