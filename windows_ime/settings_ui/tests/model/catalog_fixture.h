// SPDX-License-Identifier: Apache-2.0
#pragma once
// Small catalog tables for the page model's tests: an English-like table, a right-to-left one and
// one that lacks most keys, so every lookup path (current table, default table, the key itself) is
// taken on purpose.
#include "text_catalog/ui_strings.h"

namespace tavn::settings_model::testing {

inline const UiStringTable& english_table() {
  static const UiStringTable table = parse_ui_string_table("en", R"({
    "_native": "English",
    "sec.welcome": "Welcome",
    "sec.about": "Updates & Feedback",
    "item.welcome.step1": "Press Win+Space to switch to Tavn Type",
    "item.welcome.step1.tip": "Choose an input language in the floating bar",
    "item.welcome.terms": "Terms of service",
    "item.welcome.privacy": "Privacy policy",
    "item.welcome.privacy.tip": "How we handle your data",
    "item.welcome.start": "Get started",
    "item.about.licenses": "Open-source Licenses & Privacy",
    "item.about.licenses.tip": "Open-source component licenses, privacy policy and terms of service",
    "item.ux.txt.login_phone": "Phone number",
    "item.ux.txt.login_phone.hint": "11-digit phone number",
    "item.learning_enabled": "Learn from my typing",
    "item.learning_enabled.sub": "Frequent words rise in the list",
    "item.learning_enabled.tip": "Nothing leaves this computer",
    "group.privacy": "Privacy",
    "group.privacy.tip": "What is kept and where",
    "group.privacy.sub": "never read by make_row_with_label",
    "item.group.privacy": "never read either"
  })");
  return table;
}

inline const UiStringTable& rtl_table() {
  static const UiStringTable table = parse_ui_string_table("ug", R"({
    "_native": "ئۇيغۇرچە",
    "_rtl": true,
    "sec.welcome": "خۇش كەلدىڭىز",
    "item.welcome.step1": "Win+Space نى بېسىڭ",
    "item.welcome.step1.tip": "تىل تاللاڭ",
    "item.welcome.terms": "مۇلازىمەت شەرتلىرى",
    "item.welcome.privacy": "شەخسىيەت سىياسىتى",
    "item.welcome.start": "باشلاش",
    "item.about.licenses": "ئىجازەتنامىلەر",
    "item.about.licenses.tip": "ئوچۇق كود ئىجازەتنامىلىرى"
  })");
  return table;
}

// Only two keys: everything else comes from the default table or shows its key.
inline const UiStringTable& sparse_table() {
  static const UiStringTable table = parse_ui_string_table("xx", R"({
    "sec.welcome": "Bienvenue",
    "item.welcome.step1": "Appuyez sur Win+Espace"
  })");
  return table;
}

inline const UiStringTable& empty_table() {
  static const UiStringTable table = parse_ui_string_table("xx", "{}");
  return table;
}

inline UiTables english() { return {&english_table(), &english_table()}; }
inline UiTables rtl_over_english() { return {&rtl_table(), &english_table()}; }
inline UiTables sparse_over_english() { return {&sparse_table(), &english_table()}; }
// The sparse table with nothing behind it: keys it lacks show as keys.
inline UiTables sparse_alone() { return {&sparse_table(), &empty_table()}; }
// No tables at all: every label is its key, every optional text empty.
inline UiTables no_tables() { return {}; }

}  // namespace tavn::settings_model::testing
