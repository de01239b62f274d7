// SPDX-License-Identifier: Apache-2.0
#pragma once
// The closed sets of values the settings record holds, one byte each holding the value's index,
// written in settings.json by name; the recall options and the status-bar position; and how each
// is read from a JSON value (strictly, leniently with a warning, or as free text with a fallback).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ime_core/base/result.h"
#include "ime_core/json/json.h"
#include "log/log_sink.h"

namespace tavn {

enum class BoLayout : std::uint8_t { Monlam, Sambhota, Microsoft };
enum class MongolianEncodingMode : std::uint8_t { Unicode, Gb2010, Android, Menksoft };
enum class SpaceSelectMode : std::uint8_t { Auto, On, Off };
enum class CandidateOrientation : std::uint8_t { Horizontal, Vertical };
enum class ThemeMode : std::uint8_t { System, Light, Dark };
enum class AppTheme : std::uint8_t { Minimal, Paper, Indigo, Pine };
enum class VoicePunctMode : std::uint8_t { Keep, Strip, Native };
enum class Skin : std::uint8_t {
  Paper, Indigo, Pine, Sand, Minimal, Grassland, Snowland, Tianshan, Desert, Starry, CloudBubble, MintBubble, BerryBubble,
};
enum class Backdrop : std::uint8_t { None, Grassland, Snowland, Tianshan, Desert, Starry, Aurora, Mist, Linen, Tide, Dusk, Garden };
enum class TibetanDialect : std::uint8_t { Wz, Ad, Kb };
enum class UiLanguage : std::uint8_t { System, Zh, En, Bo, MnCyrl, Ug, KkArab };
enum class LatinSwitchKey : std::uint8_t { Shift, CtrlSpace, Off };

// How a value of the type is taken from settings.json.
enum class EnumReading {
  Strict,   // its exact name (or a one-member object of it with null), anything else fails the record
  Lenient,  // the same, but an unusable value warns and takes the fallback
  Text,     // any string, by the type's own text rule; a non-string fails the record
};

template <class E>
struct SettingEnum;

#define TAVN_SETTING_ENUM(TYPE, READING, FALLBACK, ...)                             \
  template <>                                                                       \
  struct SettingEnum<TYPE> {                                                        \
    static constexpr std::string_view kNames[] = {__VA_ARGS__};                     \
    static constexpr EnumReading kReading = EnumReading::READING;                   \
    static constexpr TYPE kFallback = FALLBACK;                                     \
  };

TAVN_SETTING_ENUM(BoLayout, Strict, BoLayout::Monlam, "monlam", "sambhota", "microsoft")
TAVN_SETTING_ENUM(MongolianEncodingMode, Strict, MongolianEncodingMode::Unicode, "unicode", "gb2010", "android",
                  "menksoft")
TAVN_SETTING_ENUM(SpaceSelectMode, Strict, SpaceSelectMode::Auto, "auto", "on", "off")
TAVN_SETTING_ENUM(CandidateOrientation, Strict, CandidateOrientation::Horizontal, "horizontal", "vertical")
TAVN_SETTING_ENUM(ThemeMode, Strict, ThemeMode::System, "system", "light", "dark")
TAVN_SETTING_ENUM(AppTheme, Strict, AppTheme::Minimal, "minimal", "paper", "indigo", "pine")
TAVN_SETTING_ENUM(VoicePunctMode, Strict, VoicePunctMode::Keep, "keep", "strip", "native")
TAVN_SETTING_ENUM(Skin, Lenient, Skin::Paper, "paper", "indigo", "pine", "sand", "minimal", "grassland", "snowland",
                  "tianshan", "desert", "starry", "cloud_bubble", "mint_bubble", "berry_bubble")
TAVN_SETTING_ENUM(Backdrop, Lenient, Backdrop::Grassland, "none", "grassland", "snowland", "tianshan", "desert", "starry",
                  "aurora", "mist", "linen", "tide", "dusk", "garden")
TAVN_SETTING_ENUM(TibetanDialect, Text, TibetanDialect::Wz, "wz", "ad", "kb")
TAVN_SETTING_ENUM(UiLanguage, Text, UiLanguage::System, "system", "zh", "en", "bo", "mn_cyrl", "ug", "kk_arab")
TAVN_SETTING_ENUM(LatinSwitchKey, Text, LatinSwitchKey::Shift, "shift", "ctrl_space", "off")

#undef TAVN_SETTING_ENUM

// The names of a type's values in index order.
template <class E>
constexpr std::span<const std::string_view> setting_enum_names() {
  return SettingEnum<E>::kNames;
}

// The name settings.json holds for a value (every index, also those the reader does not take).
template <class E>
constexpr std::string_view setting_enum_name(E value) {
  return SettingEnum<E>::kNames[static_cast<std::size_t>(value)];
}

// The text rule of the dialect: blanks trimmed, ASCII lower-cased; "ad" and "kb", else wz.
TibetanDialect parse_tibetan_dialect(std::string_view text);
// Exact: "zh", "en", "mn_cyrl", else system (also for "bo", "ug", "kk_arab", which do not persist).
UiLanguage parse_ui_language(std::string_view text);
// Exact: "ctrl_space", "off", else shift.
LatinSwitchKey parse_latin_switch_key(std::string_view text);

// The warning a lenient value logs before it takes its fallback; the JSON fault follows it.
inline constexpr std::string_view kUnusableSettingValueWarning = "设置项取值无法识别，该项按默认值：";

// Index of the name in names when value is that name as a string, or a one-member object of that
// name holding null; otherwise the fault.
Result<std::size_t> read_enum_index(const JsonValue& value, std::span<const std::string_view> names);

// A value of E from a JSON value by E's reading. A lenient type's unusable value writes its
// warning to log and gives the fallback; the error is the fault that fails the whole record.
template <class E>
Result<E> read_setting_enum(const JsonValue& value, LogSink& log);

// Recall options of the candidates; a missing one is on.
struct Recall {
  bool typo_correction = true;
  bool morph = true;
  bool abbrev = true;
  bool translit_fuzzy = true;
  bool num_assoc = true;
  bool phrase_assoc = true;

  friend bool operator==(const Recall&, const Recall&) = default;
};

inline constexpr std::array<std::string_view, 6> kRecallFields = {
    "typo_correction", "morph", "abbrev", "translit_fuzzy", "num_assoc", "phrase_assoc",
};

// An object of the six booleans by name (others skipped, a repeat fails), or an array of them in
// order (at most six); missing ones are true.
Result<Recall> read_recall(const JsonValue& value);

// Where the user dragged the floating status bar.
struct StatusBarPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;

  friend bool operator==(const StatusBarPosition&, const StatusBarPosition&) = default;
};

// null: absent; [x, y] of two integers within the signed 32-bit range: the position.
Result<std::optional<StatusBarPosition>> read_status_bar_position(const JsonValue& value);

// "unknown variant \"x\", expected one of \"a\", \"b\" or \"c\"": the reader's words for a text outside a
// fixed list of names.
std::string unknown_variant_message(std::string_view text, std::span<const std::string_view> names);

}  // namespace tavn
