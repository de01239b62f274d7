// SPDX-License-Identifier: Apache-2.0
#include "rules/context_words.h"

#include <algorithm>
#include <span>

#include "ime_core/base/utf8.h"
#include "ime_core/menksoft/menksoft.h"
#include "unicode/char_props.h"

namespace tavn {
namespace {

// Cuts text down to its last sentence, splits that into words and returns at most four of the
// final pieces as owned strings, for Cyrillic and for traditional-script Mongolian. Both entry
// points run last_sentence, then pieces, then last; the traditional one converts its text first
// and splits words at U+202F before the final step. The steps in between pass views into the
// source text, which must stay alive until last has copied the pieces.
bool is_one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// The text after the last character of breaks.
std::string_view last_sentence(std::string_view text, std::u32string_view breaks) {
  std::string_view rest = text;
  std::size_t start = 0;
  while (!rest.empty()) {
    const char32_t c = take_code_point(rest);
    // rest has already moved past c, so this is the byte offset just after the break. Text ending
    // in a break, such as "a b.", leaves an empty sentence and no context words.
    if (is_one_of(c, breaks)) start = text.size() - rest.size();
  }
  return text.substr(start);
}

// Pieces between separators (breaking white space and the given characters), trimmed, non-empty.
std::vector<std::string_view> pieces(std::string_view text, std::u32string_view separators) {
  std::vector<std::string_view> out;
  std::string_view rest = text;
  std::size_t start = 0;
  while (!rest.empty()) {
    const std::size_t at = text.size() - rest.size();
    const char32_t c = take_code_point(rest);
    if (!is_breaking_white_space(c) && !is_one_of(c, separators)) continue;
    // at was measured before the separator was consumed, so the piece stops short of it. In "a, b"
    // the comma and the space enclose an empty piece, which is dropped.
    const std::string_view piece = trim_breaking_white_space(text.substr(start, at - start));
    if (!piece.empty()) out.push_back(piece);
    start = text.size() - rest.size();
  }
  const std::string_view piece = trim_breaking_white_space(text.substr(start));
  if (!piece.empty()) out.push_back(piece);
  return out;
}

template <class Piece>
std::vector<std::string> last(std::span<const Piece> all, std::size_t count) {
  // The comparison keeps the unsigned subtraction from wrapping: 2 pieces with a count of 4 start
  // at 0 and are all returned.
  const std::size_t from = all.size() > count ? all.size() - count : 0;
  return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
}

// A word cut before every U+202F: the stem, then pieces beginning with U+202F; a lone U+202F is
// dropped.
void split_suffixes(std::string_view word, std::vector<std::string_view>& out) {
  const auto keep = [&out](std::string_view piece) {
    if (!piece.empty() && piece != "\u202F") out.push_back(piece);
  };
  std::size_t start = 0;
  // Searching from byte 1 leaves a leading U+202F attached to its own piece instead of cutting an
  // empty one before it.
  for (std::size_t at = word.find("\u202F", 1); at != std::string_view::npos; at = word.find("\u202F", at + 1)) {
    keep(word.substr(start, at - start));
    start = at;
  }
  keep(word.substr(start));
}

}  // namespace

std::vector<std::string> mn_cyrl_context_words(std::string_view text) {
  const auto words = pieces(last_sentence(text, U".!?\n\u2026"), U",:;\u00AB\u00BB\t");
  return last(std::span<const std::string_view>(words), 4);
}

std::vector<std::string> mvf_context_words(std::string_view text) {
  const std::string unicode = normalize_mongolian_separators(menksoft_to_unicode_text(text));
  const auto words = pieces(last_sentence(unicode, U"\u1803\u1805!?\n\u3002"), U"\u1802\u1804");
  // The three-word limit applies before splitting and the four-piece limit after it: three words
  // with one suffix each make six pieces, of which the last two stems and their suffixes remain.
  const std::size_t from = words.size() > 3 ? words.size() - 3 : 0;
  std::vector<std::string_view> split;
  for (std::size_t i = from; i < words.size(); ++i) split_suffixes(words[i], split);
  return last(std::span<const std::string_view>(split), 4);
}

}  // namespace tavn
