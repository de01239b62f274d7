// SPDX-License-Identifier: Apache-2.0
#pragma once
// The record of every user setting, kept in settings.json in the data folder: its 76 keys in
// their one order (of the record, of the file and of the positional form), their defaults, the
// reading of a settings object into a record, and the normalisation every record read from a file
// or a backup goes through before anybody sees it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "log/log_sink.h"
#include "settings/settings_values.h"
#include "shortcut/shortcut.h"

namespace tavn {

// Where the maker's service is when settings.json names none (or names no https origin). The
// reserved .invalid name never resolves, so nothing goes anywhere until an installation sets one.
inline constexpr std::string_view kDefaultApiBaseUrl = "https://api.tavntype.invalid";

struct Settings {
  std::string input_language = "zh";
  bool learning_enabled = true;
  bool incognito = false;
  bool bo_auto_tsheg = true;
  bool bo_space_tsheg = false;
  bool ug_auto_hamza = true;
  BoLayout bo_layout = BoLayout::Monlam;
  MongolianEncodingMode mongolian_encoding_mode = MongolianEncodingMode::Unicode;
  SpaceSelectMode space_select_mode = SpaceSelectMode::Auto;
  bool auto_space_mixed = true;
  Recall recall;
  bool phrase_in_complete = false;
  bool zh_punct_chinese = true;
  bool zh_traditional_output = false;
  std::uint32_t zh_fuzzy_mask = 0;
  bool zh_fullwidth_ascii = false;
  bool zh_space_latin = true;
  bool zh_space_digit = true;
  bool double_space_period = true;
  bool correction_mark = true;
  std::uint8_t win_font_size = 18;
  std::uint8_t panel_padding = 10;
  std::uint8_t panel_corner_radius = 8;
  bool win_page_punct = true;
  bool zh_punct_ctrl_period = true;
  bool status_bar = true;
  std::optional<StatusBarPosition> status_bar_origin;
  bool win_switch_hud = true;
  CandidateOrientation candidate_layout = CandidateOrientation::Horizontal;
  ThemeMode theme = ThemeMode::System;
  Skin skin = Skin::Paper;
  AppTheme app_theme = AppTheme::Minimal;
  Backdrop backdrop = Backdrop::Grassland;
  bool key_sound = false;
  std::uint8_t key_sound_volume = 60;
  bool clipboard_enabled = false;
  std::uint8_t clipboard_limit = 20;
  bool phrase_enabled = true;
  bool phrase_recent_first = true;
  std::vector<std::string> phrase_presets_seeded;
  bool hotwords_enabled = true;
  bool ai_enabled = true;
  std::string api_base_url{kDefaultApiBaseUrl};
  std::string voice_language;
  std::string voice_mic_id;
  bool voice_ai_polish = false;
  VoicePunctMode voice_punct_mode = VoicePunctMode::Keep;
  bool voice_strip_trailing_punct = false;
  bool voice_digits_to_arabic = false;
  TibetanDialect tibetan_dialect = TibetanDialect::Wz;
  bool offline_ai_enabled = false;
  std::vector<std::string> offline_ai_languages;
  bool game_mode = true;
  bool auto_numbering = true;
  bool pair_complete = true;
  bool symbol_autoconvert = true;
  bool zh_slash_comma = true;
  bool emoji_suggest = true;
  bool zh_mixed_english = true;
  bool offline_mode = false;
  bool update_auto_check = true;
  bool onboarding_done = false;
  bool sync_clipboard = false;
  bool sync_phrases = true;
  bool sync_lexicon = true;
  bool auto_backup = false;
  bool backup_restore_merge = true;
  bool backup_restore_lexicon = true;
  bool backup_restore_settings = true;
  bool backup_restore_phrases = true;
  std::vector<std::string> win_english_apps;
  UiLanguage ui_language = UiLanguage::System;
  bool emoji_panel = true;
  LatinSwitchKey latin_switch_key = LatinSwitchKey::Shift;
  bool latin_switch_commits_composing = true;
  Shortcuts shortcuts;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// Every key of the record in its order; X(key) once each.
#define TAVN_SETTINGS_KEYS(X)                                                                                     \
  X(input_language) X(learning_enabled) X(incognito) X(bo_auto_tsheg) X(bo_space_tsheg) X(ug_auto_hamza)           \
  X(bo_layout) X(mongolian_encoding_mode) X(space_select_mode) X(auto_space_mixed) X(recall)                       \
  X(phrase_in_complete) X(zh_punct_chinese) X(zh_traditional_output) X(zh_fuzzy_mask) X(zh_fullwidth_ascii)        \
  X(zh_space_latin) X(zh_space_digit) X(double_space_period) X(correction_mark) X(win_font_size) X(panel_padding)  \
  X(panel_corner_radius) X(win_page_punct) X(zh_punct_ctrl_period) X(status_bar) X(status_bar_origin)             \
  X(win_switch_hud) X(candidate_layout) X(theme) X(skin) X(app_theme) X(backdrop) X(key_sound)                     \
  X(key_sound_volume) X(clipboard_enabled) X(clipboard_limit) X(phrase_enabled) X(phrase_recent_first)             \
  X(phrase_presets_seeded) X(hotwords_enabled) X(ai_enabled) X(api_base_url) X(voice_language) X(voice_mic_id)     \
  X(voice_ai_polish) X(voice_punct_mode) X(voice_strip_trailing_punct) X(voice_digits_to_arabic)                   \
  X(tibetan_dialect) X(offline_ai_enabled) X(offline_ai_languages) X(game_mode) X(auto_numbering)                  \
  X(pair_complete) X(symbol_autoconvert) X(zh_slash_comma) X(emoji_suggest) X(zh_mixed_english) X(offline_mode)    \
  X(update_auto_check) X(onboarding_done) X(sync_clipboard) X(sync_phrases) X(sync_lexicon) X(auto_backup)         \
  X(backup_restore_merge) X(backup_restore_lexicon) X(backup_restore_settings) X(backup_restore_phrases)           \
  X(win_english_apps) X(ui_language) X(emoji_panel) X(latin_switch_key) X(latin_switch_commits_composing)          \
  X(shortcuts)

inline constexpr std::size_t kSettingsKeyCount = 76;

// The keys in the record's order.
extern const std::array<std::string_view, kSettingsKeyCount> kSettingsKeys;

// The key's place in the record, 1 to 76; nothing for a key the record does not have. Exact and
// case-sensitive.
std::optional<std::size_t> settings_key_id(std::string_view key);

// A record from the members of settings.json's top-level object, in file order: unknown keys are
// skipped, a known key given twice fails, missing keys keep their defaults. The values are not
// normalised yet. Warnings of lenient values go to log. The error describes the fault.
Result<Settings> settings_text_visit_map(const std::vector<JsonMember>& members, LogSink& log);

// A member of a value tree, borrowed: the tree is read where it is, never copied.
struct SettingsMemberView {
  std::string_view key;
  const JsonValue* value = nullptr;
};

// A record from the members of a JSON value tree (a backup's settings), visited in byte order of
// their names with the same per-key readers: unknown keys are dropped, missing keys keep their
// defaults, a key given twice fails. Not normalised. The error carries no line or column.
Result<Settings> settings_visit_map(const std::vector<JsonMember>& members, LogSink& log);
Result<Settings> settings_visit_members(std::vector<SettingsMemberView> members, LogSink& log);

// A record from the positional form: the values of the keys in their order, at most 76; keys
// past the end keep their defaults.
Result<Settings> settings_text_visit_seq(const std::vector<JsonValue>& items, LogSink& log);

// A record from the whole text of settings.json: one object (or array, the positional form) with
// only JSON white space around it. Not normalised. The error describes the fault, with its line
// and column where the text's syntax is at fault.
Result<Settings> read_settings_text(std::string_view text, LogSink& log);

// Brings every value within what its readers can rely on: languages the input method has, sizes
// within their ranges, texts trimmed, lists sorted or cleaned, an https base for the service, and
// repaired shortcuts. Never fails and never logs.
void normalize_settings(Settings& settings);

// Whether a base URL may carry the access token: https with a host, or plain http to this computer
// (127.0.0.1, ::1, localhost) for test servers.
bool api_base_url_acceptable(std::string_view url);

}  // namespace tavn
