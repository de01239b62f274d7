// SPDX-License-Identifier: Apache-2.0
#include "model/sheets.h"

#include <fmt/format.h>

#include <array>
#include <ratio>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/data_text.h"
#include "model/page_rows.h"

namespace tavn::settings_model {
namespace {

using K = RowActionKind;

// Option i is bit i of the zh_fuzzy_mask setting. Pinyin spellings, the same in every language.
constexpr std::array<std::string_view, 11> kFuzzyPairs = {
    "zh = z", "ch = c", "sh = s", "n = l", "f = h", "r = l", "an = ang", "en = eng", "in = ing", "ian = iang",
    "uan = uang"};

constexpr std::string_view kNamesSeparator = "  ";

SettingsPage sheet_page(std::string title, std::string_view id, IconKind icon) {
  return SettingsPage{.title = std::move(title), .rows = {}, .id = id, .icon = icon};
}

SettingsPage titled_sheet(const UiTables& strings, std::string_view title_key, std::string_view id = "sheet",
                          IconKind icon = IconKind::Keyboard) {
  return sheet_page(localized_text(strings, title_key), id, icon);
}

PageRow button_row(const UiTables& strings, std::string_view id, RowActionKind action) {
  return make_row(strings, id, row_kind::Button{RowAction(action)});
}

// A button whose label is a shared key rather than its own id's.
PageRow labelled_button(const UiTables& strings, std::string_view id, std::string_view key, RowActionKind action) {
  PageRow row = make_row_with_label(strings, id, key);
  row.kind = row_kind::Button{RowAction(action)};
  return row;
}

PageRow text_field(const UiTables& strings, std::string_view id) { return make_row(strings, id, row_kind::TextField{}); }

// A row of loaded data, with no texts of its own beyond the label.
PageRow data_row(std::string label, RowKind kind) {
  PageRow row;
  row.label = std::move(label);
  row.kind = std::move(kind);
  row.id = "dyn.row";
  return row;
}

PageRow data_note(std::string label) { return data_row(std::move(label), row_kind::Note{}); }

PageRow working_note(const UiTables& strings) { return data_note(localized_text(strings, "msg.task_running")); }

PageRow close_row(const UiTables& strings) {
  return labelled_button(strings, "sheet.close", "a11y.window.close", K::CloseSheet);
}

SettingsPage phrase_add_sheet(const UiTables& strings) {
  SettingsPage page = titled_sheet(strings, "item.phrase.add");
  page.rows = {text_field(strings, "ux.txt.phrase_text"), text_field(strings, "ux.txt.phrase_code"),
               button_row(strings, "phrase.add", K::AddPhrase)};
  return page;
}

SettingsPage phrase_edit_sheet(const UiTables& strings) {
  SettingsPage page = titled_sheet(strings, "item.phrase.edit");
  page.rows = {text_field(strings, "ux.txt.phrase_edit_text"), text_field(strings, "ux.txt.phrase_edit_code"),
               labelled_button(strings, "phrase.save", "row.save", K::SavePhrase)};
  return page;
}

SettingsPage device_name_sheet(const UiTables& strings) {
  SettingsPage page = titled_sheet(strings, "item.device.rename");
  page.rows = {text_field(strings, "ux.txt.device_name"),
               labelled_button(strings, "device.rename", "row.save", K::SubmitDeviceRename)};
  return page;
}

// The code is shown here and nowhere else; "Working…" until the service has answered.
SettingsPage pairing_sheet(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_sheet(strings, "item.sync.pairing");
  page.rows.push_back(data.pairing_code.empty() ? working_note(strings) : data_note(shown_text(data.pairing_code)));
  return page;
}

// A history of another language is a leftover of an earlier request: this one is still running.
SettingsPage backup_history_sheet(const UiTables& strings, const PageData& data, Language language) {
  SettingsPage page = sheet_page(
      language_label(strings, language) + " \u00B7 " + localized_text(strings, "item.backup.history"), "sheet",
      IconKind::Keyboard);
  if (!data.backup_history || data.backup_history->language != language) {
    page.rows.push_back(working_note(strings));
    return page;
  }
  for (const std::string& line : data.backup_history->lines) page.rows.push_back(data_note(shown_text(line)));
  return page;
}

std::string joined_names(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) {
    if (!joined.empty()) joined.append(kNamesSeparator);
    joined.append(shown_text(name));
  }
  return joined;
}

SettingsPage english_apps_sheet(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_sheet(strings, "item.group.english_apps", "english_apps");
  std::vector<PageRow>& rows = page.rows;
  rows.push_back(button_row(strings, "apps.running", K::PickRunningApp));
  rows.push_back(button_row(strings, "apps.browse", K::BrowseEnglishApp));
  rows.push_back(make_row(strings, "ux.txt.app_name",
                          row_kind::TextFieldButton{.button_label = localized_text(strings, "item.apps.add"),
                                                    .button_action = RowAction(K::AddEnglishApp),
                                                    .button_enabled = true,
                                                    .button_id = "apps.add"}));
  if (data.english_apps.empty()) rows.push_back(starting_group(make_row(strings, "apps.empty", row_kind::Note{})));
  for (std::size_t i = 0; i < data.english_apps.size(); ++i) {
    const RowButton remove{localized_text(strings, "row.remove"), RowAction::at(K::RemoveEnglishApp, i), true};
    PageRow row = data_row(shown_text(data.english_apps[i]), row_kind::ListItem{.buttons = {remove}});
    row.group_start = i == 0;
    rows.push_back(std::move(row));
  }
  if (!data.builtin_english_apps.empty()) {
    PageRow builtin = starting_group(data_note(localized_text(strings, "apps.factory")));
    builtin.sub = joined_names(data.builtin_english_apps);
    rows.push_back(std::move(builtin));
  }
  return page;
}

// The sheet's title names the setting, so the row itself carries no label.
SettingsPage fuzzy_pinyin_sheet(const UiTables& strings) {
  SettingsPage page = titled_sheet(strings, "item.zh_fuzzy_mask", "zh_fuzzy");
  row_kind::MaskChecks pairs;
  for (const std::string_view pair : kFuzzyPairs) pairs.options.emplace_back(pair);
  PageRow row = make_row(strings, "zh_fuzzy_mask", std::move(pairs));
  row.label.clear();
  page.rows.push_back(std::move(row));
  return page;
}

std::string send_code_label(const UiTables& strings, std::uint64_t countdown) {
  if (countdown == 0) return localized_text(strings, "item.account.send_code");
  return fmt::format("{}s", countdown);
}

// Nothing here works offline; a request in flight holds both buttons until it ends.
SettingsPage login_sheet(const UiTables& strings, const PageData& data, SteadyInstant now) {
  SettingsPage page = titled_sheet(strings, "sheet.login.title", "login", IconKind::Person);
  const bool online = !data.offline_mode;
  const std::uint64_t countdown = resend_countdown(data.code_resend_deadline, now);
  PageRow phone = text_field(strings, "ux.txt.login_phone");
  PageRow code = make_row(strings, "ux.txt.login_code",
                          row_kind::TextFieldButton{.button_label = send_code_label(strings, countdown),
                                                    .button_action = RowAction(K::SendSmsCode),
                                                    .button_enabled = countdown == 0 && !data.account_busy && online,
                                                    .button_id = "account.send_code"});
  PageRow sign_in = button_row(strings, "account.login", K::SignIn);
  sign_in.enabled = data.phone_valid && data.code_valid && !data.account_busy;
  for (PageRow* row : {&phone, &code, &sign_in}) row->enabled = row->enabled && online;
  page.rows = {std::move(phone), std::move(code), std::move(sign_in)};
  return page;
}

std::optional<SettingsPage> sheet_rows(const UiTables& strings, const PageData& data, SheetKind sheet,
                                       SteadyInstant now) {
  if (const std::optional<Language> language = backup_history_language(sheet)) {
    return backup_history_sheet(strings, data, *language);
  }
  switch (sheet) {
    case SheetKind::PhraseAdd:
      return phrase_add_sheet(strings);
    case SheetKind::PhraseEdit:
      return phrase_edit_sheet(strings);
    case SheetKind::DeviceName:
      return device_name_sheet(strings);
    case SheetKind::SyncPairing:
      return pairing_sheet(strings, data);
    case SheetKind::EnglishApps:
      return english_apps_sheet(strings, data);
    case SheetKind::FuzzyPinyin:
      return fuzzy_pinyin_sheet(strings);
    case SheetKind::Login:
      return login_sheet(strings, data, now);
  }
  return std::nullopt;
}

}  // namespace

std::uint64_t resend_countdown(const std::optional<SteadyInstant>& deadline, SteadyInstant now) {
  if (!deadline || *deadline <= now) return 0;
  // The distance between two signed 64-bit counts always fits unsigned, and in whole seconds far
  // below the unsigned limit, so no pair of instants overflows.
  using Ticks = SteadyInstant::duration;
  static_assert(std::is_same_v<Ticks::period, std::nano> && sizeof(Ticks::rep) <= sizeof(std::uint64_t));
  const std::uint64_t nanoseconds = static_cast<std::uint64_t>(deadline->time_since_epoch().count()) -
                                    static_cast<std::uint64_t>(now.time_since_epoch().count());
  constexpr std::uint64_t kPerSecond = 1'000'000'000;
  return nanoseconds / kPerSecond + (nanoseconds % kPerSecond != 0 ? 1 : 0);
}

std::optional<SettingsPage> build_sheet_model(const UiTables& strings, const PageData& data, SheetKind sheet,
                                              SteadyInstant now) {
  std::optional<SettingsPage> page = sheet_rows(strings, data, sheet, now);
  if (page) page->rows.push_back(close_row(strings));
  return page;
}

}  // namespace tavn::settings_model
