// SPDX-License-Identifier: Apache-2.0
#include "model/page_model_builder.h"

#include <algorithm>
#include <utility>

#include "model/offline_page.h"
#include "model/page_rows.h"
#include "model/sections.h"

namespace tavn::settings_model {

SettingsPage welcome_page(const UiTables& strings) {
  PageRow first_step = make_row(strings, "welcome.step1", row_kind::Note{});
  first_step.icon = IconKind::Keyboard;

  // The same links as on the about page, without the licence explanation behind a tip.
  PageRow legal = legal_links_row(strings);
  legal.id = "welcome.legal";
  legal.tip.clear();

  PageRow start;
  start.label = page_title(strings, "welcome");
  start.kind = row_kind::ButtonBar{
      .buttons = {RowButton{localized_text(strings, "item.welcome.start"), RowAction(RowActionKind::FinishWelcome)}},
      .centered = false,
  };
  start.id = "welcome.start";

  SettingsPage page;
  page.title = page_title(strings, "welcome");
  page.rows.push_back(std::move(first_step));
  page.rows.push_back(std::move(legal));
  page.rows.push_back(std::move(start));
  page.id = "welcome";
  page.icon = IconKind::Sparkle;
  return page;
}

void insert_before_about(PageModel& pages, SettingsPage page) {
  const auto about = std::ranges::find(pages, std::string_view("about"), &SettingsPage::id);
  pages.insert(about, std::move(page));
}

PageModel build_page_model(const UiTables& strings, const PageData& data, LogSink& log) {
  PageModel pages;
  if (data.show_welcome) pages.push_back(welcome_page(strings));
  for (SettingsPage& page : build_settings_sections(strings, data, log)) pages.push_back(std::move(page));
  if (offline_page_offered(data)) insert_before_about(pages, build_offline_page(strings, data));
  return pages;
}

}  // namespace tavn::settings_model
