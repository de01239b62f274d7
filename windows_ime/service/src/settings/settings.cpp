// SPDX-License-Identifier: Apache-2.0
#include "settings/settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <bitset>
#include <type_traits>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_describe.h"

namespace tavn {

#define TAVN_KEY_NAME(key) #key,
const std::array<std::string_view, kSettingsKeyCount> kSettingsKeys = {TAVN_SETTINGS_KEYS(TAVN_KEY_NAME)};
#undef TAVN_KEY_NAME

namespace {

#define TAVN_KEY_COUNT(key) +1
static_assert(0 TAVN_SETTINGS_KEYS(TAVN_KEY_COUNT) == kSettingsKeyCount);
#undef TAVN_KEY_COUNT

// The keys sorted by their bytes with their places, for the lookup of each member read.
struct KeyIndex {
  std::array<std::pair<std::string_view, std::uint8_t>, kSettingsKeyCount> sorted;
  KeyIndex() {
    for (std::size_t i = 0; i < kSettingsKeyCount; ++i) sorted[i] = {kSettingsKeys[i], static_cast<std::uint8_t>(i)};
    std::sort(sorted.begin(), sorted.end());
  }
};

const KeyIndex& key_index() {
  static const KeyIndex index;
  return index;
}

std::string type_error(const JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", json_value_summary(value), expected);
}

template <class E>
concept SettingEnumType = requires { SettingEnum<E>::kNames; };

// A non-negative integer up to max, written without sign, fraction or exponent.
Result<std::uint64_t> read_unsigned(const JsonValue& value, std::uint64_t max, std::string_view type) {
  if (!value.is_number()) return fail(type_error(value, type));
  const auto n = value.as_u64();
  if (!n || *n > max) return fail(fmt::format("invalid value: {}, expected {}", json_value_summary(value), type));
  return *n;
}

Result<void> read_into(bool& field, const JsonValue& value, LogSink&) {
  if (!value.is_bool()) return fail(type_error(value, "a boolean"));
  field = value.boolean;
  return {};
}

Result<void> read_into(std::uint8_t& field, const JsonValue& value, LogSink&) {
  auto n = read_unsigned(value, 0xFF, "u8");
  if (!n) return std::unexpected(std::move(n.error()));
  field = static_cast<std::uint8_t>(*n);
  return {};
}

Result<void> read_into(std::uint32_t& field, const JsonValue& value, LogSink&) {
  auto n = read_unsigned(value, 0xFFFFFFFF, "u32");
  if (!n) return std::unexpected(std::move(n.error()));
  field = static_cast<std::uint32_t>(*n);
  return {};
}

Result<void> read_into(std::string& field, const JsonValue& value, LogSink&) {
  if (!value.is_string()) return fail(type_error(value, "a string"));
  field = value.text;
  return {};
}

Result<void> read_into(std::vector<std::string>& field, const JsonValue& value, LogSink&) {
  if (!value.is_array()) return fail(type_error(value, "an array of strings"));
  std::vector<std::string> texts;
  texts.reserve(value.items.size());
  for (std::size_t i = 0; i < value.items.size(); ++i) {
    const JsonValue& item = value.items[i];
    if (!item.is_string()) return fail(fmt::format("element {}: {}", i, type_error(item, "a string")));
    texts.push_back(item.text);
  }
  field = std::move(texts);
  return {};
}

template <SettingEnumType E>
Result<void> read_into(E& field, const JsonValue& value, LogSink& log) {
  auto read = read_setting_enum<E>(value, log);
  if (!read) return std::unexpected(std::move(read.error()));
  field = *read;
  return {};
}

template <class T, class Reader>
Result<void> read_with(T& field, const JsonValue& value, Reader reader) {
  auto read = reader(value);
  if (!read) return std::unexpected(std::move(read.error()));
  field = std::move(*read);
  return {};
}

Result<void> read_into(Recall& field, const JsonValue& value, LogSink&) { return read_with(field, value, read_recall); }

Result<void> read_into(std::optional<StatusBarPosition>& field, const JsonValue& value, LogSink&) {
  return read_with(field, value, read_status_bar_position);
}

Result<void> read_into(Shortcuts& field, const JsonValue& value, LogSink&) {
  return read_with(field, value, read_shortcuts);
}

using FieldReader = Result<void> (*)(Settings&, const JsonValue&, LogSink&);

#define TAVN_KEY_READER(key) \
  +[](Settings& s, const JsonValue& v, LogSink& log) -> Result<void> { return read_into(s.key, v, log); },
constexpr FieldReader kFieldReaders[kSettingsKeyCount] = {TAVN_SETTINGS_KEYS(TAVN_KEY_READER)};
#undef TAVN_KEY_READER

Result<void> read_field(Settings& settings, std::size_t index, const JsonValue& value, LogSink& log) {
  auto read = kFieldReaders[index](settings, value, log);
  if (!read) return fail(fmt::format("{}: {}", kSettingsKeys[index], read.error()));
  return {};
}

void trim_in_place(std::string& text) {
  const std::string_view trimmed = trim_unicode_white_space(text);
  if (trimmed.size() == text.size()) return;
  text = std::string(trimmed);
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

template <class T>
T clamped(T value, T low, T high) {
  return std::min(std::max(value, low), high);
}

}  // namespace

std::optional<std::size_t> settings_key_id(std::string_view key) {
  const auto& sorted = key_index().sorted;
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), key,
                                   [](const auto& entry, std::string_view k) { return entry.first < k; });
  if (it == sorted.end() || it->first != key) return std::nullopt;
  return std::size_t{it->second} + 1;
}

