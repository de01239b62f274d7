// SPDX-License-Identifier: Apache-2.0
#include "settings/settings_values.h"

#include <fmt/format.h>

#include <bitset>
#include <limits>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_describe.h"

namespace tavn {

namespace {

std::string type_error(const JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", json_value_summary(value), expected);
}

std::string name_list(std::span<const std::string_view> names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += '"';
    out += names[i];
    out += '"';
  }
  return out;
}

std::optional<std::size_t> index_of(std::string_view text, std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return i;
  }
  return std::nullopt;
}


}  // namespace

TibetanDialect parse_tibetan_dialect(std::string_view text) {
  std::string folded(trim_unicode_white_space(text));
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (folded == "ad") return TibetanDialect::Ad;
  if (folded == "kb") return TibetanDialect::Kb;
  return TibetanDialect::Wz;
}

UiLanguage parse_ui_language(std::string_view text) {
  if (text == "zh") return UiLanguage::Zh;
  if (text == "en") return UiLanguage::En;
  if (text == "mn_cyrl") return UiLanguage::MnCyrl;
  return UiLanguage::System;
}

LatinSwitchKey parse_latin_switch_key(std::string_view text) {
  if (text == "ctrl_space") return LatinSwitchKey::CtrlSpace;
  if (text == "off") return LatinSwitchKey::Off;
  return LatinSwitchKey::Shift;
}

Result<std::size_t> read_enum_index(const JsonValue& value, std::span<const std::string_view> names) {
  if (value.is_string()) {
    if (auto index = index_of(value.text, names)) return *index;
    return fail(unknown_variant_message(value.text, names));
  }
  if (value.is_object() && value.members.size() == 1) {
    const JsonMember& only = value.members.front();
    const auto index = index_of(only.key, names);
    if (!index) return fail(unknown_variant_message(only.key, names));
    if (!only.value.is_null()) {
      return fail(fmt::format("invalid type: {}, expected null for unit variant \"{}\"",
                              json_value_summary(only.value), names[*index]));
    }
    return *index;
  }
  if (value.is_object()) {
    return fail(fmt::format("invalid value: object of {} members, expected one of {} or an object of one of them",
                            value.members.size(), name_list(names)));
  }
  return fail(type_error(value, "a string or an object of one member"));
}

template <class E>
Result<E> read_setting_enum(const JsonValue& value, LogSink& log) {
  using Info = SettingEnum<E>;
  if constexpr (Info::kReading == EnumReading::Text) {
    if (!value.is_string()) return fail(type_error(value, "a string"));
    if constexpr (std::is_same_v<E, TibetanDialect>) {
      return parse_tibetan_dialect(value.text);
    } else if constexpr (std::is_same_v<E, UiLanguage>) {
      return parse_ui_language(value.text);
    } else {
      static_assert(std::is_same_v<E, LatinSwitchKey>);
      return parse_latin_switch_key(value.text);
    }
  } else {
    auto index = read_enum_index(value, Info::kNames);
    if (index) return static_cast<E>(*index);
    if constexpr (Info::kReading == EnumReading::Lenient) {
      log.write(LogLevel::Warn, std::string(kUnusableSettingValueWarning) + index.error());
      return Info::kFallback;
    } else {
      return std::unexpected(std::move(index.error()));
    }
  }
}

template Result<BoLayout> read_setting_enum(const JsonValue&, LogSink&);
template Result<MongolianEncodingMode> read_setting_enum(const JsonValue&, LogSink&);
template Result<SpaceSelectMode> read_setting_enum(const JsonValue&, LogSink&);
template Result<CandidateOrientation> read_setting_enum(const JsonValue&, LogSink&);
template Result<ThemeMode> read_setting_enum(const JsonValue&, LogSink&);
template Result<AppTheme> read_setting_enum(const JsonValue&, LogSink&);
template Result<VoicePunctMode> read_setting_enum(const JsonValue&, LogSink&);
template Result<Skin> read_setting_enum(const JsonValue&, LogSink&);
template Result<Backdrop> read_setting_enum(const JsonValue&, LogSink&);
template Result<TibetanDialect> read_setting_enum(const JsonValue&, LogSink&);
template Result<UiLanguage> read_setting_enum(const JsonValue&, LogSink&);
template Result<LatinSwitchKey> read_setting_enum(const JsonValue&, LogSink&);

Result<Recall> read_recall(const JsonValue& value) {
  Recall recall;
  bool* fields[] = {&recall.typo_correction, &recall.morph,     &recall.abbrev,
                    &recall.translit_fuzzy,  &recall.num_assoc, &recall.phrase_assoc};
  const auto read_field = [&](const JsonValue& field, std::size_t index) -> Result<void> {
    if (!field.is_bool()) return fail(fmt::format("field `{}`: {}", kRecallFields[index], type_error(field, "a boolean")));
    *fields[index] = field.boolean;
    return {};
  };
  if (value.is_object()) {
    std::bitset<kRecallFields.size()> seen;
    for (const JsonMember& member : value.members) {
      const auto index = index_of(member.key, kRecallFields);
      if (!index) continue;
      if (seen[*index]) return fail(fmt::format("duplicate field `{}`", kRecallFields[*index]));
      seen[*index] = true;
      if (auto read = read_field(member.value, *index); !read) return std::unexpected(std::move(read.error()));
    }
    return recall;
  }
  if (value.is_array()) {
    if (value.items.size() > kRecallFields.size()) {
      return fail(fmt::format("invalid length {}, expected struct Recall with at most 6 elements", value.items.size()));
    }
    for (std::size_t i = 0; i < value.items.size(); ++i) {
      if (auto read = read_field(value.items[i], i); !read) return std::unexpected(std::move(read.error()));
    }
    return recall;
  }
  return fail(type_error(value, "struct Recall"));
}

Result<std::optional<StatusBarPosition>> read_status_bar_position(const JsonValue& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_array()) return fail(type_error(value, "null or an array of length 2"));
  if (value.items.size() != 2) {
    return fail(fmt::format("invalid length {}, expected an array of length 2", value.items.size()));
  }
  std::int32_t xy[2];
  for (std::size_t i = 0; i < 2; ++i) {
    const JsonValue& item = value.items[i];
    const auto n = item.is_number() ? item.as_i64() : std::nullopt;
    if (!n || *n < std::numeric_limits<std::int32_t>::min() || *n > std::numeric_limits<std::int32_t>::max()) {
      return fail(item.is_number() ? fmt::format("invalid value: {}, expected i32", json_value_summary(item))
                                   : type_error(item, "i32"));
    }
    xy[i] = static_cast<std::int32_t>(*n);
  }
  return StatusBarPosition{xy[0], xy[1]};
}

std::string unknown_variant_message(std::string_view text, std::span<const std::string_view> names) {
  return fmt::format("unknown variant {}, expected one of {}", json_quoted_for_message(text), name_list(names));
}

}  // namespace tavn
