// SPDX-License-Identifier: Apache-2.0
#pragma once
// Every field of two frame layouts compared, each difference named by its path ("items[3].rect.y:
// 120 vs 121"), so that a test comparing two ways of making one layout says where they part.
// Lengths agree within 1/256 pixel: a position reached by another sum of the same text metrics
// differs in its last bits, and no drawn pixel tells such a difference.
#include <cmath>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "layout/page_layout.h"

namespace tavn::settings_layout::layout_compare {

// Exactly 0.00390625, and a difference of just that much still agrees. It applies to every
// floating-point field, so to font sizes and scales as well as positions.
inline constexpr float kLengthTolerance = 1.0F / 256.0F;

// Walks two layouts in step and collects differences instead of stopping at the first. The
// compound methods only extend the path and descend; value() is the one place that compares and
// records, so the tolerance and the wording live there.
class LayoutDifferences {
 public:
  // In the order of the visits, which decides what first_differences shows.
  std::vector<std::string> found;

  // Both sides share one T, so fields of two different types don't compile without a cast. T needs
  // == and a stream operator.
  template <typename T>
  void value(const std::string& path, const T& a, const T& b) {
    // Must be a compile-time branch: T is also a string or an integer here, and subtracting
    // strings would not compile.
    if constexpr (std::is_floating_point_v<T>) {
      if (std::abs(a - b) <= kLengthTolerance) return;
    }
    // Floats outside the tolerance come here too. Two equal infinities pass, since their
    // difference is NaN and failed the test above; a NaN is reported even against another NaN.
    if (a == b) return;
    std::ostringstream line;
    // Nine digits tell any two floats apart. With the default six, 1234.556 and 1234.564 would
    // both print as 1234.56 and the message would show no difference.
    line.precision(9);
    line << path << ": " << a << " vs " << b;
    found.push_back(line.str());
  }

  void rect(const std::string& path, const Rect& a, const Rect& b) {
    value(path + ".x", a.x, b.x);
    value(path + ".y", a.y, b.y);
    value(path + ".width", a.width, b.width);
    value(path + ".height", a.height, b.height);
  }

  void run(const std::string& path, const TextRun& a, const TextRun& b) {
    value(path + ".text", a.text, b.text);
    value(path + ".x", a.x, b.x);
    value(path + ".y", a.y, b.y);
    value(path + ".size", a.size, b.size);
    // The conversion to int makes the value print as a number even where the field is a
    // character-sized integer; the braces refuse a narrowing conversion.
    value(path + ".muted", int{a.muted}, int{b.muted});
    value(path + ".weight", int{a.weight}, int{b.weight});
  }

  void item(const std::string& path, const HitItem& a, const HitItem& b) {
    // Cast so that the enumerator prints as its number.
    value(path + ".kind", static_cast<std::uint64_t>(a.kind), static_cast<std::uint64_t>(b.kind));
    value(path + ".row", a.row, b.row);
    value(path + ".sub", a.sub, b.sub);
    rect(path + ".rect", a.rect, b.rect);
  }

  // Lines are paired by index through list(), so a block that wraps elsewhere reports its line
  // count first and then the text of each pair that differs.
  void block(const std::string& path, const TextBlockLayout& a, const TextBlockLayout& b) {
    list(path + ".lines", a.lines, b.lines,
         [this](const std::string& p, const TextBlockLine& x, const TextBlockLine& y) {
           value(p + ".text", x.text, y.text);
           value(p + ".x", x.x, y.x);
           value(p + ".y", x.y, y.y);
           value(p + ".width", x.width, y.width);
           value(p + ".height", x.height, y.height);
           value(p + ".rtl", x.rtl, y.rtl);
         });
    value(path + ".height", a.height, b.height);
    value(path + ".width", a.width, b.width);
    value(path + ".font_size", a.font_size, b.font_size);
    value(path + ".scale", a.scale, b.scale);
    value(path + ".vertical", a.vertical, b.vertical);
  }

  // The two row lists hold row numbers, not rectangles, and are compared in order: the same rows
  // in another order are a difference.
  void recents(const std::string& path, const RecentsLayout& a, const RecentsLayout& b) {
    list(path + ".rows", a.rows, b.rows,
         [this](const std::string& p, std::uint64_t x, std::uint64_t y) { value(p, x, y); });
    list(path + ".header_rows", a.header_rows, b.header_rows,
         [this](const std::string& p, std::uint64_t x, std::uint64_t y) { value(p, x, y); });
    rect(path + ".side_panel", a.side_panel, b.side_panel);
    rect(path + ".viewport", a.viewport, b.viewport);
    value(path + ".divider_y", a.divider_y, b.divider_y);
    value(path + ".card_bottom", a.card_bottom, b.card_bottom);
    value(path + ".scroll_range", a.scroll_range, b.scroll_range);
    value(path + ".scroll_offset", a.scroll_offset, b.scroll_offset);
  }

  // Reports unequal sizes, then compares the elements both lists have: for 3 against 5 items that
  // is one size line and three pairs. An element missing in the middle therefore also shows up as
  // differences in the pairs after it.
  template <typename T, typename Compare>
  void list(const std::string& path, const std::vector<T>& a, const std::vector<T>& b, Compare compare) {
    value(path + ".size()", a.size(), b.size());
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
      compare(path + "[" + std::to_string(i) + "]", a[i], b[i]);
  }