Result<Settings> settings_text_visit_map(const std::vector<JsonMember>& members, LogSink& log) {
  Settings settings;
  std::bitset<kSettingsKeyCount> seen;
  std::size_t next = 0;  // the writer keeps the record's order, so the next key is tried first
  for (const JsonMember& member : members) {
    std::size_t index = next;
    if (index >= kSettingsKeyCount || kSettingsKeys[index] != member.key) {
      const auto id = settings_key_id(member.key);
      if (!id) continue;  // a key of another version or program: skipped
      index = *id - 1;
    }
    next = index + 1;
    if (seen[index]) return fail(fmt::format("duplicate field `{}`", kSettingsKeys[index]));
    seen[index] = true;
    if (auto read = read_field(settings, index, member.value, log); !read) return std::unexpected(std::move(read.error()));
  }
  return settings;
}

Result<Settings> settings_visit_map(const std::vector<JsonMember>& members, LogSink& log) {
  std::vector<SettingsMemberView> views;
  views.reserve(members.size());
  for (const JsonMember& member : members) views.push_back({member.key, &member.value});
  return settings_visit_members(std::move(views), log);
}

Result<Settings> settings_visit_members(std::vector<SettingsMemberView> members, LogSink& log) {
  // Byte order of the names, a repeat after the member it repeats: the fault and the warnings come
  // in the order the backup form is written in.
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
  Settings settings;
  std::optional<std::size_t> previous;
  for (const SettingsMemberView& member : members) {
    const auto id = settings_key_id(member.key);
    if (!id) continue;
    const std::size_t index = *id - 1;
    if (previous == index) return fail(fmt::format("duplicate field `{}`", kSettingsKeys[index]));
    previous = index;
    if (auto read = read_field(settings, index, *member.value, log); !read) return std::unexpected(std::move(read.error()));
  }
  return settings;
}

Result<Settings> settings_text_visit_seq(const std::vector<JsonValue>& items, LogSink& log) {
  if (items.size() > kSettingsKeyCount) {
    return fail(fmt::format("invalid length {}, expected struct Settings with at most {} elements", items.size(),
                            kSettingsKeyCount));
  }
  Settings settings;
  for (std::size_t index = 0; index < items.size(); ++index) {
    if (auto read = read_field(settings, index, items[index], log); !read) return std::unexpected(std::move(read.error()));
  }
  return settings;
}

