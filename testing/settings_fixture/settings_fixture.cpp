// SPDX-License-Identifier: Apache-2.0
#include "settings_fixture/settings_fixture.h"

namespace tavn::testdata {

// The text form of the record that full_settings_record() builds. The two are kept in step by
// hand: a setting added, renamed or given another value here needs the same change there, and the
// keys stand in the order of the assignments to make that easy to compare.
std::string full_settings_json() {
  // The raw string starts at the brace and ends with one newline after the closing brace. Both
  // count in a byte-for-byte comparison, as do the two-space indent and the key order.
  return R"({
  "input_language": "mvf",
  "learning_enabled": false,
  "incognito": true,
  "bo_auto_tsheg": false,
  "bo_space_tsheg": true,
  "ug_auto_hamza": false,
  "bo_layout": "sambhota",
  "mongolian_encoding_mode": "menksoft",
  "space_select_mode": "off",
  "auto_space_mixed": false,
  "recall": {
    "typo_correction": false,
    "morph": true,
    "abbrev": false,
    "translit_fuzzy": true,
    "num_assoc": false,
    "phrase_assoc": true
  },
  "phrase_in_complete": true,
  "zh_punct_chinese": false,
  "zh_traditional_output": true,
  "zh_fuzzy_mask": 1365,
  "zh_fullwidth_ascii": true,
  "zh_space_latin": false,
  "zh_space_digit": false,
  "double_space_period": false,
  "correction_mark": false,
  "win_font_size": 24,
  "panel_padding": 12,
  "panel_corner_radius": 0,
  "win_page_punct": false,
  "zh_punct_ctrl_period": false,
  "status_bar": false,
  "status_bar_origin": [-120, 840],
  "win_switch_hud": false,
  "candidate_layout": "vertical",
  "theme": "dark",
  "skin": "berry_bubble",
  "app_theme": "pine",
  "backdrop": "garden",
  "key_sound": true,
  "key_sound_volume": 35,
  "clipboard_enabled": true,
  "clipboard_limit": 100,
  "phrase_enabled": false,
  "phrase_recent_first": false,
  "phrase_presets_seeded": [
    "zh",
    "mvf",
    "mn_cyrl"
  ],
  "hotwords_enabled": false,
  "ai_enabled": false,
  "api_base_url": "https://api.example.com/v2",
  "voice_language": "mn_cyrl",
  "voice_mic_id": "{0.0.1.00000000}.{6b1c3f0e-77a4-4cf5-8a1d-2c5e9b3a7f10}",
  "voice_ai_polish": true,
  "voice_punct_mode": "native",
  "voice_strip_trailing_punct": true,
  "voice_digits_to_arabic": true,
  "tibetan_dialect": "kb",
  "offline_ai_enabled": true,
  "offline_ai_languages": [
    "mn_cyrl",
    "mvf"
  ],
  "game_mode": false,
  "auto_numbering": false,
  "pair_complete": false,
  "symbol_autoconvert": false,
  "zh_slash_comma": false,
  "emoji_suggest": false,
  "zh_mixed_english": false,
  "offline_mode": true,
  "update_auto_check": false,
  "onboarding_done": true,
  "sync_clipboard": true,
  "sync_phrases": false,
  "sync_lexicon": false,
  "auto_backup": true,
  "backup_restore_merge": false,
  "backup_restore_lexicon": false,
  "backup_restore_settings": false,
  "backup_restore_phrases": false,
  "win_english_apps": [
    "code.exe",
    "putty.exe",
    "windowsterminal.exe"
  ],
  "ui_language": "mn_cyrl",
  "emoji_panel": false,
  "latin_switch_key": "ctrl_space",
  "latin_switch_commits_composing": false,
  "shortcuts": {
    "toggle_lang": "Alt+Space",
    "emoji": "Ctrl+Alt+E",
    "clipboard": "Off",
    "voice": "Ctrl+Shift+F9",
    "ocr": "Ctrl+Alt+O",
    "ai": "Ctrl+`",
    "zh_trad": "Ctrl+Alt+F",
    "fullwidth": "Off",
    "punct": "Ctrl+Alt+PageUp",
    "translate": "Alt+F2",
    "phrases": "Ctrl+Alt+1"
  }
}
)";
}

