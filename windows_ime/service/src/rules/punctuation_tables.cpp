// SPDX-License-Identifier: Apache-2.0
#include "rules/punctuation_tables.h"

#include <span>
#include <utility>

#include "ime_core/base/utf8.h"

namespace tavn {
namespace {

using TextPair = std::pair<std::string_view, std::string_view>;

// Answers three questions about a typed mark from constant tables: its ASCII form, its closing
// partner, and whether it closes or trails a word. The first two compare the whole text with each
// key through lookup, while the third decodes one character and searches a set. The views returned
// point at literals, so they outlive the caller's text.
constexpr TextPair kChineseToAscii[] = {
    {"，", ","}, {"。", "."}, {"？", "?"}, {"！", "!"}, {"：", ":"}, {"；", ";"},
    {"、", ","}, {"（", "("}, {"）", ")"}, {"“", "\""}, {"”", "\""}, {"‘", "'"},
    {"’", "'"},  {"《", "<"}, {"》", ">"}, {"……", "..."}, {"——", "-"}, {"～", "~"},
};

// Straight quotes are their own partners, so the answer for them is the same at either end of a
// quotation.
constexpr TextPair kClosingPairs[] = {
    {"\"", "\""}, {"'", "'"},   {"(", ")"},   {"[", "]"},   {"{", "}"},   {"（", "）"}, {"【", "】"},
    {"「", "」"}, {"『", "』"}, {"《", "》"}, {"〈", "〉"}, {"“", "”"}, {"‘", "’"},
};

constexpr std::u32string_view kClosingOrTrailing =
    U".,!?;:…，。！？；：、،؛؟۔)]}）］｝〉》」』】〕〗〙〛’”»›";

std::optional<std::string_view> lookup(std::span<const TextPair> table, std::string_view text) {
  for (const auto& [from, to] : table) {
    if (from == text) return to;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string_view> chinese_punct_to_ascii(std::string_view text) {
  return lookup(kChineseToAscii, text);
}

std::optional<std::string_view> closing_pair(std::string_view text) { return lookup(kClosingPairs, text); }

bool is_closing_or_trailing_mark(std::string_view text) {
  std::string_view rest = text;
  if (rest.empty()) return false;
  const char32_t c = take_code_point(rest);
  // rest must be empty after one character, so ")" passes and "))" does not.
  return rest.empty() && c != kNoCodePoint && kClosingOrTrailing.find(c) != std::u32string_view::npos;
}

}  // namespace tavn