  // When one side is empty, the has_value() line (1 vs 0) is the whole report.
  template <typename T, typename Compare>
  void optional(const std::string& path, const std::optional<T>& a, const std::optional<T>& b, Compare compare) {
    value(path + ".has_value()", a.has_value(), b.has_value());
    if (a && b) compare(path, *a, *b);
  }

  void runs(const std::string& path, const TextLines& a, const TextLines& b) {
    list(path, a, b, [this](const std::string& p, const TextRun& x, const TextRun& y) { run(p, x, y); });
  }
};

// Empty when the two layouts agree in every field.
inline std::vector<std::string> layout_differences(const PageLayout& a, const PageLayout& b) {
  // Gathers everything: the adapters below hold it by reference, so each of them adds to the same
  // list.
  LayoutDifferences d;
  const auto rect = [&d](const std::string& p, const Rect& x, const Rect& y) { d.rect(p, x, y); };
  const auto item = [&d](const std::string& p, const HitItem& x, const HitItem& y) { d.item(p, x, y); };
  const auto lines = [&d](const std::string& p, const TextLines& x, const TextLines& y) { d.runs(p, x, y); };
  const auto row = [&d](const std::string& p, std::uint64_t x, std::uint64_t y) { d.value(p, x, y); };
  d.optional("close_row", a.close_row, b.close_row, row);
  d.optional("title_action_row", a.title_action_row, b.title_action_row, row);
  d.optional("pinned_item", a.pinned_item, b.pinned_item, item);
  d.list("frame_items", a.frame_items, b.frame_items, item);
  d.list("nav_labels", a.nav_labels, b.nav_labels, lines);
  d.runs("texts", a.texts, b.texts);
  d.list("items", a.items, b.items, item);
  d.list("row_rects", a.row_rects, b.row_rects, rect);
  // Two levels, a list of optional rectangles, giving paths such as "tip_icons[2].has_value()" and
  // "tip_icons[2].x".
  d.list("tip_icons", a.tip_icons, b.tip_icons,
         [&d, &rect](const std::string& p, const auto& x, const auto& y) { d.optional(p, x, y, rect); });
  d.list("row_labels", a.row_labels, b.row_labels, lines);
  d.list("row_details", a.row_details, b.row_details, lines);
  // The deepest nesting: list, optional, block and its lines, as in "row_blocks[1].lines[0].x".
  d.list("row_blocks", a.row_blocks, b.row_blocks, [&d](const std::string& p, const auto& x, const auto& y) {
    d.optional(p, x, y,
               [&d](const std::string& q, const TextBlockLayout& s, const TextBlockLayout& t) { d.block(q, s, t); });
  });
  d.list("group_rects", a.group_rects, b.group_rects, rect);
  // Signed, because a row outside the cards has group -1.
  d.list("row_groups", a.row_groups, b.row_groups,
         [&d](const std::string& p, std::int64_t x, std::int64_t y) { d.value(p, x, y); });
  d.list("panels", a.panels, b.panels, [&d](const std::string& p, const RowPanel& x, const RowPanel& y) {
    d.value(p + ".row", x.row, y.row);
    d.rect(p + ".rect", x.rect, y.rect);
  });
  d.optional("inner_scroll", a.inner_scroll, b.inner_scroll,
             [&d](const std::string& p, const RecentsLayout& x, const RecentsLayout& y) { d.recents(p, x, y); });
  d.rect("nav_rect", a.nav_rect, b.nav_rect);
  d.rect("body_rect", a.body_rect, b.body_rect);
  for (std::size_t i = 0; i < a.caption_buttons.size(); ++i) {
    d.rect("caption_buttons[" + std::to_string(i) + "]", a.caption_buttons[i], b.caption_buttons[i]);
  }
  d.optional("sheet_rect", a.sheet_rect, b.sheet_rect, rect);
  d.optional("banner_rect", a.banner_rect, b.banner_rect, rect);
  d.value("content_height", a.content_height, b.content_height);
  d.value("nav_top", a.nav_top, b.nav_top);
  d.value("rtl", a.rtl, b.rtl);
  d.value("login_sheet", a.login_sheet, b.login_sheet);
  d.value("backdrop_band", int{a.backdrop_band}, int{b.backdrop_band});
  d.value("file_drag_over", a.file_drag_over, b.file_drag_over);
  return d.found;
}

// The first few differences on lines of their own, for a failure message.
inline std::string first_differences(const std::vector<std::string>& found, std::size_t most = 8) {
  // Stays empty when nothing differs, so it can be appended to a message unconditionally. With ten
  // differences and most = 8 it gives eight lines and "(2 more)".
  std::string text;
  for (std::size_t i = 0; i < found.size() && i < most; ++i) text += "\n  " + found[i];
  // The comparison also guards the unsigned subtraction, which would wrap if fewer than most were
  // found.
  if (found.size() > most) text += "\n  (" + std::to_string(found.size() - most) + " more)";
  return text;
}

}  // namespace tavn::settings_layout::layout_compare
