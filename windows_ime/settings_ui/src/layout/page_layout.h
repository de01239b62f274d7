// SPDX-License-Identifier: Apache-2.0
#pragma once
// One laid-out frame of the settings window: the rectangles, texts and interactive regions the
// painter draws, hit testing searches and accessibility names. Physical pixels as f32, origin at
// the top left of the client area. Replaced whole by each layout.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavn::settings_layout {

struct Rect {
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;
  float height = 0.0F;

  bool contains(float px, float py) const { return x <= px && px < x + width && y <= py && py < y + height; }
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class HitKind : std::uint64_t {
  NavHit = 0,         // a navigation entry; row = the page index
  SwitchHit = 1,      // a switch; the label area of shortcut and key rows; a radio row
  OptionHit = 2,      // one option, tile or radio-list line; sub = the option
  MaskHit = 3,        // one check box of a bit mask; sub = the bit
  SliderHit = 4,      // a slider's track
  ButtonHit = 5,      // a button row's button; a sheet's close button
  ChipHit = 6,        // one element of a word-pack row; sub = the element
  SideButtonHit = 7,  // a button inside a row or bar; sub = the button
  FieldHit = 8,       // a text box: the shell puts its native edit control here
  DropdownHit = 9,
  ShortcutHit = 10,  // the key box of a shortcut row
  RowHit = 11,       // the whole row of a row with an action
  GripHit = 12,      // the grip strip of a movable row
};

struct HitItem {
  HitKind kind = HitKind::NavHit;
  std::uint64_t row = 0;  // within the current page; the page index for NavHit
  std::uint64_t sub = 0;  // option, key or list index, else 0
  Rect rect;
  friend bool operator==(const HitItem&, const HitItem&) = default;
};

// One positioned single-line text: x its left end, y its baseline.
struct TextRun {
  std::string text{};
  float x = 0.0F;
  float y = 0.0F;
  float size = 0.0F;
  std::uint8_t muted = 0;   // 1: the secondary text colour
  std::uint8_t weight = 0;  // 0 regular, 1 medium, 2 bold; every measurement of the run uses it
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The lines of one wrapped text.
using TextLines = std::vector<TextRun>;

// A line (horizontal) or column (vertical) of a text block, relative to the block's top left.
struct TextBlockLine {
  std::string text{};
  float x = 0.0F;
  float y = 0.0F;
  float width = 0.0F;   // horizontal: the measured advance; vertical: the column width
  float height = 0.0F;  // horizontal: the line height; vertical: the column's length
  bool rtl = false;     // horizontal only
  friend bool operator==(const TextBlockLine&, const TextBlockLine&) = default;
};

struct TextBlockLayout {
  std::vector<TextBlockLine> lines{};  // in reading order
  float height = 0.0F;
  float width = 0.0F;
  float font_size = 0.0F;
  float scale = 1.0F;
  bool vertical = false;
  friend bool operator==(const TextBlockLayout&, const TextBlockLayout&) = default;
};

// The scrolling recents list inside the translate page.
struct RecentsLayout {
  std::vector<std::uint64_t> rows{};  // the rows that scroll, in page order
  Rect side_panel;
  Rect viewport;
  float divider_y = 0.0F;
  float scroll_range = 0.0F;
  float scroll_offset = 0.0F;
  std::vector<std::uint64_t> header_rows{};  // the header's rows: they move with the column, not in it
  float card_bottom = 0.0F;  // the column shows down to here or to the viewport's bottom
  friend bool operator==(const RecentsLayout&, const RecentsLayout&) = default;
};

struct RowPanel {
  std::uint64_t row = 0;
  Rect rect;
  friend bool operator==(const RowPanel&, const RowPanel&) = default;
};

// The per-row lists (row_rects, tip_icons, row_labels, row_details, row_blocks, row_groups)
// always hold exactly one entry per row of the laid-out page, so a row index indexes them all.
struct PageLayout {
  std::optional<std::uint64_t> close_row{};         // the open sheet's "sheet.close" row
  std::optional<std::uint64_t> title_action_row{};  // a row whose control sits on the title line
  std::optional<HitItem> pinned_item{};             // hit-tested before the page items
  std::vector<HitItem> frame_items{};               // the navigation entries, hit anywhere
  std::vector<TextLines> nav_labels{};              // one line per navigation entry
  std::vector<TextRun> texts{};                     // page title lines, sheet title
  std::vector<HitItem> items{};                     // hit only inside body_rect
  std::vector<Rect> row_rects{};
  std::vector<std::optional<Rect>> tip_icons{};
  std::vector<TextLines> row_labels{};
  // Captions inside the rows' controls: baselines absolute, x relative to the caption block.
  std::vector<TextLines> row_details{};
  std::vector<std::optional<TextBlockLayout>> row_blocks{};
  std::vector<Rect> group_rects{};         // card backgrounds
  std::vector<std::int64_t> row_groups{};  // index into group_rects, −1 outside any card
  std::vector<RowPanel> panels{};          // further rectangles a row owns
  std::optional<RecentsLayout> inner_scroll{};
  Rect nav_rect;
  Rect body_rect;  // the page viewport; the sheet panel while a sheet is laid out
  std::array<Rect, 3> caption_buttons;  // minimize, maximize, close
  std::optional<Rect> sheet_rect{};
  std::optional<Rect> banner_rect{};  // the card at the top of the sync page
  // Maximum scroll offset = max(content_height − body height, 0).
  float content_height = 0.0F;
  float nav_top = 0.0F;  // y of the first navigation entry
  bool rtl = false;
  bool login_sheet = false;
  std::uint8_t backdrop_band = 0;  // the backdrop setting; not 0: the column begins with its band
  // The painter draws the drop zone while files are dragged over pinned_item.
  bool file_drag_over = false;

  friend bool operator==(const PageLayout&, const PageLayout&) = default;
};

}  // namespace tavn::settings_layout
