// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the frame and page body tests share: a font store without fonts, so that every width is
// text_width's estimate and every ink extent its fallback, and small builders of rows and pages.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "font_fixture/font_fixture.h"
#include "gfx/font_store.h"
#include "layout/page_layout.h"
#include "layout/row_layout.h"
#include "log/log_sink.h"
#include "model/page_model.h"

namespace tavn::settings_layout::frame_tests {

namespace kinds = settings_model::row_kind;
using settings_model::PageRow;
using settings_model::RowKind;
using settings_model::SettingsPage;

class EmptyFontsTest : public ::testing::Test {
 protected:
  testdata::FontFolders folders_;
  NullLogSink log_;
  FontStore fonts_ = folders_.store(log_);

  // How far the row layout moves y for this row in a card of the column, so that expected
  // figures follow whatever height the row layout gives an ordinary row.
  float row_advance(const PageRow& row, float column_x, float column_width, float scale = 1.0F) {
    PageLayout scratch;
    const float inset = 16.0F * scale;
    return layout_row(scratch, 0, row, 0.0F, column_x, column_width, column_x + inset, column_width - 2 * inset, scale,
                      fonts_);
  }
};

inline PageRow make_row(std::string_view id, RowKind kind, std::string label = "Row") {
  PageRow row;
  row.id = id;
  row.kind = std::move(kind);
  row.label = std::move(label);
  return row;
}

inline settings_model::RowAction action(settings_model::RowActionKind kind) { return settings_model::RowAction(kind); }

inline settings_model::RowButton button(
    std::string label, settings_model::RowActionKind kind = settings_model::RowActionKind::RefreshSync) {
  return {std::move(label), action(kind), true};
}

inline PageRow toggle_row(std::string_view id = "toggle") { return make_row(id, kinds::Toggle{}); }

inline PageRow heading_row(std::string label = "Heading", std::string tip = {}) {
  PageRow row = make_row("heading", kinds::Heading{}, std::move(label));
  row.tip = std::move(tip);
  return row;
}

inline SettingsPage make_page(std::string_view id, std::string title, std::vector<PageRow> rows = {}) {
  SettingsPage page;
  page.id = id;
  page.title = std::move(title);
  page.rows = std::move(rows);
  return page;
}

// Every per-row list holds one entry per row.
inline void expect_one_entry_per_row(const PageLayout& layout, std::size_t rows) {
  EXPECT_EQ(layout.row_rects.size(), rows);
  EXPECT_EQ(layout.tip_icons.size(), rows);
  EXPECT_EQ(layout.row_labels.size(), rows);
  EXPECT_EQ(layout.row_details.size(), rows);
  EXPECT_EQ(layout.row_blocks.size(), rows);
  EXPECT_EQ(layout.row_groups.size(), rows);
}

}  // namespace tavn::settings_layout::frame_tests
