// SPDX-License-Identifier: Apache-2.0
#include "model/voice_page.h"

#include <utility>

#include "model/option_texts.h"
#include "model/page_rows.h"
#include "shortcut/shortcut.h"

namespace tavn::settings_model {
namespace {

// Before the first reload the page shows the push-to-talk key's default combination.
std::string voice_key_text(const PageData& data) {
  // Any text that is set wins, even an empty one; only an unset one falls through to the default.
  if (data.voice_shortcut_text) return *data.voice_shortcut_text;
  // The default goes through the shortcut formatter as Ctrl+Shift+S instead of being a literal, so
  // its wording comes from the same code that writes out shortcuts.
  return shortcut_text(Shortcut{'S', kShortcutCtrl | kShortcutShift});
}

PageRow push_to_talk_row(const UiTables& strings, const PageData& data) {
  PageRow row = make_row_with_label(strings, "voice.shortcut", "item.key.voice.tip");
  // The whole combination is one entry in the key list, not one entry per key.
  row.kind = row_kind::KeyCaps{.keys = {voice_key_text(data)}};
  return row;
}

PageRow microphone_row(const UiTables& strings, const PageData& data) {
  row_kind::Dropdown choices;
  // The default device takes option 0, so microphone i of the page data is option i + 1: two
  // microphones give three options, and none still leaves the default to choose.
  choices.options.push_back(localized_text(strings, "choice.mic.default"));
  for (const Microphone& microphone : data.microphones) choices.options.push_back(microphone.name);
  return starting_group(make_row(strings, "voice_mic_id", std::move(choices)));
}

PageRow recognition_language_row(const UiTables& strings) {
  row_kind::Dropdown choices;
  // Following is option 0, which shifts each input language up by one against the word-pack page's
  // language list.
  choices.options.push_back(localized_text(strings, "choice.voice_lang.follow"));
  for (std::string& label : input_language_labels(strings)) choices.options.push_back(std::move(label));
  return make_row(strings, "voice_language", std::move(choices));
}

}  // namespace

SettingsPage build_voice_page(const UiTables& strings, const PageData& data) {
  SettingsPage page = titled_page(strings, "voice", IconKind::Microphone);
  page.rows.push_back(push_to_talk_row(strings, data));
  page.rows.push_back(microphone_row(strings, data));
  page.rows.push_back(recognition_language_row(strings));
  page.rows.push_back(starting_group(three_choice_row(
      strings, "voice_punct_mode",
      {"choice.voice_punct.keep", "choice.voice_punct.strip", "choice.voice_punct.native"})));
  page.rows.push_back(make_row(strings, "voice_strip_trailing_punct", row_kind::Toggle{}));
  page.rows.push_back(make_row(strings, "voice_digits_to_arabic", row_kind::Toggle{}));
  page.rows.push_back(starting_group(make_row(strings, "voice_ai_polish", row_kind::Toggle{})));
  return page;
}

}  // namespace tavn::settings_model