// Starts from a default Settings and sets the fields one by one, so a field without a line here
// keeps its default and would not be matched to the text above.
Settings full_settings_record() {
  Settings s;
  s.input_language = "mvf";
  s.learning_enabled = false;
  s.incognito = true;
  s.bo_auto_tsheg = false;
  s.bo_space_tsheg = true;
  s.ug_auto_hamza = false;
  // Choices written as lower-case words in the JSON are enum values here: "sambhota" is
  // BoLayout::Sambhota.
  s.bo_layout = BoLayout::Sambhota;
  s.mongolian_encoding_mode = MongolianEncodingMode::Menksoft;
  s.space_select_mode = SpaceSelectMode::Off;
  s.auto_space_mixed = false;
  // Filled by position: typo_correction, morph, abbrev, translit_fuzzy, num_assoc, phrase_assoc.
  // Reordering the members of Recall would still compile but change the meaning; as the values
  // alternate, a shift by one place turns each into its opposite.
  s.recall = Recall{false, true, false, true, false, true};
  s.phrase_in_complete = true;
  s.zh_punct_chinese = false;
  s.zh_traditional_output = true;
  // 1365 is 0x555, the even bits 0 to 10 set and the odd ones between them clear, so a lost or
  // shifted bit changes the number.
  s.zh_fuzzy_mask = 1365;
  s.zh_fullwidth_ascii = true;
  s.zh_space_latin = false;
  s.zh_space_digit = false;
  s.double_space_period = false;
  s.correction_mark = false;
  s.win_font_size = 24;
  s.panel_padding = 12;
  // Zero is a real value here and has to stay apart from a missing key.
  s.panel_corner_radius = 0;
  s.win_page_punct = false;
  s.zh_punct_ctrl_period = false;
  s.status_bar = false;
  // The JSON holds this as a two-element array, matched by position: first -120, then 840. The
  // first is negative, so the sign has to survive reading and writing.
  s.status_bar_origin = StatusBarPosition{-120, 840};
  s.win_switch_hud = false;
  s.candidate_layout = CandidateOrientation::Vertical;
  s.theme = ThemeMode::Dark;
  s.skin = Skin::BerryBubble;
  s.app_theme = AppTheme::Pine;
  s.backdrop = Backdrop::Garden;
  s.key_sound = true;
  s.key_sound_volume = 35;
  s.clipboard_enabled = true;
  s.clipboard_limit = 100;
  s.phrase_enabled = false;
  s.phrase_recent_first = false;
  // Listed in the same order as the JSON array, as are the other lists below.
  s.phrase_presets_seeded = {"zh", "mvf", "mn_cyrl"};
  s.hotwords_enabled = false;
  s.ai_enabled = false;
  s.api_base_url = "https://api.example.com/v2";
  // A plain string here, while ui_language further down has the same code "mn_cyrl" as an enum
  // value.
  s.voice_language = "mn_cyrl";
  s.voice_mic_id = "{0.0.1.00000000}.{6b1c3f0e-77a4-4cf5-8a1d-2c5e9b3a7f10}";
  s.voice_ai_polish = true;
  s.voice_punct_mode = VoicePunctMode::Native;
  s.voice_strip_trailing_punct = true;
  s.voice_digits_to_arabic = true;
  s.tibetan_dialect = TibetanDialect::Kb;
  s.offline_ai_enabled = true;
  s.offline_ai_languages = {"mn_cyrl", "mvf"};
  s.game_mode = false;
  s.auto_numbering = false;
  s.pair_complete = false;
  s.symbol_autoconvert = false;
  s.zh_slash_comma = false;
  s.emoji_suggest = false;
  s.zh_mixed_english = false;
  s.offline_mode = true;
  s.update_auto_check = false;
  s.onboarding_done = true;
  s.sync_clipboard = true;
  s.sync_phrases = false;
  s.sync_lexicon = false;
  s.auto_backup = true;
  s.backup_restore_merge = false;
  s.backup_restore_lexicon = false;
  s.backup_restore_settings = false;
  s.backup_restore_phrases = false;
  s.win_english_apps = {"code.exe", "putty.exe", "windowsterminal.exe"};
  s.ui_language = UiLanguage::MnCyrl;
  s.emoji_panel = false;
  s.latin_switch_key = LatinSwitchKey::CtrlSpace;
  s.latin_switch_commits_composing = false;
  // Each shortcut is a key code followed by its modifier bits. The codes are Windows virtual-key
  // codes: 0x20 is the space bar, so this pair is "Alt+Space".
  s.shortcuts.toggle_lang = {0x20, kShortcutAlt};
  // Letter keys use the code of the capital letter, 0x45 for E, and several modifiers are joined
  // with a bitwise or.
  s.shortcuts.emoji = {0x45, kShortcutCtrl | kShortcutAlt};
  // The text "Off" stands for no shortcut and has its own value instead of a key and modifier
  // pair.
  s.shortcuts.clipboard = Shortcut::off();
  // Function keys count up from 0x70 for F1, so F9 is 0x78, and F2 in translate below is 0x71.
  s.shortcuts.voice = {0x78, kShortcutCtrl | kShortcutShift};
  s.shortcuts.ocr = {0x4F, kShortcutCtrl | kShortcutAlt};
  // The backquote is given by its key, 0xC0 on a US layout, and not by its character code 0x60.
  s.shortcuts.ai = {0xC0, kShortcutCtrl};
  s.shortcuts.zh_trad = {0x46, kShortcutCtrl | kShortcutAlt};
  s.shortcuts.fullwidth = Shortcut::off();
  // 0x21 is the Page Up key here, although the same number is "!" as a character.
  s.shortcuts.punct = {0x21, kShortcutCtrl | kShortcutAlt};
  s.shortcuts.translate = {0x71, kShortcutAlt};
  // Digit keys of the main row share their character codes, so "1" is 0x31.
  s.shortcuts.phrases = {0x31, kShortcutCtrl | kShortcutAlt};
  return s;
}

}  // namespace tavn::testdata
