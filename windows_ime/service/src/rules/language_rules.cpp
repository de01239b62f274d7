// SPDX-License-Identifier: Apache-2.0
#include "rules/language_rules.h"

#include <array>

#include "ime_core/base/utf8.h"
#include "rules/context_words.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

// Answers, for each typing language, which characters enter the composition, which marks end a
// sentence, how text is trimmed for commit and which words serve as prediction context.
// language_rules_for picks one of four constant objects, and callers work through the
// LanguageRules interface; whatever a rule set does not override falls back to the base class. The
// objects have no fields of their own, so one shared instance of each is enough. The two Mongolian
// rule sets leave their context to the word splitters of context_words.
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

// The view is passed by value, so taking a character from it does not shorten the caller's text.
char32_t first_char(std::string_view text) { return text.empty() ? kNoCodePoint : take_code_point(text); }

bool is_any_of(std::string_view mark, std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    if (mark == text) return true;
  }
  return false;
}

// The Mongolian letters the traditional-script keys stand for, by typed key.
constexpr std::array<char32_t, 128> kMvfLetters = [] {
  std::array<char32_t, 128> letters{};
  constexpr std::u32string_view kLower = U"ᠠᠪᠴᠳᠡᠹᠭᠬᠢᠵᠺᠯᠮᠨᠥᠫᠣᠷᠰᠲᠦᠤᠸᠱᠶᠽ";  // a to z
  // The order of kLower is the mapping: 'b' is offset 1 and takes the second letter, so an
  // inserted or dropped letter would shift every key after it.
  for (std::size_t i = 0; i < kLower.size(); ++i) letters['a' + i] = kLower[i];
  letters['C'] = U'ᠼ';
  letters['E'] = U'ᠧ';
  letters['H'] = U'ᠾ';
  letters['L'] = U'ᡀ';
  letters['N'] = U'ᠩ';
  letters['Q'] = U'ᡂ';
  letters['R'] = U'ᠿ';
  return letters;
}();

class MvfRules final : public LanguageRules {
 public:
  Language language() const override { return Language::Mvf; }
  bool is_composition_char(std::string_view text) const override { return is_ascii_letter(first_char(text)); }
  std::vector<std::string> context_words(std::string_view text) const override { return mvf_context_words(text); }
  // These are the marks at which mvf_context_words cuts its sentence, apart from the newline; a
  // change to one list usually concerns the other.
  bool is_sentence_end(std::string_view mark) const override {
    return is_any_of(mark, {"?", "!", "\u1803", "\u1805", "\u3002"});
  }
  std::string_view commit_trim(std::string_view text) const override { return trim_breaking_white_space(text); }
  bool starts_with_suffix_joiner(std::string_view text) const override { return text.starts_with("\u202F"); }
  bool space_commits_by_default() const override { return true; }
  std::string display_keys(std::string_view keys) const override {
    std::string shown;
    // The mapped Mongolian letters take three bytes each in UTF-8, so this covers the longest
    // possible result without another allocation.
    shown.reserve(keys.size() * 3);
    for (const char key : keys) {
      // Plain char may be signed, and a negative value would be a wrong index. Bytes from 0x80 up
      // fail the size test and are copied unchanged, which keeps multi-byte characters whole.
      const auto byte = static_cast<unsigned char>(key);
      if (byte < kMvfLetters.size() && kMvfLetters[byte] != 0) {
        append_utf8(shown, kMvfLetters[byte]);
      } else {
        shown += key;
      }
    }
    return shown;
  }
};

class MnCyrlRules final : public LanguageRules {
 public:
  Language language() const override { return Language::MnCyrl; }
  bool is_composition_char(std::string_view text) const override {
    const char32_t c = first_char(text);
    // The range U+0400 to U+04FF is accepted whole, while below U+0250 only alphabetic characters
    // pass, besides the hyphen. Digits therefore do not enter the composition here, unlike in
    // LatinRules.
    return c == U'-' || (c >= 0x0400 && c <= 0x04FF) || (c < 0x0250 && is_alphabetic(c));
  }
  std::string_view segment_separator() const override { return " "; }
  std::vector<std::string> context_words(std::string_view text) const override { return mn_cyrl_context_words(text); }
  bool is_sentence_end(std::string_view mark) const override { return is_any_of(mark, {"!", ".", "?", "\u2026"}); }
  bool space_commits_by_default() const override { return false; }
};

class ZhRules final : public LanguageRules {
 public:
  Language language() const override { return Language::Zh; }
  bool is_composition_char(std::string_view text) const override {
    const char32_t c = first_char(text);
    // Capitals are left out: "n" goes into the composition, "N" does not.
    return (c >= U'a' && c <= U'z') || c == U'\'';
  }
  std::vector<std::string> context_words(std::string_view text) const override {
    // The whole text becomes a single context entry, with no word split. Empty text gives an empty
    // list rather than a list holding one empty string.
    if (text.empty()) return {};
    return {std::string(text)};
  }
  bool is_sentence_end(std::string_view mark) const override {
    return is_any_of(mark, {".", "?", "!", "\u3002", "\uFF01", "\uFF1F", "\uFF1B", "\u2026"});
  }
  bool space_commits_by_default() const override { return true; }
};

class LatinRules final : public LanguageRules {
 public:
  Language language() const override { return Language::Latin; }
  bool is_composition_char(std::string_view text) const override {
    const char32_t c = first_char(text);
    // Empty text is turned away before the character property lookups see its placeholder value.
    if (c == kNoCodePoint) return false;
    return is_ascii_letter(c) || is_ascii_digit(c) || is_alphabetic(c) || is_numeric(c) || c == U'\'' || c == U'-';
  }
  std::vector<std::string> context_words(std::string_view) const override { return {}; }
  bool is_sentence_end(std::string_view mark) const override { return is_any_of(mark, {"!", ".", "?"}); }
  bool space_commits_by_default() const override { return false; }
};

// These live until the program ends, so the references language_rules_for hands out can be kept.
const MvfRules kMvfRules;
const MnCyrlRules kMnCyrlRules;
const ZhRules kZhRules;
const LatinRules kLatinRules;

}  // namespace

bool LanguageRules::commits_directly(std::string_view) const { return false; }

std::string LanguageRules::join(std::string_view composition, std::string_view text) const {
  std::string joined;
  joined.reserve(composition.size() + text.size());
  joined += composition;
  joined += text;
  return joined;
}

// By default the mark is committed unchanged and takes nothing back from the text before it.
MarkAfter LanguageRules::punctuation_after(std::string_view, std::string_view mark) const {
  return MarkAfter{std::string(mark), 0};
}

// MvfRules replaces this with a trim of breaking white space.
std::string_view LanguageRules::commit_trim(std::string_view text) const { return trim_white_space(text); }

const LanguageRules& language_rules_for(Language language) {
  switch (language) {
    case Language::Mvf: return kMvfRules;
    case Language::MnCyrl: return kMnCyrlRules;
    case Language::Zh: return kZhRules;
    default: return kLatinRules;
  }
}

}  // namespace tavn
