// SPDX-License-Identifier: Apache-2.0
#include "emoji/emoji_recent.h"

#include <optional>
#include <vector>

#include "data_files/read_data_file.h"
#include "ime_core/json/json.h"

namespace tavn {
namespace {

// The strings of an array of strings only; nothing for any other value in it.
std::optional<std::vector<std::string>> string_array(const JsonValue& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const JsonValue& item : value.items) {
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.text);
  }
  return out;
}

// A bare array, or an object whose one "items" member is one (its other members ignored); the
// whole file counts as empty at the first fault.
std::optional<std::vector<std::string>> document_items(std::string_view bytes) {
  const auto parsed = parse_json(bytes);
  if (!parsed) return std::nullopt;
  if (!parsed->is_object()) return string_array(*parsed);
  const JsonValue* items = nullptr;
  for (const JsonMember& member : parsed->members) {
    if (member.key != "items") continue;
    if (items != nullptr) return std::nullopt;  // a second "items"
    items = &member.value;
  }
  if (items == nullptr) return std::nullopt;
  return string_array(*items);
}

}  // namespace

EmojiRecents parse_emoji_recents(std::string_view bytes) {
  std::optional<std::vector<std::string>> items = document_items(bytes);
  EmojiRecents out;
  if (!items) return out;
  for (std::string& item : *items) {
    if (item.empty()) continue;
    out.push_back(std::move(item));
    if (out.size() == kMaxRecentEmoji) break;
  }
  return out;
}

EmojiRecents read_emoji_recents(const std::filesystem::path& file) {
  const std::optional<std::string> bytes = read_data_file_or_none(file);
  return bytes ? parse_emoji_recents(*bytes) : EmojiRecents{};
}

}  // namespace tavn
