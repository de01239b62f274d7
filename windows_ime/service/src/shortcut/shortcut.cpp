// SPDX-License-Identifier: Apache-2.0
#include "shortcut/shortcut.h"

#include <fmt/format.h>

#include <bitset>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_describe.h"

namespace tavn {

namespace {

struct NamedKey {
  std::uint32_t code;
  std::string_view name;
};

constexpr NamedKey kNamedKeys[] = {
    {0x20, "Space"}, {0x09, "Tab"}, {0x0D, "Enter"}, {0x1B, "Esc"},     {0x2E, "Delete"},
    {0x2D, "Insert"}, {0x24, "Home"}, {0x23, "End"}, {0x21, "PageUp"}, {0x22, "PageDown"},
};

constexpr std::uint32_t kKeyTab = 0x09;
constexpr std::uint32_t kKeyEsc = 0x1B;
constexpr std::uint32_t kKeyDelete = 0x2E;
constexpr std::uint32_t kKeyF1 = 0x70;
constexpr std::uint32_t kKeyF4 = 0x73;
constexpr std::uint32_t kKeyGrave = 0xC0;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// The key of one lower-cased token, or nothing when it names none.
std::optional<std::uint32_t> key_of_token(std::string_view token) {
  for (const NamedKey& named : kNamedKeys) {
    if (equals_ignoring_ascii_case(token, named.name)) return named.code;
  }
  if (token == "`" || token == "grave") return kKeyGrave;
  if (token.size() >= 2 && token[0] == 'f') {
    std::string_view digits = token.substr(1);
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
    }
    while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
    if (digits.size() > 2) return std::nullopt;
    const unsigned n = digits.size() == 1 ? unsigned(digits[0] - '0') : unsigned(digits[0] - '0') * 10 + (digits[1] - '0');
    if (n < 1 || n > 12) return std::nullopt;
    return kKeyF1 + (n - 1);
  }
  if (token.size() == 1) {
    const char c = token[0];
    if (c >= 'a' && c <= 'z') return static_cast<std::uint32_t>(c - 'a' + 'A');
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> modifier_of_token(std::string_view token) {
  if (token == "ctrl" || token == "control") return kShortcutCtrl;
  if (token == "alt") return kShortcutAlt;
  if (token == "shift") return kShortcutShift;
  if (token == "win" || token == "meta" || token == "super") return kShortcutWin;
  return std::nullopt;
}

// The key is a modifier key itself, or no key.
bool is_modifier_or_no_key(std::uint32_t key) {
  return key == 0x00 || key == 0x10 || key == 0x11 || key == 0x12 || key == 0x5B || key == 0x5C ||
         (key >= 0xA0 && key <= 0xA5);
}

std::string type_error(const JsonValue& value, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", json_value_summary(value), expected);
}

// A member's value: a text read as a hot key; one that is none becomes key 0 for the repair.
Result<Shortcut> read_member(const JsonValue& value, std::string_view action) {
  if (!value.is_string()) return fail(fmt::format("field `{}`: {}", action, type_error(value, "a string")));
  return parse_shortcut(value.text).value_or(Shortcut{});
}

}  // namespace

Shortcut& Shortcuts::at(std::size_t action) {
  Shortcut* members[] = {&toggle_lang, &emoji, &clipboard, &voice,     &ocr,    &ai,
                         &zh_trad,     &fullwidth, &punct, &translate, &phrases};
  return *members[action];
}

const Shortcut& Shortcuts::at(std::size_t action) const { return const_cast<Shortcuts&>(*this).at(action); }

Shortcut default_shortcut(std::size_t action) {
  static const Shortcuts defaults;
  return defaults.at(action);
}

std::string shortcut_text(const Shortcut& shortcut) {
  if (shortcut.is_off()) return "Off";
  std::string text;
  if (shortcut.modifiers & kShortcutCtrl) text += "Ctrl+";
  if (shortcut.modifiers & kShortcutAlt) text += "Alt+";
  if (shortcut.modifiers & kShortcutShift) text += "Shift+";
  if (shortcut.modifiers & kShortcutWin) text += "Win+";
  const std::uint32_t key = shortcut.key;
  for (const NamedKey& named : kNamedKeys) {
    if (named.code == key) return text += named.name;
  }
  if (key >= kKeyF1 && key < kKeyF1 + 12) return text += fmt::format("F{}", key - kKeyF1 + 1);
  if (key == kKeyGrave) return text += '`';
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return text += static_cast<char>(key);
  return text += fmt::format("VK{:02X}", key);
}

std::optional<Shortcut> parse_shortcut(std::string_view text) {
  text = trim_unicode_white_space(text);
  if (equals_ignoring_ascii_case(text, "none") || equals_ignoring_ascii_case(text, "off") || text == "无" ||
      text == "关") {
    return Shortcut::off();
  }
  std::uint32_t modifiers = 0;
  std::optional<std::uint32_t> key;
  while (true) {
    const std::size_t plus = text.find('+');
    const std::string token = ascii_lowered(trim_unicode_white_space(text.substr(0, plus)));
    if (!token.empty()) {
      if (auto modifier = modifier_of_token(token)) {
        modifiers |= *modifier;
      } else if (auto named = key_of_token(token); named && !key) {
        key = named;
      } else {
        return std::nullopt;  // no key of any name, or a second key
      }
    }
    if (plus == std::string_view::npos) break;
    text.remove_prefix(plus + 1);
  }
  if (!key) return std::nullopt;
  return Shortcut{*key, modifiers};
}

Result<Shortcuts> read_shortcuts(const JsonValue& value) {
  Shortcuts shortcuts;
  if (value.is_object()) {
    std::bitset<kShortcutActionCount> seen;
    for (const JsonMember& member : value.members) {
      std::size_t action = 0;
      while (action < kShortcutActionCount && kShortcutActions[action] != member.key) ++action;
      if (action == kShortcutActionCount) continue;  // not an action: skipped
      if (seen[action]) return fail(fmt::format("duplicate field `{}`", kShortcutActions[action]));
      seen[action] = true;
      auto shortcut = read_member(member.value, kShortcutActions[action]);
      if (!shortcut) return std::unexpected(std::move(shortcut.error()));
      shortcuts.at(action) = *shortcut;
    }
    return shortcuts;
  }
  if (value.is_array()) {
    if (value.items.size() > kShortcutActionCount) {
      return fail(fmt::format("invalid length {}, expected struct Shortcuts with at most {} elements",
                              value.items.size(), kShortcutActionCount));
    }
    for (std::size_t action = 0; action < value.items.size(); ++action) {
      auto shortcut = read_member(value.items[action], kShortcutActions[action]);
      if (!shortcut) return std::unexpected(std::move(shortcut.error()));
      shortcuts.at(action) = *shortcut;
    }
    return shortcuts;
  }
  return fail(type_error(value, "struct Shortcuts"));
}

Result<Shortcuts> read_shortcuts_value(const JsonValue& value) { return read_shortcuts(value); }

void write_shortcut_member(JsonValue& object, std::string_view action, const Shortcut& shortcut) {
  JsonValue text;
  text.kind = JsonValue::Kind::String;
  text.text = shortcut_text(shortcut);
  object.kind = JsonValue::Kind::Object;
  object.members.push_back(JsonMember{std::string(action), std::move(text)});
}

bool shortcut_registrable(const Shortcut& shortcut) {
  if (shortcut.is_off()) return true;
  const std::uint32_t key = shortcut.key;
  const bool ctrl = shortcut.modifiers & kShortcutCtrl;
  const bool alt = shortcut.modifiers & kShortcutAlt;
  const bool win = shortcut.modifiers & kShortcutWin;
  if (is_modifier_or_no_key(key) || !(ctrl || alt) || win) return false;
  // The system keeps these for itself.
  if (alt && !ctrl && (key == kKeyTab || key == kKeyEsc || key == kKeyF4)) return false;
  if (alt && ctrl && (key == kKeyTab || key == kKeyEsc || key == kKeyF4 || key == kKeyDelete)) return false;
  return true;
}

void repair_shortcuts(Shortcuts& shortcuts) {
  std::array<bool, kShortcutActionCount> usable{};
  for (std::size_t i = 0; i < kShortcutActionCount; ++i) {
    const Shortcut& s = shortcuts.at(i);
    usable[i] = shortcut_registrable(s);
    if (!usable[i] || s.is_off()) continue;
    for (std::size_t j = 0; j < i; ++j) {
      if (usable[j] && shortcuts.at(j) == s) {
        usable[i] = false;
        break;
      }
    }
  }
  // A member that falls back takes its default: whoever holds that default must give it up, which
  // may in turn free another default.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < kShortcutActionCount; ++i) {
      if (usable[i]) continue;
      const Shortcut fallback = default_shortcut(i);
      for (std::size_t j = 0; j < kShortcutActionCount; ++j) {
        if (usable[j] && shortcuts.at(j) == fallback) {
          usable[j] = false;
          changed = true;
        }
      }
    }
  }
  for (std::size_t i = 0; i < kShortcutActionCount; ++i) {
    if (!usable[i]) shortcuts.at(i) = default_shortcut(i);
  }
}

}  // namespace tavn
