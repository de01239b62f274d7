// SPDX-License-Identifier: Apache-2.0
#include "render/candidate_text_fit.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "gfx/text_shaping.h"

namespace tavn {
namespace {

bool is_word_break(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The start of the character that holds byte `offset`, so a cut never splits one.
std::size_t character_start(std::string_view text, std::size_t offset) {
  while (offset > 0 && offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) --offset;
  return offset;
}

// U8_PREV steps back over the one character that finishes at `end` and gives a negative value for
// ill-formed bytes, which then count as no white space.
bool ends_in_white_space(std::string_view text, std::size_t end) {
  if (end == 0) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::int32_t at = static_cast<std::int32_t>(end);
  UChar32 c = 0;
  U8_PREV(bytes, 0, at, c);
  return c >= 0 && u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}

// The places where a line may be cut, ascending and without duplicates, with both ends of the text
// included. Sorting is needed because the offsets need not arrive in text order, and moving them
// to character starts can make two of them equal.
std::vector<std::size_t> boundaries_of(const FontChain& chain, std::string_view text, bool rtl) {
  std::vector<std::size_t> bounds{0, text.size()};
  for (const std::size_t offset : cluster_offsets(chain, text, rtl)) bounds.push_back(character_start(text, offset));
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
  return bounds;
}

}  // namespace

float text_width(const FontChain& chain, std::string_view text, float size, bool rtl) {
  if (chain.empty() || text.empty()) return 0.0F;
  return shape_text(chain, text, size, rtl).width;
}

std::vector<std::string> break_cell_text(const FontChain& chain, std::string_view text, float size, bool rtl,
                                         float limit) {
  // An empty text has the single boundary 0, so the loop below would return no line at all.
  if (text.empty()) return {std::string()};
  const std::vector<std::size_t> bounds = boundaries_of(chain, text, rtl);
  const std::size_t last = bounds.size() - 1;
  const auto piece = [&](std::size_t a, std::size_t e) { return text.substr(bounds[a], bounds[e] - bounds[a]); };
  std::vector<std::string> lines;
  std::size_t a = 0;
  while (a < last) {
    // The largest end whose piece fits; widths grow with the piece, so bisection finds it.
    std::size_t low = a + 1;
    std::size_t high = last;
    // One cluster is the least a line takes, even when it is wider than the limit; this keeps `a`
    // moving forward.
    std::size_t e = a + 1;
    while (low <= high) {
      const std::size_t mid = low + (high - low) / 2;
      if (text_width(chain, piece(a, mid), size, rtl) <= limit) {
        e = mid;
        low = mid + 1;
      } else {
        high = mid - 1;
      }
    }
    if (e != last) {
      // Unless the rest fits, the cut moves back to the nearest boundary after white space, and
      // the space stays at the end of its line. If "ab cd" fits only up to "ab c", the lines are
      // "ab " and "cd". Stopping before `a` rules out an empty piece; with no white space the cut
      // stays at the cluster.
      for (std::size_t back = e; back > a; --back) {
        if (ends_in_white_space(text, bounds[back])) {
          e = back;
          break;
        }
      }
    }
    lines.emplace_back(piece(a, e));
    a = e;
  }
  return lines;
}

float longest_word_width(const FontChain& chain, std::string_view text, float size) {
  float widest = 0.0F;
  std::size_t start = 0;
  // The test includes start == size, where the inner loop finds nothing and start moves past the
  // end. Runs of separators give empty words, which are skipped.
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !is_word_break(text[end])) ++end;
    if (end > start) widest = std::max(widest, text_width(chain, text.substr(start, end - start), size, false));
    start = end + 1;
  }
  return widest;
}

// Greedy filling by whole words: separators between words collapse to one space and blank lines
// add nothing, so "a\n\nb" gives two lines.
std::vector<std::string> wrap_columns(const FontChain& chain, std::string_view text, float size, float limit) {
  std::vector<std::string> lines;
  std::size_t line_start = 0;
  while (line_start <= text.size()) {
    std::size_t line_end = text.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = text.size();
    const std::string_view line = text.substr(line_start, line_end - line_start);
    std::string current;
    std::size_t at = 0;
    while (at < line.size()) {
      while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
      std::size_t end = at;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r') ++end;
      if (end == at) break;
      const std::string_view word = line.substr(at, end - at);
      // The first word of a line is taken unmeasured, so a word longer than the limit is kept
      // whole on a line of its own. Later words are measured joined to the line, which counts the
      // space and any shaping across it.
      if (current.empty()) {
        current = word;
      } else {
        std::string joined = current + " " + std::string(word);
        if (text_width(chain, joined, size, false) > limit) {
          lines.push_back(std::move(current));
          current = word;
        } else {
          current = std::move(joined);
        }
      }
      at = end;
    }
    if (!current.empty()) lines.push_back(std::move(current));
    line_start = line_end + 1;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace tavn
