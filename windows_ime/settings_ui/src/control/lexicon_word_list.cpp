// SPDX-License-Identifier: Apache-2.0
#include "control/lexicon_word_list.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "ime_core/json/json_describe.h"

namespace tavn::settings_control {
namespace {

struct ListedWord {
  std::string_view shown;
  std::uint64_t count = 1;
};

std::string_view shown_text(const JsonValue* display, std::string_view word) {
  if (display == nullptr || !display->is_object()) return word;
  const JsonValue* entry = display->find(word);
  if (entry == nullptr || !entry->is_string()) return word;
  return entry->text;
}

}  // namespace

std::uint64_t listed_count(const JsonValue& value) {
  if (!value.is_number()) return 1;
  // Plain digits are read exactly: a large count stays as it was written.
  if (const std::optional<std::uint64_t> whole = value.as_u64()) return std::max<std::uint64_t>(*whole, 1);
  const std::optional<double> number = value.as_binary64();
  if (!number || std::isnan(*number)) return 1;
  const double rounded = std::round(*number);
  if (rounded < 1.0) return 1;
  // 2^64 is the first double beyond the range; every double below it converts exactly.
  if (rounded >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(rounded);
}

std::expected<std::string, WordListFault> readable_word_list(std::string_view dictionary) {
  const auto parsed = parse_json(dictionary);
  if (!parsed) {
    return std::unexpected(
        WordListFault{WordListFault::Kind::unreadable, describe_json_error(parsed.error(), dictionary)});
  }
  const JsonValue* uni = parsed->find("uni");
  if (!parsed->is_object() || uni == nullptr || !uni->is_object()) {
    return std::unexpected(WordListFault{WordListFault::Kind::not_a_dictionary, {}});
  }
  const JsonValue* display = parsed->find("display");
  std::vector<ListedWord> words;
  words.reserve(uni->members.size());
  for (const JsonMember& member : uni->members) {
    words.push_back({shown_text(display, member.key), listed_count(member.value)});
  }
  std::ranges::stable_sort(words, [](const ListedWord& a, const ListedWord& b) {
    if (a.count != b.count) return a.count > b.count;
    return a.shown < b.shown;
  });
  std::string out(kWordListHeader);
  for (const ListedWord& word : words) {
    out.append(word.shown);
    out.push_back('\t');
    out.append(std::to_string(word.count));
    out.push_back('\n');
  }
  return out;
}

}  // namespace tavn::settings_control
