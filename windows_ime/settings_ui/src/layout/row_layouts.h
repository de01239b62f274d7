// SPDX-License-Identifier: Apache-2.0
#pragma once
// The measuring and placing rules that differ by control: labels stacked by their ink, the tip
// icon after a label, drop-downs, slider values, key caps, chips, buttons, flowing items into
// lines and balancing them, and the fixed heights of some row kinds. Pure; lengths in pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "model/row_kind.h"

namespace tavn::settings_layout {

struct ItemSize {
  float width = 0.0F;
  float height = 0.0F;
  friend bool operator==(const ItemSize&, const ItemSize&) = default;
};

struct LabelBlock {
  TextLines lines;  // relative to the block's top left
  float height = 0.0F;
};

// Wrapped by wrap_words; the first baseline at −top of its ink, each further line line_gap below
// the previous one's ink.
LabelBlock layout_label_block(FontStore& fonts, std::string_view text, float width, float size, std::uint8_t weight,
                              float line_gap, bool muted);

// After the last line that is not muted (the last line when all are); none without lines.
std::optional<Rect> place_tip_icon(FontStore& fonts, const TextLines& lines, float scale);

// The clickable label of shortcut and key rows.
Rect label_hit_rect(FontStore& fonts, const TextLines& label_lines, float scale, float label_x, float centre_y,
                    float label_indent, float control_right, float control_width);

// The largest shaped width, each rounded up; 0 for none.
float widest_text(FontStore& fonts, const std::vector<std::string>& texts, float size);

// A button or chip around its label: ceil(text_width + 2 × inset).
float padded_text_width(FontStore& fonts, std::string_view text, float size, std::uint8_t weight, float inset);

ItemSize dropdown_size(FontStore& fonts, const std::vector<std::string>& options, float scale, float row_width);
float slider_value_width(FontStore& fonts, std::int64_t minimum, std::int64_t maximum, std::string_view suffix,
                         float scale);
float keycaps_width(FontStore& fonts, const std::vector<std::string>& keys, float scale);

float chip_width(FontStore& fonts, std::string_view text, float size, float inset);
// A traditional Mongolian text stands vertically: the chip is as wide as it is high elsewhere.
ItemSize chip_size(FontStore& fonts, std::string_view text, float size, float inset, float height);

std::vector<float> list_button_widths(FontStore& fonts, const std::vector<settings_model::RowButton>& buttons,
                                      float scale);
// The buttons of a list row that do not fit beside the label: chips, each capped at cap.
std::vector<ItemSize> list_button_sizes(FontStore& fonts, const std::vector<settings_model::RowButton>& buttons,
                                        float scale, float cap);
// row_id: "offline.capture.tool" makes every item at least 96 × 36 DIP.
std::vector<ItemSize> row_button_sizes(FontStore& fonts, const std::vector<settings_model::RowButton>& buttons,
                                       bool with_switch, float scale, float cap, std::string_view row_id);
std::vector<ItemSize> pack_button_sizes(FontStore& fonts, const std::vector<settings_model::PackButton>& buttons,
                                        float scale, float cap);

bool has_mongolian_text(const std::vector<std::string>& texts);
bool has_mongolian_text(const std::vector<settings_model::RowButton>& buttons);
bool has_mongolian_text(const std::vector<settings_model::PackButton>& buttons);

// Item indices per line, filled greedily.
std::vector<std::vector<std::size_t>> flow_rows(const std::vector<ItemSize>& sizes, float max_width, float gap);
// The lines of flow_rows at the narrowest width that keeps their number, so they come out about
// equally full.
std::vector<std::vector<std::size_t>> balance_rows(const std::vector<ItemSize>& sizes, float max_width, float gap);

// Appends one item per size, wrapping within the width; answers the bottom (start_y without
// items). For a buttons row the first regular_count items are SideButtonHit and the one after
// them the switch, with sub = the last button's index; other kinds give every item that kind.
float flow_items(PageLayout& layout, const std::vector<ItemSize>& sizes, float start_x, float available_width,
                 float start_y, float gap, std::uint64_t row, HitKind kind, std::size_t regular_count);

// The height of the rows without a label layout (TextArea, Notice of count lines, Progress); 0
// for any other kind.
float fixed_row_height(settings_model::RowKindId kind, std::size_t count, float scale);

}  // namespace tavn::settings_layout
