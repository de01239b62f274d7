// SPDX-License-Identifier: Apache-2.0
// The Mongolian script conversions on any bytes: Menksoft glyph codes to Unicode and back, the
// separator and Arabic-mark clean-ups, the GB2010 and Android rewriting (with a table made from the
// input when it holds "\xFF\xFF": the table's rows come before it), and the Latin transliteration
// with the word cutting of entry texts. Each is checked against what its header promises: what it
// copies unchanged, what it never produces, and the round trip the tables keep.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ime_core/base/utf8.h"
#include "ime_core/gb2010/gb2010.h"
#include "ime_core/menksoft/code_point_walk.h"
#include "ime_core/menksoft/menksoft.h"
#include "ime_core/mvf_translit/mvf_translit.h"
#include "support/fuzz_input.h"

namespace {

using namespace tavn;

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "mongolian_fuzz: %s\n", what);
  std::abort();
}

constexpr bool is_glyph_code(char32_t c) { return c >= 0xE234 && c <= 0xE34F; }
constexpr char32_t kSpaceGlyph = 0xE262, kSeparatorGlyph = 0xE263;
constexpr std::size_t kGlyphCodeCount = 0xE34F - 0xE234 + 1;

// Whether any well-formed character of text satisfies the test; ill-formed bytes are none.
template <class Test>
bool holds_char(std::string_view text, Test&& test) {
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    const char32_t c = walk.next(bytes);
    if (c != kNoCodePoint && test(c)) return true;
  }
  return false;
}

// The text with every well-formed character the test picks left out; other bytes stay.
template <class Test>
std::string without_chars(std::string_view text, Test&& test) {
  std::string out;
  CodePointWalk walk(text);
  std::string_view bytes;
  while (!walk.done()) {
    const char32_t c = walk.next(bytes);
    if (c == kNoCodePoint || !test(c)) out.append(bytes);
  }
  return out;
}

void check_menksoft_to_unicode(std::string_view text) {
  const std::string out = menksoft_to_unicode_text(text);
  require(!holds_char(out, is_glyph_code), "every glyph code is converted");
  if (!holds_char(text, is_glyph_code)) require(out == text, "text without glyph codes comes back byte for byte");
}

// A run of glyph codes made of the bytes, cut as the text conversion cuts runs: a space or
// separator glyph only opens one.
void check_glyph_run(std::string_view bytes) {
  std::u32string run;
  for (char b : bytes) {
    char32_t code = 0xE234 + static_cast<unsigned char>(b) % kGlyphCodeCount;
    if (!run.empty() && (code == kSpaceGlyph || code == kSeparatorGlyph)) code = 0xE264;
    run.push_back(code);
  }
  const std::u32string unicode = menksoft_to_unicode(run);
  require(std::none_of(unicode.begin(), unicode.end(), is_glyph_code), "a glyph run converts to no glyph code");
  std::string as_text;
  append_code_points(as_text, run);
  std::string expected;
  append_code_points(expected, unicode);
  require(menksoft_to_unicode_text(as_text) == expected, "a whole text of one run converts as the run does");
  check_menksoft_to_unicode(unicode_to_menksoft_text(expected));
}

void check_unicode_to_menksoft(std::string_view text) {
  const std::string glyphs = unicode_to_menksoft_text(text);
  // Every sign and word character lies above U+00B6: text below it is left as it is.
  if (!holds_char(text, [](char32_t c) { return c > 0xB6; })) require(glyphs == text, "plain text passes through");
  check_menksoft_to_unicode(glyphs);
}

// Three-letter words come back with their letters, except where a medial U+182C stands before a
// consonant: its glyph reads back as U+182D.
void check_three_letter_words(std::string_view bytes) {
  std::u32string text;
  std::vector<std::u32string> words;
  for (std::size_t i = 0; i + 3 <= bytes.size() && words.size() < 16; i += 3) {
    std::u32string word;
    for (std::size_t k = 0; k < 3; ++k) word.push_back(0x1820 + static_cast<unsigned char>(bytes[i + k]) % 35);
    if (word[1] == 0x182C && word[2] >= 0x1828) continue;
    if (!text.empty()) text.push_back(U' ');
    text += word;
    words.push_back(word);
  }
  if (words.empty()) return;
  std::string utf8;
  append_code_points(utf8, text);
  const std::u32string back = decode_code_points(menksoft_to_unicode_text(unicode_to_menksoft_text(utf8)));
  std::u32string letters;
  for (char32_t c : back) {
    if (c >= 0x1820 && c <= 0x1842) letters.push_back(c);
  }
  std::u32string expected;
  for (const std::u32string& w : words) expected += w;
  require(letters == expected, "three-letter words keep their letters");
}

