// SPDX-License-Identifier: Apache-2.0
#include "model/sections.h"

#include <string_view>
#include <utility>

#include "model/about_page.h"
#include "model/account_page.h"
#include "model/appearance_page.h"
#include "model/input_page.h"
#include "model/language_page.h"
#include "model/phrase_page.h"
#include "model/shortcut_page.h"
#include "model/sync_page.h"
#include "model/translate_page.h"
#include "model/voice_page.h"
#include "model/wordpack_page.h"

namespace tavn::settings_model {
PageModel build_settings_sections(const UiTables& strings, const PageData& data, LogSink& log) {
  SettingsPage input = build_input_section(strings);
  SettingsPage lang = build_language_section(strings, data, log);
  PageModel pages;
  pages.reserve(11);
  pages.push_back(std::move(input));
  pages.push_back(std::move(lang));
  pages.push_back(build_voice_page(strings, data));
  pages.push_back(build_translate_page(strings, data));
  pages.push_back(build_phrase_page(strings, data));
  pages.push_back(build_wordpack_page(strings, data));
  pages.push_back(build_appearance_page(strings, data));
  pages.push_back(build_shortcut_page(strings, data));
  pages.push_back(build_sync_page(strings, data));
  pages.push_back(build_account_page(strings, data));
  pages.push_back(build_about_page(strings, data));
  return pages;
}

}  // namespace tavn::settings_model
