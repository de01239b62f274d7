// SPDX-License-Identifier: Apache-2.0
#include "model/shortcut_page.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/option_texts.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

// A row that records the hot key named after "key." in its id; the window shows the key's text
// from the settings record.
PageRow hot_key_row(const UiTables& strings, std::string_view id) { return make_row(strings, id, row_kind::Shortcut{}); }

// Fixed keys are printed as on the keyboard, the same in every interface language.
PageRow fixed_keys_row(const UiTables& strings, std::string_view id, std::vector<std::string> keys) {
  return make_row(strings, id, row_kind::KeyCaps{.keys = std::move(keys)});
}

PageRow switch_with_keys_row(const UiTables& strings, std::string_view id, std::vector<std::string> keys) {
  return make_row(strings, id, row_kind::ToggleKeys{.keys = std::move(keys)});
}

// The emoji hot key records the "emoji" entry but is named after the emoji and kaomoji panel.
PageRow emoji_key_row(const UiTables& strings) {
  PageRow row = hot_key_row(strings, "key.emoji");
  row.label = localized_text(strings, "item.shortcut.emoji");
  return row;
}

}  // namespace

SettingsPage build_shortcut_page(const UiTables& strings, const PageData& /*data*/) {
  SettingsPage page = titled_page(strings, "shortcut", IconKind::Bolt);
  std::vector<PageRow>& rows = page.rows;
  rows.push_back(three_choice_row(
      strings, "latin_switch_key",
      {"choice.latin_switch.shift", "choice.latin_switch.ctrl_space", "choice.latin_switch.off"}));
  rows.push_back(hot_key_row(strings, "key.toggle_lang"));
  rows.push_back(make_row(strings, "win_switch_hud", row_kind::Toggle{}));

  rows.push_back(starting_group(hot_key_row(strings, "key.zh_trad")));
  rows.push_back(hot_key_row(strings, "key.fullwidth"));
  rows.push_back(hot_key_row(strings, "key.punct"));
  rows.push_back(switch_with_keys_row(strings, "zh_punct_ctrl_period", {"Ctrl+."}));

  rows.push_back(starting_group(hot_key_row(strings, "key.ai")));
  rows.push_back(hot_key_row(strings, "key.translate"));

  rows.push_back(starting_group(hot_key_row(strings, "key.phrases")));
  rows.push_back(hot_key_row(strings, "key.clipboard"));
  rows.push_back(hot_key_row(strings, "key.voice"));
  rows.push_back(emoji_key_row(strings));
  rows.push_back(hot_key_row(strings, "key.ocr"));

  rows.push_back(starting_group(fixed_keys_row(strings, "shortcut.paging.minus_equals", {"-", "="})));
  rows.push_back(fixed_keys_row(strings, "shortcut.paging.page_keys", {"PgUp", "PgDn"}));
  rows.push_back(switch_with_keys_row(strings, "win_page_punct", {",", "."}));
  rows.push_back(fixed_keys_row(strings, "shortcut.paging.expand", {"Tab", "\u2193", "Esc"}));
  rows.push_back(fixed_keys_row(strings, "shortcut.hint.datetime", {"rq", "sj", "xq"}));
  return page;
}

}  // namespace tavn::settings_model