void check_cleanups(std::string_view text) {
  const std::string normalized = normalize_mongolian_separators(text);
  // U+180E and U+202F are three bytes each, so only whole U+180E change.
  require(normalized.size() == text.size(), "separators are rewritten in place");
  for (std::size_t i = 0; i < text.size();) {
    if (normalized[i] == text[i]) {
      ++i;
      continue;
    }
    require(text.substr(i, 3) == "\xE1\xA0\x8E" && std::string_view(normalized).substr(i, 3) == "\xE2\x80\xAF",
            "only U+180E becomes U+202F");
    i += 3;
  }

  const std::string stripped = strip_arabic_marks(text);
  const auto is_mark = [](char32_t c) { return (c >= 0x064B && c <= 0x065F) || c == 0x0670; };
  if (is_valid_utf8(text)) require(stripped == without_chars(text, is_mark), "only the Arabic marks are dropped");
  require(stripped.size() <= text.size(), "stripping never adds");
}

// A table from the input's own rows, one a line: the tag byte (w, f, n or p), then fields cut at tabs.
// Built here rather than by a reader, so any table the conversion may be given can be reached.
Gb2010Table table_of(std::string_view text) {
  Gb2010Table table;
  for (const std::string_view line : tavn::fuzz::split_input(text, "\n", 64)) {
    if (line.empty()) continue;
    const auto fields = tavn::fuzz::split_input(line.substr(1), "\t", 2);
    const std::string first(fields[0]);
    const std::string_view second = fields.size() == 2 ? fields[1] : std::string_view();
    switch (line[0]) {
      case 'w': table.words.insert_or_assign(first, std::string(second)); break;
      case 'f': table.flags.insert_or_assign(first, second == "1"); break;
      case 'n': table.keep.insert(first); break;
      case 'p':
        if (!first.empty()) table.keep_patterns.push_back(first);
        break;
      default: break;
    }
  }
  return table;
}

constexpr bool in_mongolian_run(char32_t c) {
  return (c >= 0x1800 && c <= 0x18AF) || c == 0x200C || c == 0x200D || c == 0x202F;
}

void check_gb2010(const Gb2010Table& table, std::string_view text) {
  for (const bool android : {false, true}) {
    const std::string out = gb2010_convert(table, text, android);
    if (!holds_char(text, in_mongolian_run)) require(out == text, "text without Mongolian runs is copied");
    // Without a word map a run is only rewritten into another run, so what lies around the runs stays.
    if (table.words.empty()) {
      require(without_chars(out, in_mongolian_run) == without_chars(text, in_mongolian_run),
              "other text is copied");
    }
  }
  Gb2010TableSlot slot;
  require(slot.convert_guarded(text) == text, "no table, no GB2010 rewriting");
  require(slot.convert_locked(text) == gb2010_convert(Gb2010Table{}, text, true), "no table, the fixed rules");
  slot.install(std::make_shared<const Gb2010Table>(table));
  require(slot.convert_guarded(text) == gb2010_convert(table, text, false), "the slot converts with its table");
  require(slot.convert_locked(text) == gb2010_convert(table, text, true), "the slot converts with its table");
}

void check_transliteration(std::string_view text) {
  const auto forms = transliterate_mvf_text(text);
  if (forms) {
    std::size_t words = 0;
    for (std::size_t start = 0; start <= text.size();) {
      std::size_t end = std::min(text.find(' ', start), text.size());
      if (end > start) ++words;
      start = end + 1;
    }
    require(forms->size() == words, "one form list per word");
    for (const std::vector<std::string>& list : *forms) {
      require(!list.empty(), "every word has a form");
      for (std::size_t i = 0; i < list.size(); ++i) {
        require(!list[i].empty(), "forms are not empty");
        require(std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i), list[i]) ==
                    list.begin() + static_cast<std::ptrdiff_t>(i),
                "forms are distinct");
      }
    }
    std::vector<MvfWordForms> alternatives;
    merge_translit_variants(alternatives, *forms);
    const std::vector<MvfWordForms> once = alternatives;
    merge_translit_variants(alternatives, *forms);
    require(alternatives == once, "merging the same forms again changes nothing");
  }

  for (const std::string_view language : {"bo", "mvf", "zh"}) {
    std::size_t from = 0;
    for (const std::string& word : segment_input_text(language, text)) {
      require(!word.empty(), "cut words are not empty");
      const std::size_t at = text.find(word, from);
      require(at != std::string_view::npos, "cut words appear in order");
      from = at + word.size();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = tavn::fuzz::as_text(data, size);
  const auto parts = tavn::fuzz::split_input(input, "\xFF\xFF", 2);
  const std::string_view text = parts.back();
  check_menksoft_to_unicode(text);
  check_unicode_to_menksoft(text);
  check_glyph_run(text.substr(0, 64));
  check_three_letter_words(text);
  check_cleanups(text);
  check_gb2010(parts.size() == 2 ? table_of(parts[0]) : Gb2010Table{}, text);
  check_transliteration(text);
  return 0;
}
