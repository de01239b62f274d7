// SPDX-License-Identifier: Apache-2.0
#include "model/input_page.h"

#include <array>
#include <string_view>
#include <utility>

#include "model/option_texts.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// Builds the typing page from the string tables alone, so its rows hold no current setting values.
// Most rows are toggles made from a list of ids; the order of the ids is the order on the page.
// Buttons that open list sheets and the try-out row go through helpers of their own.
PageRow toggle(const UiTables& strings, std::string_view id) { return make_row(strings, id, row_kind::Toggle{}); }

// A row of one button that opens a list sheet; the row's texts come from text_id.
PageRow sheet_row(const UiTables& strings, std::string_view text_id, std::string_view button_key, SheetKind sheet) {
  // The text id also becomes the row's id, unless the caller replaces it afterwards.
  row_kind::ButtonsRow buttons{
      .buttons = {RowButton{localized_text(strings, button_key), RowAction::open_sheet(sheet), true}},
      .with_switch = false,
  };
  return make_row(strings, text_id, std::move(buttons));
}

}  // namespace

SettingsPage build_input_section(const UiTables& strings) {
  SettingsPage page = titled_page(strings, "input", IconKind::Keyboard);
  std::vector<PageRow>& rows = page.rows;

  for (const std::string_view id : {"learning_enabled", "incognito", "emoji_suggest", "zh_mixed_english"}) {
    rows.push_back(toggle(strings, id));
  }
  // The first toggle of a group is added outside the loop, because starting_group must wrap that
  // row alone and not the ones that follow.
  rows.push_back(starting_group(toggle(strings, "recall.typo_correction")));
  for (const std::string_view id : {"recall.morph", "recall.abbrev", "recall.translit_fuzzy", "recall.num_assoc",
                                    "phrase_in_complete"}) {
    rows.push_back(toggle(strings, id));
  }
  rows.push_back(starting_group(three_choice_row(
      strings, "space_select_mode", {"choice.space_select.auto", "choice.space_select.on", "choice.space_select.off"})));
  for (const std::string_view id : {"double_space_period", "symbol_autoconvert", "auto_numbering", "pair_complete",
                                    "latin_switch_commits_composing", "game_mode"}) {
    rows.push_back(toggle(strings, id));
  }

  rows.push_back(sheet_row(strings, "group.english_apps", "row.manage", SheetKind::EnglishApps));
  // The fuzzy-pinyin entry shows the texts of the sheet's mask row but must not share its id.
  PageRow fuzzy = sheet_row(strings, "zh_fuzzy_mask", "row.set_up", SheetKind::FuzzyPinyin);
  // Replaced only after the row is made, since make_row takes a single id for both the texts and
  // the row. Setting it earlier would look up texts under "input.fuzzy".
  fuzzy.id = "input.fuzzy";
  rows.push_back(std::move(fuzzy));

  rows.push_back(starting_group(toggle(strings, "zh_slash_comma")));
  for (const std::string_view id : {"zh_space_latin", "zh_space_digit", "zh_fullwidth_ascii", "auto_space_mixed"}) {
    rows.push_back(toggle(strings, id));
  }
  // This toggle stands in a group by itself.
  rows.push_back(starting_group(toggle(strings, "offline_mode")));

  rows.push_back(tryout_row(strings, "ux.txt.tryout"));

  return page;
}

}  // namespace tavn::settings_model
