// SPDX-License-Identifier: Apache-2.0
#include "offline/kit_results.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "ime_core/base/utf8.h"
#include "ime_core/json/json.h"

namespace tavn {
namespace {

struct PlacedItem {
  std::string text;
  std::int64_t y = 0;
  std::int64_t x = 0;
};

// Halves away from zero, saturated at the ends of the range; a number beyond binary64 reads as
// infinity and so saturates too.
std::int64_t coordinate_of(const JsonValue& value) {
  if (!value.is_number()) return 0;
  if (const std::optional<std::int64_t> exact = value.as_i64()) return *exact;
  const std::optional<double> number = value.as_binary64();
  if (!number || std::isnan(*number)) return 0;
  const double rounded = std::round(*number);
  constexpr double kTop = 9223372036854775808.0;  // 2^63, the first value above the range
  if (rounded >= kTop) return std::numeric_limits<std::int64_t>::max();
  if (rounded < -kTop) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

// The first key present decides, whatever its type.
std::int64_t coordinate(const JsonValue& item, std::string_view key, std::string_view fallback) {
  const JsonValue* value = item.find(key);
  if (value == nullptr) value = item.find(fallback);
  return value != nullptr ? coordinate_of(*value) : 0;
}

// The item list of a JSON result, or nothing when the result is to be read as lines.
const JsonValue* item_list(const JsonValue& document) {
  if (document.is_array()) return &document;
  if (!document.is_object()) return nullptr;
  const JsonValue* content = document.find("content");
  return content != nullptr && content->is_array() ? content : nullptr;
}

void take_items(const JsonValue& list, std::vector<PlacedItem>& items) {
  for (const JsonValue& element : list.items) {
    if (!element.is_object()) continue;
    const JsonValue* txt = element.find("txt");
    if (txt == nullptr || !txt->is_string() || txt->text.empty()) continue;
    items.push_back({txt->text, coordinate(element, "y", "top_left_y"), coordinate(element, "x", "top_left_x")});
  }
}

void take_lines(std::string_view result, std::vector<std::string>& lines) {
  while (true) {
    const std::size_t end = result.find('\n');
    const std::string_view piece = result.substr(0, end);
    if (!trim_unicode_white_space(piece).empty()) lines.emplace_back(piece);
    if (end == std::string_view::npos) return;
    result.remove_prefix(end + 1);
  }
}

// True when the result was JSON of the item shape and its items (maybe none) were taken.
bool took_as_items(std::string_view result, std::vector<PlacedItem>& items) {
  const std::string_view trimmed = trim_unicode_white_space(result);
  if (trimmed.empty() || (trimmed.front() != '{' && trimmed.front() != '[')) return false;
  const auto document = parse_json(trimmed);
  if (!document) return false;
  const JsonValue* list = item_list(*document);
  if (list == nullptr) return false;
  take_items(*list, items);
  return true;
}

}  // namespace

extern "C" void kit_result_callback(void* user, const char* text) {
  if (user == nullptr || text == nullptr) return;
  // An exception must not unwind through the kit's frames: a text that cannot be kept is dropped.
  try {
    const std::string_view bytes(text, std::strlen(text));
    static_cast<std::vector<std::string>*>(user)->push_back(utf8_lossy(as_bytes(bytes)));
  } catch (...) {
  }
}

std::string kit_results_text(const std::vector<std::string>& results) {
  std::vector<PlacedItem> items;
  std::vector<std::string> lines;
  for (const std::string& result : results) {
    if (!took_as_items(result, items)) take_lines(result, lines);
  }
  std::stable_sort(items.begin(), items.end(), [](const PlacedItem& a, const PlacedItem& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  std::string joined;
  const auto append = [&joined](std::string_view text) {
    if (!joined.empty()) joined += '\n';
    joined += text;
  };
  for (const PlacedItem& item : items) append(item.text);
  for (const std::string& line : lines) append(line);
  return std::string(trim_unicode_white_space(joined));
}

}  // namespace tavn
