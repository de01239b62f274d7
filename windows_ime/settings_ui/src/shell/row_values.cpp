// SPDX-License-Identifier: Apache-2.0
#include "shell/row_values.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "ime_core/base/utf8.h"
#include "language/language.h"
#include "shell/shortcut_rules.h"

namespace tavn::settings_shell {
namespace {

// The name of a record key, refused by the compiler when the record has no such member.
#define TAVN_RECORD_KEY(key) ((void)&Settings::key, std::string_view(#key))

constexpr std::string_view kWindowRowPrefix = "ux.";
constexpr std::string_view kWindowTextPrefix = "ux.txt.";
constexpr std::string_view kWindowChoicePrefix = "ux.opt.";
// The translation target picker starts on its second language.
constexpr std::string_view kWindowSecondChoiceRow = "ux.opt.tr_dst";
constexpr std::string_view kShortcutPrefix = "key.";
constexpr std::string_view kOfflineLanguagePrefix = "offline_lang.";
constexpr std::string_view kEncodingPrefix = "mvf_encoding.";

constexpr std::string_view kApiBaseUrlKey = TAVN_RECORD_KEY(api_base_url);
constexpr std::string_view kVoiceLanguageKey = TAVN_RECORD_KEY(voice_language);
constexpr std::string_view kVoiceMicKey = TAVN_RECORD_KEY(voice_mic_id);

// Where a value stands in a list of options.
template <class Options, class Value>
std::optional<std::size_t> position_of(const Options& options, const Value& value) {
  const auto found = std::find(options.begin(), options.end(), value);
  if (found == options.end()) return std::nullopt;
  return static_cast<std::size_t>(found - options.begin());
}

// --- switches ---------------------------------------------------------------------------------

struct ToggleRow {
  std::string_view id;
  bool Settings::*member = nullptr;
  bool Recall::*recall = nullptr;  // instead of member, for the "recall." rows
};

#define TAVN_TOGGLE_ROW(key) ToggleRow{TAVN_RECORD_KEY(key), &Settings::key, nullptr}
#define TAVN_RECALL_ROW(key) ToggleRow{"recall." #key, nullptr, &Recall::key}

constexpr std::array kToggleRows = {
    TAVN_TOGGLE_ROW(learning_enabled), TAVN_TOGGLE_ROW(incognito), TAVN_TOGGLE_ROW(bo_auto_tsheg),
    TAVN_TOGGLE_ROW(bo_space_tsheg), TAVN_TOGGLE_ROW(ug_auto_hamza), TAVN_TOGGLE_ROW(auto_space_mixed),
    TAVN_TOGGLE_ROW(phrase_in_complete), TAVN_TOGGLE_ROW(zh_punct_chinese), TAVN_TOGGLE_ROW(zh_traditional_output),
    TAVN_TOGGLE_ROW(zh_fullwidth_ascii), TAVN_TOGGLE_ROW(zh_space_latin), TAVN_TOGGLE_ROW(zh_space_digit),
    TAVN_TOGGLE_ROW(double_space_period), TAVN_TOGGLE_ROW(correction_mark), TAVN_TOGGLE_ROW(win_page_punct),
    TAVN_TOGGLE_ROW(zh_punct_ctrl_period), TAVN_TOGGLE_ROW(status_bar), TAVN_TOGGLE_ROW(win_switch_hud),
    TAVN_TOGGLE_ROW(key_sound), TAVN_TOGGLE_ROW(clipboard_enabled), TAVN_TOGGLE_ROW(phrase_enabled),
    TAVN_TOGGLE_ROW(phrase_recent_first), TAVN_TOGGLE_ROW(hotwords_enabled), TAVN_TOGGLE_ROW(ai_enabled),
    TAVN_TOGGLE_ROW(voice_ai_polish), TAVN_TOGGLE_ROW(voice_strip_trailing_punct),
    TAVN_TOGGLE_ROW(voice_digits_to_arabic), TAVN_TOGGLE_ROW(offline_ai_enabled), TAVN_TOGGLE_ROW(game_mode),
    TAVN_TOGGLE_ROW(auto_numbering), TAVN_TOGGLE_ROW(pair_complete), TAVN_TOGGLE_ROW(symbol_autoconvert),
    TAVN_TOGGLE_ROW(zh_slash_comma), TAVN_TOGGLE_ROW(emoji_suggest), TAVN_TOGGLE_ROW(zh_mixed_english),
    TAVN_TOGGLE_ROW(offline_mode), TAVN_TOGGLE_ROW(update_auto_check), TAVN_TOGGLE_ROW(sync_clipboard),
    TAVN_TOGGLE_ROW(sync_phrases), TAVN_TOGGLE_ROW(sync_lexicon), TAVN_TOGGLE_ROW(auto_backup),
    TAVN_TOGGLE_ROW(backup_restore_merge), TAVN_TOGGLE_ROW(backup_restore_lexicon),
    TAVN_TOGGLE_ROW(backup_restore_settings), TAVN_TOGGLE_ROW(backup_restore_phrases), TAVN_TOGGLE_ROW(emoji_panel),
    TAVN_TOGGLE_ROW(latin_switch_commits_composing), TAVN_RECALL_ROW(typo_correction), TAVN_RECALL_ROW(morph),
    TAVN_RECALL_ROW(abbrev), TAVN_RECALL_ROW(translit_fuzzy), TAVN_RECALL_ROW(num_assoc),
};

bool& toggle_field(Settings& settings, const ToggleRow& row) {
  return row.recall != nullptr ? settings.recall.*row.recall : settings.*row.member;
}

bool toggle_field(const Settings& settings, const ToggleRow& row) {
  return row.recall != nullptr ? settings.recall.*row.recall : settings.*row.member;
}

// --- choices ----------------------------------------------------------------------------------

struct ChoiceRow {
  std::string_view id;
  std::string_view key;
  std::size_t (*read)(const Settings&);
  void (*write)(Settings&, std::size_t index);  // an index past the options stores the row's fallback
};

template <class T>
struct RecordMember;
template <class T>
struct RecordMember<T Settings::*> {
  using type = T;
};

template <auto Member>
std::size_t read_enum(const Settings& settings) {
  return static_cast<std::size_t>(settings.*Member);
}

template <auto Member>
void write_enum(Settings& settings, std::size_t index) {
  using Enum = typename RecordMember<decltype(Member)>::type;
  settings.*Member = index < setting_enum_names<Enum>().size() ? static_cast<Enum>(index) : SettingEnum<Enum>::kFallback;
}

// Only the languages the settings file keeps: bo, ug and kk_arab are the system's choice.
constexpr std::array kUiLanguageOptions = {UiLanguage::System, UiLanguage::Zh, UiLanguage::En, UiLanguage::MnCyrl};

std::size_t read_ui_language(const Settings& settings) {
  return position_of(kUiLanguageOptions, settings.ui_language).value_or(0);
}

void write_ui_language(Settings& settings, std::size_t index) {
  settings.ui_language = index < kUiLanguageOptions.size() ? kUiLanguageOptions[index] : UiLanguage::System;
}

constexpr std::array<std::uint8_t, 3> kClipboardLimits = {20, 50, 100};

std::size_t read_clipboard_limit(const Settings& settings) {
  return position_of(kClipboardLimits, settings.clipboard_limit).value_or(0);
}

void write_clipboard_limit(Settings& settings, std::size_t index) {
  settings.clipboard_limit = index < kClipboardLimits.size() ? kClipboardLimits[index] : kClipboardLimits[0];
}

#define TAVN_ENUM_ROW(id, key) ChoiceRow{id, TAVN_RECORD_KEY(key), &read_enum<&Settings::key>, &write_enum<&Settings::key>}

constexpr std::array kChoiceRows = {
    TAVN_ENUM_ROW("skin", skin),
    TAVN_ENUM_ROW("theme", theme),
    TAVN_ENUM_ROW("app_theme", app_theme),
    TAVN_ENUM_ROW("backdrop", backdrop),
    TAVN_ENUM_ROW("bo_layout", bo_layout),
    TAVN_ENUM_ROW("tibetan_dialect", tibetan_dialect),
    TAVN_ENUM_ROW("latin_switch_key", latin_switch_key),
    TAVN_ENUM_ROW("voice_punct_mode", voice_punct_mode),
    TAVN_ENUM_ROW("space_select_mode", space_select_mode),
    TAVN_ENUM_ROW("win_candidate_layout", candidate_layout),
    TAVN_ENUM_ROW("mongolian_encoding_mode", mongolian_encoding_mode),
    ChoiceRow{"ui_language", TAVN_RECORD_KEY(ui_language), &read_ui_language, &write_ui_language},
    ChoiceRow{"clipboard_limit", TAVN_RECORD_KEY(clipboard_limit), &read_clipboard_limit, &write_clipboard_limit},
};

// The empty text follows the input language.
constexpr std::array kVoiceLanguageOptions = {std::string_view(), language_code(Language::Mvf),
                                              language_code(Language::MnCyrl), language_code(Language::Zh)};

std::size_t read_voice_language(const Settings& settings) {
  return position_of(kVoiceLanguageOptions, settings.voice_language).value_or(0);
}

// --- numbers ----------------------------------------------------------------------------------

struct NumberRow {
  std::string_view id;
  std::int64_t (*read)(const Settings&);
  void (*write)(Settings&, std::int64_t);  // clamped to what the member holds
};

template <auto Member>
std::int64_t read_number(const Settings& settings) {
  return static_cast<std::int64_t>(settings.*Member);
}

template <auto Member>
void write_number(Settings& settings, std::int64_t number) {
  using Field = typename RecordMember<decltype(Member)>::type;
  constexpr auto kMost = static_cast<std::int64_t>(std::numeric_limits<Field>::max());
  settings.*Member = static_cast<Field>(std::clamp<std::int64_t>(number, 0, kMost));
}

#define TAVN_NUMBER_ROW(key) NumberRow{TAVN_RECORD_KEY(key), &read_number<&Settings::key>, &write_number<&Settings::key>}

constexpr std::array kNumberRows = {
    TAVN_NUMBER_ROW(win_font_size), TAVN_NUMBER_ROW(panel_padding), TAVN_NUMBER_ROW(panel_corner_radius),
    TAVN_NUMBER_ROW(key_sound_volume), TAVN_NUMBER_ROW(zh_fuzzy_mask),
};

// --- lookups ----------------------------------------------------------------------------------

template <class Rows>
const typename Rows::value_type* find_row(const Rows& rows, std::string_view id) {
  const auto found = std::find_if(rows.begin(), rows.end(), [id](const auto& row) { return row.id == id; });
  return found == rows.end() ? nullptr : &*found;
}

// The encoding of a "mvf_encoding." row.
std::optional<MongolianEncodingMode> encoding_row(std::string_view row_id) {
  if (!row_id.starts_with(kEncodingPrefix)) return std::nullopt;
  const auto index = position_of(setting_enum_names<MongolianEncodingMode>(), row_id.substr(kEncodingPrefix.size()));
  if (!index) return std::nullopt;
  return static_cast<MongolianEncodingMode>(*index);
}

// The languages whose offline models the voice page offers.
constexpr std::array kOfflineLanguages = {language_code(Language::Mvf), language_code(Language::MnCyrl)};

bool holds_entry(const std::vector<std::string>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

std::string trimmed(std::string_view text) { return std::string(trim_unicode_white_space(text)); }

// --- writers ----------------------------------------------------------------------------------

bool write_shortcut(Settings& settings, std::size_t action, const RowValue& value) {
  std::optional<Shortcut> wanted;
  if (const std::string* text = value.as_text()) {
    wanted = parse_shortcut(*text);
  } else if (const auto on = value.as_toggle()) {
    wanted = *on ? default_shortcut(action) : Shortcut::off();
  }
  if (!wanted || *wanted == settings.shortcuts.at(action)) return false;
  return assign_shortcut(settings.shortcuts, action, wanted->key, wanted->modifiers) == kShortcutStored;
}

bool write_offline_language(Settings& settings, std::string_view code, const RowValue& value) {
  const auto on = value.as_toggle();
  if (!on || !position_of(kOfflineLanguages, code)) return false;
  std::vector<std::string>& languages = settings.offline_ai_languages;
  if (holds_entry(languages, code) == *on) return false;
  if (*on) {
    languages.emplace_back(code);
  } else {
    remove_from_key_list(languages, code);
  }
  normalize_settings(settings);
  return true;
}

bool write_encoding(Settings& settings, MongolianEncodingMode mode, const RowValue& value) {
  // A radio item is only ever ticked; unticking it chooses nothing.
  if (value.as_toggle() != true || settings.mongolian_encoding_mode == mode) return false;
  settings.mongolian_encoding_mode = mode;
  return true;
}

// Stores a value of the row's own kind, untouched by normalisation; false (and nothing stored) for
// any other.
bool store_record_value(Settings& settings, std::string_view row_id, const RowValue& value) {
  if (const ToggleRow* row = find_row(kToggleRows, row_id)) {
    const auto on = value.as_toggle();
    if (!on) return false;
    toggle_field(settings, *row) = *on;
    return true;
  }
  if (const ChoiceRow* row = find_row(kChoiceRows, row_id)) {
    const auto index = value.as_choice();
    if (!index) return false;
    row->write(settings, *index);
    return true;
  }
  if (const NumberRow* row = find_row(kNumberRows, row_id)) {
    const auto number = value.as_number();
    if (!number) return false;
    row->write(settings, *number);
    return true;
  }
  if (row_id == kApiBaseUrlKey) {
    const std::string* text = value.as_text();
    if (text == nullptr) return false;
    settings.api_base_url = trimmed(*text);
    return true;
  }
  if (row_id == kVoiceLanguageKey) {
    if (const std::string* text = value.as_text()) {
      settings.voice_language = trimmed(*text);
      return true;
    }
    const auto index = value.as_choice();
    if (!index || *index >= kVoiceLanguageOptions.size()) return false;
    settings.voice_language = std::string(kVoiceLanguageOptions[*index]);
    return true;
  }
  // The microphones are the voice page's own list; voice_mic_id is never written from a row.
  return false;
}

}  // namespace

std::optional<std::size_t> shortcut_row_action(std::string_view row_id) {
  if (!row_id.starts_with(kShortcutPrefix)) return std::nullopt;
  return position_of(kShortcutActions, row_id.substr(kShortcutPrefix.size()));
}

RowValue settings_row_value(const Settings& settings, std::string_view row_id) {
  if (row_id.starts_with(kWindowTextPrefix)) return RowValue::text({});
  if (row_id == kWindowSecondChoiceRow) return RowValue::choice(1);
  if (row_id.starts_with(kWindowChoicePrefix)) return RowValue::choice(0);
  if (const auto action = shortcut_row_action(row_id)) return RowValue::text(shortcut_text(settings.shortcuts.at(*action)));
  if (row_id.starts_with(kOfflineLanguagePrefix)) {
    return RowValue::toggle(holds_entry(settings.offline_ai_languages, row_id.substr(kOfflineLanguagePrefix.size())));
  }
  if (const auto mode = encoding_row(row_id)) return RowValue::toggle(settings.mongolian_encoding_mode == *mode);
  if (const ToggleRow* row = find_row(kToggleRows, row_id)) return RowValue::toggle(toggle_field(settings, *row));
  if (const ChoiceRow* row = find_row(kChoiceRows, row_id)) return RowValue::choice(row->read(settings));
  if (row_id == kVoiceLanguageKey) return RowValue::choice(read_voice_language(settings));
  if (row_id == kVoiceMicKey) return RowValue::choice(0);
  if (const NumberRow* row = find_row(kNumberRows, row_id)) return RowValue::number(row->read(settings));
  if (row_id == kApiBaseUrlKey) return RowValue::text(settings.api_base_url);
  return RowValue::none();
}

bool apply_settings_row(Settings& settings, std::string_view row_id, const RowValue& value) {
  if (row_id.starts_with(kWindowRowPrefix)) return false;
  if (row_id.starts_with(kShortcutPrefix)) {
    const auto action = shortcut_row_action(row_id);
    return action && write_shortcut(settings, *action, value);
  }
  if (row_id.starts_with(kOfflineLanguagePrefix)) {
    return write_offline_language(settings, row_id.substr(kOfflineLanguagePrefix.size()), value);
  }
  if (const auto mode = encoding_row(row_id)) return write_encoding(settings, *mode, value);

  const Settings before = settings;
  if (!store_record_value(settings, row_id, value)) return false;
  normalize_settings(settings);
  return !(settings == before);
}

void remove_from_key_list(std::vector<std::string>& list, std::string_view text) {
  std::erase_if(list, [text](const std::string& entry) { return entry == text; });
}

std::vector<SettingsRowKey> settings_row_keys() {
  std::vector<SettingsRowKey> rows;
  for (const ToggleRow& row : kToggleRows) {
    rows.push_back({std::string(row.id), row.recall != nullptr ? TAVN_RECORD_KEY(recall) : row.id});
  }
  for (const ChoiceRow& row : kChoiceRows) rows.push_back({std::string(row.id), row.key});
  rows.push_back({std::string(kVoiceLanguageKey), kVoiceLanguageKey});
  rows.push_back({std::string(kVoiceMicKey), kVoiceMicKey});
  for (const NumberRow& row : kNumberRows) rows.push_back({std::string(row.id), row.id});
  rows.push_back({std::string(kApiBaseUrlKey), kApiBaseUrlKey});
  for (std::string_view action : kShortcutActions) {
    rows.push_back({std::string(kShortcutPrefix) + std::string(action), TAVN_RECORD_KEY(shortcuts)});
  }
  for (std::string_view mode : setting_enum_names<MongolianEncodingMode>()) {
    rows.push_back({std::string(kEncodingPrefix) + std::string(mode), TAVN_RECORD_KEY(mongolian_encoding_mode)});
  }
  for (std::string_view code : kOfflineLanguages) {
    rows.push_back({std::string(kOfflineLanguagePrefix) + std::string(code), TAVN_RECORD_KEY(offline_ai_languages)});
  }
  return rows;
}

}  // namespace tavn::settings_shell
