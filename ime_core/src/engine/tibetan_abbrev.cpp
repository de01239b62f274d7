// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/tibetan_abbrev.h"

#include <algorithm>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine.h"
#include "ime_core/engine/phrase_collector.h"
#include "ime_core/format/lexicon_access.h"
#include "text_chars.h"

namespace tavn {

namespace {

// Derives abbreviation keys for Tibetan text: a string is cut at each tsheg and every syllable
// gives one letter, the root picked from its consonant stacks. The table builder runs this over
// the lexicon words and then over the extra strings, whose spaced parts are joined first. Key,
// text and count go into a PhraseCollector, which is flattened once both sources are read. Text
// that yields no key is passed over, while a failed lexicon read ends the build.
constexpr std::string_view kTsheg = "\xE0\xBC\x8B";  // U+0F0B

bool is_base_consonant(char32_t c) { return c >= 0x0F40 && c <= 0x0F6C; }
bool is_subjoined(char32_t c) { return c >= 0x0F90 && c <= 0x0FBC; }
bool is_vowel_sign(char32_t c) { return c >= 0x0F71 && c <= 0x0F84; }
bool is_superscript_capable(char32_t c) { return c == 0x0F62 || c == 0x0F63 || c == 0x0F66; }
bool is_subscript_only(char32_t c) { return c == 0x0F5D || c == 0x0F61 || c == 0x0F62 || c == 0x0F63; }
bool is_prefix_letter(char32_t c) {
  return c == 0x0F42 || c == 0x0F51 || c == 0x0F56 || c == 0x0F58 || c == 0x0F60;
}

struct Stack {
  char32_t consonant;
  std::vector<char32_t> subjoined;  // base forms
};

// Picks the root by the strongest sign present: the stack that carries the first vowel sign, else
// the first stack with a subjoined letter, else the position among bare consonants.
std::optional<char32_t> root_letter(std::string_view syllable) {
  std::vector<Stack> stacks;
  std::optional<std::size_t> vowel_stack;
  while (!syllable.empty()) {
    char32_t c = take_code_point(syllable);
    if (is_base_consonant(c)) {
      stacks.push_back({c, {}});
    } else if (is_subjoined(c)) {
      // Subjoined letters lie 0x50 above their base forms, so U+0F92 is stored as U+0F42. One that
      // comes before any base consonant is dropped.
      if (!stacks.empty()) stacks.back().subjoined.push_back(c - 0x50);
    } else if (is_vowel_sign(c)) {
      if (!vowel_stack && !stacks.empty()) vowel_stack = stacks.size() - 1;
    }
  }
  if (stacks.empty()) return std::nullopt;

  const Stack* root = nullptr;
  if (vowel_stack) {
    root = &stacks[*vowel_stack];
  } else {
    auto with_subjoined = std::find_if(stacks.begin(), stacks.end(), [](const Stack& s) { return !s.subjoined.empty(); });
    if (with_subjoined != stacks.end()) {
      root = &*with_subjoined;
    } else if (stacks.size() >= 3 && is_prefix_letter(stacks[0].consonant)) {
      // Three bare consonants such as U+0F42 U+0F44 U+0F66 give U+0F44, because the first can be a
      // prefix. With only two, the first is taken.
      root = &stacks[1];
    } else {
      root = &stacks[0];
    }
  }

  // A head letter gives way only if something other than a subscript hangs below it: U+0F66 over
  // U+0F92 yields U+0F42, but U+0F66 over U+0FB2 stays U+0F66.
  bool superscript = is_superscript_capable(root->consonant) &&
                     std::any_of(root->subjoined.begin(), root->subjoined.end(),
                                 [](char32_t c) { return !is_subscript_only(c); });
  return superscript ? root->subjoined.front() : root->consonant;
}

}  // namespace

std::optional<std::string> tibetan_root_key(std::string_view text) {
  if (text.find(kTsheg) == std::string_view::npos) return std::nullopt;
  std::string key;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(kTsheg, start);
    auto letter = root_letter(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    // One piece without a base consonant voids the whole key. That includes the empty piece after
    // a trailing tsheg or between two adjacent ones.
    if (!letter) return std::nullopt;
    append_utf8(key, *letter);
    if (end == std::string_view::npos) break;
    start = end + kTsheg.size();
  }
  return key;
}

Result<PhraseTable> build_tibetan_phrase_table(const LexiconFile& lexicon, std::string_view word_joiner) {
  PhraseCollector collector;
  for (std::uint64_t id = 0; id < lexicon.word_count; ++id) {
    auto text = word_text(lexicon, static_cast<std::uint32_t>(id));
    if (!text) return fail(describe_lexicon_damage(text.error()));
    if (text->find(kTsheg) == std::string_view::npos) continue;
    auto key = tibetan_root_key(*text);
    if (!key) continue;
    auto count = word_value_at(lexicon, static_cast<std::uint32_t>(id));
    if (!count) return fail(describe_lexicon_damage(count.error()));
    collector.add_record(*key, collector.add_text(std::string(*text)), *count);
  }

  const std::uint64_t extras = std::min<std::uint64_t>(lexicon.extra_string_count, MAX_EXTRA_STRINGS);
  for (std::uint64_t j = 0; j < extras; ++j) {
    auto text = extra_string_text(lexicon, j);
    if (!text) return fail(describe_lexicon_damage(text.error()));
    if (text->find(' ') == std::string_view::npos) continue;
    std::string joined = text_chars::join_spaced_words(*text, word_joiner);
    auto key = tibetan_root_key(joined);
    if (!key) continue;
    auto value = extra_string_value(lexicon, j);
    if (!value) return fail(describe_lexicon_damage(value.error()));
    // The key owns its bytes, so the joined text can be moved into the collector after the key was
    // made from it.
    collector.add_record(*key, collector.add_text(std::move(joined)), *value);
  }
  return flatten_phrase_table(collector.finish(MAX_PHRASES_PER_KEY));
}

}  // namespace tavn