Result<Settings> read_settings_text(std::string_view text, LogSink& log) {
  auto parsed = parse_json(text);
  if (!parsed) return fail(describe_json_error(parsed.error(), text));
  if (parsed->is_object()) return settings_text_visit_map(parsed->members, log);
  if (parsed->is_array()) return settings_text_visit_seq(parsed->items, log);
  return fail(type_error(*parsed, "struct Settings"));
}

bool api_base_url_acceptable(std::string_view url) {
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, scheme_end);
  const bool https = equals_ignoring_ascii_case(scheme, "https");
  if (!https && !equals_ignoring_ascii_case(scheme, "http")) return false;
  std::string_view authority = url.substr(scheme_end + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  // Whatever stands before an "@" is user information, not the host.
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = authority.substr(0, close + 1);
    port = authority.substr(close + 1);
  } else if (const std::size_t colon = authority.find(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon);
  }
  if (!port.empty() && (port[0] != ':' || !std::all_of(port.begin() + 1, port.end(), [](char c) {
                          return c >= '0' && c <= '9';
                        }))) {
    return false;
  }
  if (host.empty() || host == "[]") return false;
  for (char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F || c == '\\') return false;
  }
  if (https) return true;
  return host == "127.0.0.1" || host == "[::1]" || equals_ignoring_ascii_case(host, "localhost");
}

void normalize_settings(Settings& s) {
  if (s.input_language != "zh" && s.input_language != "mn_cyrl" && s.input_language != "mvf") s.input_language = "zh";
  if (s.ui_language == UiLanguage::Bo || s.ui_language == UiLanguage::Ug || s.ui_language == UiLanguage::KkArab) {
    s.ui_language = UiLanguage::System;
  }
  {
    const std::string_view voice = trim_unicode_white_space(s.voice_language);
    if (voice == "bo" || voice == "ug" || voice == "kk_arab") s.voice_language.clear();
  }
  s.panel_padding = clamped<std::uint8_t>(s.panel_padding, 4, 20);
  s.panel_corner_radius = std::min<std::uint8_t>(s.panel_corner_radius, 16);
  s.win_font_size = clamped<std::uint8_t>(s.win_font_size, 12, 32);
  if (s.clipboard_limit != 20 && s.clipboard_limit != 50 && s.clipboard_limit != 100) {
    s.clipboard_limit = s.clipboard_limit < 21 ? 20 : s.clipboard_limit < 51 ? 50 : 100;
  }
  s.key_sound_volume = clamped<std::uint8_t>(s.key_sound_volume, 10, 100);
  s.zh_fuzzy_mask &= 2047;
  trim_in_place(s.voice_mic_id);

  // Blanks between trailing slashes ("x/ /") would be left at the end by one trim and one strip of
  // slashes: both go on until neither finds anything.
  for (std::size_t before = std::string::npos; before != s.api_base_url.size();) {
    before = s.api_base_url.size();
    trim_in_place(s.api_base_url);
    while (!s.api_base_url.empty() && s.api_base_url.back() == '/') s.api_base_url.pop_back();
  }
  // The access token goes to this base: anything but https (or http to this computer) is refused.
  if (s.api_base_url.empty() || !api_base_url_acceptable(s.api_base_url)) s.api_base_url = kDefaultApiBaseUrl;

  {
    std::vector<std::string>& apps = s.win_english_apps;
    for (std::string& app : apps) {
      trim_in_place(app);
      for (char& c : app) c = ascii_lower(c);
    }
    std::erase_if(apps, [](const std::string& app) { return app.empty(); });
    std::sort(apps.begin(), apps.end());
    apps.erase(std::unique(apps.begin(), apps.end()), apps.end());
  }
  {
    std::vector<std::string> kept;
    for (const std::string& entry : s.offline_ai_languages) {
      const std::string_view language = trim_unicode_white_space(entry);
      if ((language == "mvf" || language == "mn_cyrl") && std::find(kept.begin(), kept.end(), language) == kept.end()) {
        kept.emplace_back(language);
      }
    }
    s.offline_ai_languages = std::move(kept);
  }
  repair_shortcuts(s.shortcuts);
}

}  // namespace tavn
