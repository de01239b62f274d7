// SPDX-License-Identifier: Apache-2.0
#pragma once
// A language's key layout: the text each character key types without modifiers, with Shift and
// with AltGr, read from its JSON resource. Keys are found by scan code first, then by virtual-key
// code.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ime_core/base/result.h"
#include "language/language.h"

namespace tavn {

// One level of a key: nothing, a text, or the Tibetan stacking action.
struct LayoutLevel {
  enum class Kind : std::uint8_t { Absent, Text, Stack };
  Kind kind = Kind::Absent;
  std::string text;  // Kind::Text only; never empty

  bool absent() const { return kind == Kind::Absent; }
  bool is_text() const { return kind == Kind::Text; }
  bool operator==(const LayoutLevel&) const = default;
};

struct LayoutEntry {
  LayoutLevel base;
  LayoutLevel shift;
  LayoutLevel altgr;
  bool caps = false;  // Shift and Caps Lock cancel each other for this key
  bool operator==(const LayoutEntry&) const = default;
};

class KeyLayout {
 public:
  KeyLayout(Language language, bool mirror_ascii_punct) : language_(language), mirror_ascii_punct_(mirror_ascii_punct) {}

  Language language() const { return language_; }
  bool mirror_ascii_punct() const { return mirror_ascii_punct_; }

  // Enters the key in both maps; a later entry for the same codes replaces the earlier one.
  void add(std::uint16_t scan, std::uint32_t vk, LayoutEntry entry);

  const LayoutEntry* by_scan(std::uint32_t scan) const;
  const LayoutEntry* by_vk(std::uint32_t vk) const;
  // By scan code, else by virtual-key code.
  const LayoutEntry* find(std::uint32_t vk, std::uint32_t scan) const;

  std::size_t scan_count() const { return by_scan_.size(); }
  std::size_t vk_count() const { return by_vk_.size(); }

 private:
  Language language_;
  bool mirror_ascii_punct_;
  std::vector<LayoutEntry> entries_;
  std::unordered_map<std::uint16_t, std::size_t> by_scan_;
  std::unordered_map<std::uint32_t, std::size_t> by_vk_;
};

// The level the modifiers choose: Ctrl+Alt without Win the AltGr level; none of Ctrl, Alt and Win
// the Shift level when Shift is held (for a caps key when exactly one of Shift and Caps Lock is
// on) and the base level otherwise, a missing Shift level falling back to base. nullptr for any
// other combination, a key without an entry and a missing level.
const LayoutLevel* layout_level(const KeyLayout& layout, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods);

// The text a key's label shows in the keyboard preview: the entry found by scan code, else by
// virtual key; unshifted its base, shifted its Shift text or, when the entry has no Shift level at
// all, its base. None without an entry, or when the chosen level holds no text.
std::optional<std::string> keymap_label(const KeyLayout& layout, std::uint32_t vk, std::uint32_t scan, bool shifted);

// The error texts of the loader.
inline constexpr std::string_view kLayoutUnreadable = "{} 键位资源解析失败：{}";
inline constexpr std::string_view kLayoutLanguageMismatch = "键位资源语种不符：期望 {}，资源里是 {}";
inline constexpr std::string_view kLayoutUnknownKey = "{} 键位资源含未知键名 {}";
inline constexpr std::string_view kLayoutUnknownAction = "{} 键位资源含未知动作 {}";

// Reads a layout resource for a language; the first fault stops the load.
Result<KeyLayout> load_layout_spec(std::string_view text, Language language);

}  // namespace tavn
