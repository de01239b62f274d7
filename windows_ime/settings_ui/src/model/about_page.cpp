// SPDX-License-Identifier: Apache-2.0
#include "model/about_page.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "model/data_text.h"
#include "model/filled_text.h"
#include "model/option_texts.h"
#include "model/page_rows.h"
#include "product/version.h"

namespace tavn::settings_model {
namespace {

// The questions in their order; a question's position is what faq_expanded and ToggleFaq name.
constexpr std::array<std::string_view, 4> kFaqIds = {"help.faq.enable", "help.faq.switch", "help.faq.offline",
                                                     "help.faq.privacy"};

// The product name is the same in every interface language.
PageRow version_row() {
  // Filled in by hand rather than by make_row, because neither the label nor the version text
  // comes from the string tables.
  PageRow row;
  row.id = "about.version";
  row.label = "Tavn Type";
  row.sub = std::string(kProductVersion) + " (" + std::to_string(kVersionCode) + ")";
  row.kind = row_kind::Note{};
  return row;
}

PageRow feedback_row(const UiTables& strings) {
  // make_row takes the texts from the tables by the row's id; the action is set afterwards, on the
  // row itself.
  PageRow row = make_row(strings, "help.feedback", row_kind::Feedback{});
  row.action = RowAction(RowActionKind::SendFeedback);
  return row;
}

// Offline a known release cannot be fetched, so the button falls back to the check, which is
// itself unavailable then.
RowButton update_button(const UiTables& strings, const PageData& data) {
  // Three outcomes: offline gives the check button, disabled; online with no release known gives
  // the check button; online with a release gives the install button. A running update disables
  // whichever one is shown.
  if (!data.update_available || data.offline_mode) {
    return RowButton{localized_text(strings, "item.about.update"), RowAction(RowActionKind::CheckForUpdate),
                     !data.offline_mode && !data.update_busy};
  }
  // The branch above has taken the case without a release, so update_available can be dereferenced
  // here. Its version name fills the placeholder in the button's text.
  return RowButton{fill_in_order(localized_text(strings, "item.about.install_update"),
                                 {shown_text(data.update_available->version_name)}),
                   RowAction(RowActionKind::InstallUpdate), !data.update_busy};
}

PageRow update_row(const UiTables& strings, const PageData& data) {
  // The switch belongs to the automatic check that the row is named after, while the button beside
  // it acts at once, so both share one row.
  return make_row(strings, "update_auto_check",
                  row_kind::ButtonsRow{.buttons = {update_button(strings, data)}, .with_switch = true});
}

PageRow runtime_row(const UiTables& strings) {
  return make_row(strings, "help.runtime",
                  row_kind::ButtonsRow{
                      .buttons = {RowButton{localized_text(strings, "row.copy"),
                                            RowAction(RowActionKind::CopyRuntimeInfo)},
                                  RowButton{localized_text(strings, "item.about.logdir"),
                                            RowAction(RowActionKind::OpenLogFolder)}},
                      .with_switch = false});
}

// Only the expanded question carries its answer.
PageRow faq_row(const UiTables& strings, std::size_t position, const PageData& data) {
  // Positions are distinct, so at most one question matches. With faq_expanded at 2, only
  // "help.faq.offline" is expanded and keeps its answer.
  const bool expanded = data.faq_expanded == position;
  PageRow row = make_row(strings, kFaqIds[position], row_kind::Expander{.expanded = expanded});
  if (!expanded) row.sub.clear();
  // The action carries the position and not the id, so it has to be the same number that
  // faq_expanded is compared with above.
  row.action = RowAction::at(RowActionKind::ToggleFaq, position);
  return row;
}

PageRow languages_row(const UiTables& strings) {
  std::string joined;
  for (const std::string& label : input_language_labels(strings)) {
    // The separator goes in front of a label once there is text before it: A, B and C become "A /
    // B / C", with nothing trailing, and an empty list gives an empty value.
    if (!joined.empty()) joined += " / ";
    joined += label;
  }
  return starting_group(make_row(strings, "about.languages", row_kind::ValueText{.value = std::move(joined)}));
}

PageRow reset_row(const UiTables& strings) {
  PageRow row;
  row.id = "about.reset";
  // The label is the title of the page itself; the text about resetting stands on the button.
  row.label = page_title(strings, "about");
  row.kind = row_kind::ButtonBar{
      .buttons = {RowButton{localized_text(strings, "item.about.reset"), RowAction(RowActionKind::ResetDefaults)}},
      .centered = true};
  return row;
}

}  // namespace

// Builds the whole page anew from strings and data and keeps no state of its own. The rows stand
// in the order they are pushed.
SettingsPage build_about_page(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_page(strings, "about", IconKind::Info);
  page.rows.push_back(version_row());
  page.rows.push_back(feedback_row(strings));
  page.rows.push_back(update_row(strings, data));
  page.rows.push_back(runtime_row(strings));
  page.rows.push_back(make_row_with_label(strings, "group.faq", "item.group.faq"));
  // The loop's position goes into both the row's expanded state and its toggle action, so the
  // questions have to be walked by index, in the order of kFaqIds.
  for (std::size_t position = 0; position < kFaqIds.size(); ++position) {
    page.rows.push_back(faq_row(strings, position, data));
  }
  page.rows.push_back(languages_row(strings));
  page.rows.push_back(legal_links_row(strings));
  page.rows.push_back(reset_row(strings));
  return page;
}

}  // namespace tavn::settings_model
