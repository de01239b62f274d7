// SPDX-License-Identifier: Apache-2.0
// The skin choice's row for an index of the skin table.
#include "shell/skin_row.h"

#include <gtest/gtest.h>

#include "model/appearance_page.h"
#include "model/page_data.h"
#include "text_catalog/ui_strings.h"

namespace tavn::settings_shell {
namespace {

TEST(SkinRowForIndex, EverySkinOfTheTableIsOnTheAppearancePagesSkinRow) {
  const settings_model::SettingsPage page =
      settings_model::build_appearance_page(ui_string_tables(UiLanguage::En), settings_model::PageData{});
  const settings_model::PageRow* first = skin_row_for_index(page.rows, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->id, "skin");
  EXPECT_EQ(skin_row_for_index(page.rows, 12), first);
  EXPECT_EQ(skin_row_for_index(page.rows, 13), nullptr);
  // A page without the skin choice, and a "skin" row too short for the index.
  EXPECT_EQ(skin_row_for_index({}, 0), nullptr);
  settings_model::PageRow short_row;
  short_row.id = "skin";
  short_row.kind = settings_model::row_kind::Segmented{.options = {"Paper", "Indigo"}};
  const settings_model::PageRow rows[] = {short_row, *first};
  EXPECT_EQ(skin_row_for_index(rows, 1), &rows[0]);
  EXPECT_EQ(skin_row_for_index(rows, 5), &rows[1]);
}

}  // namespace
}  // namespace tavn::settings_shell
