// SPDX-License-Identifier: Apache-2.0
#include "keymap/key_layout.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <utility>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json_describe.h"
#include "ime_core/json/json_record.h"
#include "keymap/key_codes.h"
#include "keymap/key_names.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

constexpr JsonRecordField kSpecFields[] = {
    {"language"}, {"keys"}, {"mirror_ascii_punct", false}, {"version", false}, {"note", false}};
constexpr JsonRecordField kKeyFields[] = {{"base", false}, {"shift", false}, {"altgr", false}, {"action", false}};

// A key as the resource gives it, before its name and action are checked.
struct KeySpec {
  std::string_view name;
  std::array<std::optional<std::string_view>, 3> levels;  // base, shift, altgr
  std::optional<std::string_view> action;
};

struct LayoutSpec {
  std::string_view language;
  std::vector<KeySpec> keys;
  bool mirror_ascii_punct = false;
};

// Reading faults carry where they were found, as the JSON reader's own do.
class ResourceReader {
 public:
  explicit ResourceReader(std::string_view text) : text_(text) {}

  Result<LayoutSpec> read(const JsonValue& root) const {
    std::array<const JsonValue*, std::size(kSpecFields)> f{};
    if (auto fields = record(root, kSpecFields, "LayoutSpec", f); !fields) return std::unexpected(fields.error());
    LayoutSpec resource;
    auto language = string(*f[0]);
    if (!language) return std::unexpected(language.error());
    resource.language = *language;
    if (f[2] != nullptr) {
      if (!f[2]->is_bool()) return fault(json_type_fault(*f[2], "a boolean"), *f[2]);
      resource.mirror_ascii_punct = f[2]->boolean;
    }
    if (f[3] != nullptr && !f[3]->is_null()) {
      const std::optional<std::uint64_t> version = f[3]->is_number() ? f[3]->as_u64() : std::nullopt;
      if (!f[3]->is_number()) return fault(json_type_fault(*f[3], "u32"), *f[3]);
      if (!version || *version > 0xFFFFFFFFu) {
        return fault(fmt::format("invalid value: {}, expected u32", json_value_summary(*f[3])), *f[3]);
      }
    }
    if (f[4] != nullptr && !f[4]->is_null() && !f[4]->is_string()) return fault(json_type_fault(*f[4], "a string"), *f[4]);
    auto keys = key_specs(*f[1]);
    if (!keys) return std::unexpected(keys.error());
    resource.keys = std::move(*keys);
    return resource;
  }

 private:
  Result<std::vector<KeySpec>> key_specs(const JsonValue& value) const {
    if (!value.is_object()) return fault(json_type_fault(value, "a map"), value);
    std::vector<KeySpec> keys;
    keys.reserve(value.members.size());
    for (std::size_t i = 0; i < value.members.size(); ++i) {
      const JsonMember& member = value.members[i];
      for (std::size_t j = 0; j < i; ++j) {
        if (value.members[j].key == member.key) {
          return fault(fmt::format("duplicate field `{}`", member.key), member.value);
        }
      }
      std::array<const JsonValue*, std::size(kKeyFields)> f{};
      if (auto fields = record(member.value, kKeyFields, "KeySpec", f); !fields) return std::unexpected(fields.error());
      KeySpec key{member.key, {}, {}};
      for (std::size_t level = 0; level < 3; ++level) {
        auto text = optional_string(f[level]);
        if (!text) return std::unexpected(text.error());
        key.levels[level] = *text;
      }
      auto action = optional_string(f[3]);
      if (!action) return std::unexpected(action.error());
      key.action = *action;
      keys.push_back(key);
    }
    return keys;
  }

  template <std::size_t N>
  Result<void> record(const JsonValue& value, const JsonRecordField (&fields)[N], std::string_view name,
                      std::array<const JsonValue*, N>& out) const {
    if (auto read = read_json_record(value, fields, name, out); !read) {
      return std::unexpected(positioned(read.error().message, read.error().offset));
    }
    return {};
  }

  Result<std::string_view> string(const JsonValue& value) const {
    if (!value.is_string()) return fault(json_type_fault(value, "a string"), value);
    return std::string_view(value.text);
  }

  Result<std::optional<std::string_view>> optional_string(const JsonValue* value) const {
    if (value == nullptr || value->is_null()) return std::optional<std::string_view>();
    auto text = string(*value);
    if (!text) return std::unexpected(text.error());
    return std::optional<std::string_view>(*text);
  }

  std::string positioned(std::string_view message, std::size_t offset) const {
    const JsonPosition at = json_position(text_, offset);
    return fmt::format("{} at line {} column {}", message, at.line, at.column);
  }

  std::unexpected<std::string> fault(std::string_view message, const JsonValue& value) const {
    return std::unexpected(positioned(message, value.end));
  }

  std::string_view text_;
};

