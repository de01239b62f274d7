// SPDX-License-Identifier: Apache-2.0
#pragma once
// An edit's text as lines and positions, inside the window system only. Positions count UTF-16
// units; a surrogate pair is one character, and so is the CR LF of a line break when the caret
// steps over it. A multi-line edit breaks at CR LF and at LF, and wraps a line longer than its
// columns after the last space that fits (the spaces stay at the end of the line), or inside a
// word that fits nowhere.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/window_system/utf_text.h"

namespace tavn::window_system {

struct EditLine {
  std::size_t start = 0;
  std::size_t end = 0;   // past the last character shown, before the break and hanging spaces
  std::size_t next = 0;  // where the following line starts
};

inline std::size_t unit_before(std::u16string_view text, std::size_t position) {
  if (position == 0) return 0;
  if (position >= 2 && is_low_surrogate(text[position - 1]) && is_high_surrogate(text[position - 2])) {
    return position - 2;
  }
  if (position >= 2 && text[position - 1] == u'\n' && text[position - 2] == u'\r') return position - 2;
  return position - 1;
}

inline std::size_t unit_after(std::u16string_view text, std::size_t position) {
  if (position >= text.size()) return text.size();
  if (position + 1 < text.size() && is_high_surrogate(text[position]) && is_low_surrogate(text[position + 1])) {
    return position + 2;
  }
  if (position + 1 < text.size() && text[position] == u'\r' && text[position + 1] == u'\n') return position + 2;
  return position + 1;
}

// Steps count characters from from, not past limit.
inline std::size_t advance_characters(std::u16string_view text, std::size_t from, std::size_t limit,
                                      std::size_t count) {
  std::size_t at = from;
  for (std::size_t i = 0; i < count && at < limit; ++i) {
    at += (at + 1 < limit && is_high_surrogate(text[at]) && is_low_surrogate(text[at + 1])) ? 2 : 1;
  }
  return std::min(at, limit);
}

// Steps count characters back from from, not before floor.
inline std::size_t retreat_characters(std::u16string_view text, std::size_t from, std::size_t floor,
                                      std::size_t count) {
  std::size_t at = from;
  for (std::size_t i = 0; i < count && at > floor; ++i) {
    at -= (at >= floor + 2 && is_low_surrogate(text[at - 1]) && is_high_surrogate(text[at - 2])) ? 2 : 1;
  }
  return at;
}

inline std::size_t count_characters(std::u16string_view text, std::size_t from, std::size_t to) {
  std::size_t count = 0;
  for (std::size_t at = from; at < to; ++count) {
    at += (at + 1 < to && is_high_surrogate(text[at]) && is_low_surrogate(text[at + 1])) ? 2 : 1;
  }
  return count;
}

// columns 0: no wrapping.
inline void wrap_paragraph(std::u16string_view text, std::size_t start, std::size_t end, std::size_t after,
                           std::size_t columns, std::vector<EditLine>& lines) {
  std::size_t at = start;
  for (;;) {
    const std::size_t fit = columns == 0 ? end : advance_characters(text, at, end, columns);
    if (fit == end) {
      lines.push_back({at, end, after});
      return;
    }
    std::size_t shown = fit;
    std::size_t cut = fit;
    if (text[fit] == u' ') {
      while (cut < end && text[cut] == u' ') ++cut;
    } else if (const std::size_t space = text.substr(at, fit - at).rfind(u' '); space != std::u16string_view::npos) {
      cut = at + space + 1;
      shown = at + space;
    }
    while (shown > at && text[shown - 1] == u' ') --shown;
    if (cut >= end) {
      lines.push_back({at, shown, after});
      return;
    }
    lines.push_back({at, shown, cut});
    at = cut;
  }
}

inline std::vector<EditLine> edit_lines(std::u16string_view text, bool multiline, std::size_t columns) {
  if (!multiline) return {EditLine{0, text.size(), text.size()}};
  std::vector<EditLine> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t feed = text.find(u'\n', start);
    if (feed == std::u16string_view::npos) {
      wrap_paragraph(text, start, text.size(), text.size(), columns, lines);
      return lines;
    }
    const std::size_t end = feed > start && text[feed - 1] == u'\r' ? feed - 1 : feed;
    wrap_paragraph(text, start, end, feed + 1, columns, lines);
    start = feed + 1;
  }
}

// The line a position is on: a position where a wrapped line ends starts the next one.
inline std::size_t line_of(const std::vector<EditLine>& lines, std::size_t position) {
  const auto after = std::upper_bound(lines.begin(), lines.end(), position,
                                      [](std::size_t p, const EditLine& line) { return p < line.start; });
  return after == lines.begin() ? 0 : static_cast<std::size_t>(after - lines.begin()) - 1;
}

}  // namespace tavn::window_system
