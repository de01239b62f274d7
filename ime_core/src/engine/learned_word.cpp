// SPDX-License-Identifier: Apache-2.0
#include "ime_core/engine/learned_word.h"

#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include "ime_core/base/utf8.h"
#include "ime_core/engine/engine.h"
#include "ime_core/menksoft/menksoft.h"
#include "ime_core/pinyin/pinyin_v.h"
#include "ime_core/user_model/user_model.h"

namespace tavn {
namespace {

// `normalize_learned_word` cuts this mark off a suffix word and `normalize_suffix_rest` writes it
// back in front.
constexpr char32_t kNarrowNoBreakSpace = 0x202F;

// The instances are ICU's shared singletons, so callers must not close them. On null,
// `collect_normalized` returns its input unchanged.
const UNormalizer2* normalizer(NormalForm form) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* n = form == NormalForm::Nfc ? unorm2_getNFCInstance(&status) : unorm2_getNFKCInstance(&status);
  return U_SUCCESS(status) ? n : nullptr;
}

// Ill-formed UTF-8 makes ICU report an error and gives an empty string. `collect_normalized` then
// finds the empty string already normalized and hands back the original bytes, so such text passes
// through unchanged.
std::u16string to_utf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');  // never more UTF-16 units than UTF-8 bytes
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), &status);
  // ASCII text fills the buffer exactly and leaves no room for a terminator. ICU reports that as a
  // warning, which `U_FAILURE` does not count.
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}

std::string to_utf8(std::u16string_view text) {
  // A surrogate pair needs four bytes for its two units, well within the six reserved.
  std::string out(text.size() * 3, '\0');  // at most three bytes per UTF-16 unit
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = 0;
  u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, reinterpret_cast<const UChar*>(text.data()),
              static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<std::size_t>(length));
  return out;
}


// Applies a character rule to every character: the rule returns the replacement, or 0 to drop.
// A byte that begins no well-formed sequence is no character and is kept as it stands.
template <class Rule>
std::string map_characters(std::string_view text, Rule rule) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    std::string_view bytes;
    const char32_t taken = take_code_point(text, bytes);
    // Such bytes bypass the rule, so a rule never has to handle `kNoCodePoint`.
    if (taken == kNoCodePoint) {
      out.append(bytes);
      continue;
    }
    const char32_t c = rule(taken);
    if (c != 0) append_utf8(out, c);
  }
  return out;
}

// NFKC comes first because it folds Arabic presentation forms into base letters; the switch then
// only has to name the base letters. Marks are stripped last, from the mapped text. The flag
// affects U+0621 alone, which becomes U+0674 when it is set.
std::string normalize_arabic_script(std::string_view text, bool high_hamza) {
  const std::string nfkc = collect_normalized(NormalForm::Nfkc, text);
  const std::string mapped = map_characters(nfkc, [high_hamza](char32_t c) -> char32_t {
    switch (c) {
      case 0x0640: return 0;  // tatweel
      case 0x06CC: return 0x0649;
      case 0x06A9: return 0x0643;
      case 0x0671: return 0x0627;
      case 0x0621: return high_hamza ? 0x0674 : c;
      default: return c;
    }
  });
  return strip_arabic_marks(mapped);
}

// The rest of a suffix word, after its U+202F: variation selectors dropped, the two vowel pairs
// merged, a final U+1836 written as U+1822; a byte that begins no well-formed sequence is kept.
std::string normalize_suffix_rest(std::string_view rest) {
  std::string out;
  append_utf8(out, kNarrowNoBreakSpace);
  char32_t last = 0;
  std::size_t last_at = out.size();
  while (!rest.empty()) {
    std::string_view bytes;
    char32_t c = take_code_point(rest, bytes);
    // Skipped before `last` is updated, so a trailing selector does not hide the final letter:
    // U+1836 U+180B still ends as U+1822.
    if (c >= 0x180B && c <= 0x180D) continue;
    last = c;
    // The byte offset where this character starts in the output, so that the final letter can be
    // cut off and rewritten after the loop.
    last_at = out.size();
    if (c == kNoCodePoint) {
      out.append(bytes);
      continue;
    }
    if (c == 0x1823) c = 0x1824;
    else if (c == 0x1825) c = 0x1826;
    append_utf8(out, c);
  }
  // Only known after the loop, since U+1836 is rewritten at the end of the word and kept
  // elsewhere.
  if (last == 0x1836) {
    out.resize(last_at);
    append_utf8(out, 0x1822);
  }
  return out;
}

}  // namespace