LayoutLevel level_of(const std::optional<std::string_view>& text) {
  if (!text || text->empty()) return {};
  return LayoutLevel{LayoutLevel::Kind::Text, std::string(*text)};
}

bool all_alphabetic(std::string_view text) {
  while (!text.empty()) {
    if (!is_alphabetic(take_code_point(text))) return false;
  }
  return true;
}

// A key whose Shift level is its base level upper-cased follows Caps Lock; on the traditional
// Mongolian layout every letter key does, the free variation selectors on Shift included.
bool follows_caps_lock(Language language, std::string_view name, const LayoutEntry& entry) {
  if (language == Language::Mvf) return name.starts_with("Key");
  if (!entry.base.is_text() || !entry.shift.is_text() || entry.base.text == entry.shift.text) return false;
  return all_alphabetic(entry.base.text) && to_upper_full(entry.base.text) == entry.shift.text;
}

}  // namespace

void KeyLayout::add(std::uint16_t scan, std::uint32_t vk, LayoutEntry entry) {
  entries_.push_back(std::move(entry));
  by_scan_[scan] = entries_.size() - 1;
  by_vk_[vk] = entries_.size() - 1;
}

const LayoutEntry* KeyLayout::by_scan(std::uint32_t scan) const {
  if (scan > 0xFFFF) return nullptr;
  const auto it = by_scan_.find(static_cast<std::uint16_t>(scan));
  return it == by_scan_.end() ? nullptr : &entries_[it->second];
}

const LayoutEntry* KeyLayout::by_vk(std::uint32_t vk) const {
  const auto it = by_vk_.find(vk);
  return it == by_vk_.end() ? nullptr : &entries_[it->second];
}

const LayoutEntry* KeyLayout::find(std::uint32_t vk, std::uint32_t scan) const {
  const LayoutEntry* entry = by_scan(scan);
  return entry != nullptr ? entry : by_vk(vk);
}

const LayoutLevel* layout_level(const KeyLayout& layout, std::uint32_t vk, std::uint32_t scan, std::uint32_t mods) {
  const bool ctrl = (mods & kModCtrl) != 0;
  const bool alt = (mods & kModAlt) != 0;
  const bool win = (mods & kModWin) != 0;
  const bool altgr = ctrl && alt && !win;
  if (!altgr && (ctrl || alt || win)) return nullptr;
  const LayoutEntry* entry = layout.find(vk, scan);
  if (entry == nullptr) return nullptr;
  const LayoutLevel* level = nullptr;
  if (altgr) {
    level = &entry->altgr;
  } else {
    bool shifted = (mods & kModShift) != 0;
    if (entry->caps) shifted = shifted != ((mods & kModCapsLock) != 0);
    level = shifted && !entry->shift.absent() ? &entry->shift : &entry->base;
  }
  return level->absent() ? nullptr : level;
}

std::optional<std::string> keymap_label(const KeyLayout& layout, std::uint32_t vk, std::uint32_t scan, bool shifted) {
  // Shift alone, Caps Lock off: the level a shifted press types, base when the key has no Shift level.
  const LayoutLevel* level = layout_level(layout, vk, scan, shifted ? kModShift : 0);
  if (level == nullptr || !level->is_text()) return std::nullopt;
  return level->text;
}

Result<KeyLayout> load_layout_spec(std::string_view text, Language language) {
  const std::string_view code = language_code(language);
  const auto unreadable = [&](std::string_view why) {
    return std::unexpected(fmt::format(fmt::runtime(kLayoutUnreadable), code, why));
  };
  auto parsed = parse_json(text);
  if (!parsed) return unreadable(describe_json_error(parsed.error(), text));
  auto resource = ResourceReader(text).read(*parsed);
  if (!resource) return unreadable(resource.error());
  if (resource->language != code) {
    return std::unexpected(fmt::format(fmt::runtime(kLayoutLanguageMismatch), code, resource->language));
  }
  KeyLayout layout(language, resource->mirror_ascii_punct);
  for (const KeySpec& key : resource->keys) {
    const KeyName* name = key_by_name(key.name);
    if (name == nullptr) return std::unexpected(fmt::format(fmt::runtime(kLayoutUnknownKey), code, key.name));
    LayoutEntry entry;
    if (key.action) {
      if (*key.action != "stack") {
        return std::unexpected(fmt::format(fmt::runtime(kLayoutUnknownAction), code, *key.action));
      }
      const LayoutLevel stack{LayoutLevel::Kind::Stack, {}};
      entry.base = entry.shift = entry.altgr = stack;
    } else {
      entry.base = level_of(key.levels[0]);
      entry.shift = level_of(key.levels[1]);
      entry.altgr = level_of(key.levels[2]);
    }
    entry.caps = follows_caps_lock(language, key.name, entry);
    layout.add(name->scan, name->vk, std::move(entry));
  }
  return layout;
}

}  // namespace tavn