// Any ICU failure returns the input as it stands, so callers get usable text and no error signal.
std::string collect_normalized(NormalForm form, std::string_view text) {
  const UNormalizer2* n = normalizer(form);
  if (n == nullptr || text.empty()) return std::string(text);
  const std::u16string source = to_utf16(text);
  UErrorCode status = U_ZERO_ERROR;
  // Text already in the wanted form is returned without a round trip through a second buffer.
  if (unorm2_isNormalized(n, reinterpret_cast<const UChar*>(source.data()), static_cast<int32_t>(source.size()),
                          &status) &&
      U_SUCCESS(status))
    return std::string(text);
  std::u16string out(source.size() + 16, u'\0');
  // Two attempts suffice: on overflow ICU still reports the full length, and the second buffer has
  // exactly that size. A source of 10 units starts with 26; if 40 are needed, the retry gets 40.
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t length =
        unorm2_normalize(n, reinterpret_cast<const UChar*>(source.data()), static_cast<int32_t>(source.size()),
                         reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(length), u'\0');
      continue;
    }
    if (U_FAILURE(status)) break;
    out.resize(static_cast<std::size_t>(length));
    return to_utf8(out);
  }
  return std::string(text);
}

// Chooses the rules by the lexicon's language code. A language without a branch gets its text back
// unchanged, without even Unicode normalization.
std::string normalize_language_text(std::string_view language, std::string_view text) {
  if (text.empty()) return {};
  if (language == "zh") return normalize_pinyin_v(text);
  if (language == "bo") {
    return map_characters(collect_normalized(NormalForm::Nfc, text), [](char32_t c) -> char32_t {
      if (c == 0x0F8E || c == 0x0F8F) return 0;
      return c == 0x0F0C ? 0x0F0B : c;
    });
  }
  if (language == "ug") return normalize_arabic_script(text, false);
  if (language == "kk_arab") return normalize_arabic_script(text, true);
  if (language == "mvf") {
    if (!holds_menksoft_codes(text)) return collect_normalized(NormalForm::Nfc, text);
    // Menksoft codes must become Unicode before the separators are normalized and NFC is applied.
    // Text without such codes skips the first two steps.
    return collect_normalized(NormalForm::Nfc, normalize_mongolian_separators(menksoft_to_unicode_text(text)));
  }
  if (language == "mn_cyrl") return lowercase_text(collect_normalized(NormalForm::Nfc, text));
  return std::string(text);
}

// Adds a second step for "mvf" alone: a word that starts with U+202F goes through the suffix
// rules, and any other word is replaced by its `merge_map` entry if it has one.
std::string normalize_learned_word(const Engine& engine, std::string_view word) {
  std::string t = normalize_language_text(engine.lexicon.language, word);
  if (engine.lexicon.language != "mvf" || t.empty()) return t;
  constexpr std::string_view kSuffixMark = "\xE2\x80\xAF";  // U+202F
  if (t.starts_with(kSuffixMark)) return normalize_suffix_rest(std::string_view(t).substr(kSuffixMark.size()));
  // The lookup uses the normalized text, so a map key matches only if it is written in that form.
  const auto merged = engine.assets.merge_map.find(t);
  return merged == engine.assets.merge_map.end() ? t : merged->second;
}

}  // namespace tavn
